// win32_testing.cpp: the test seam declared in win32_testing.h, on the
// layer's state. Built into platform_testing, which only the tests link.
//
// Provides:
//   [x] fail_next and its counts, message-box recording and answers, live
//       counts, the last failure's reason, the cursor counter, the last pixel-format request, the
//       screen-saver state, reset
// Not provided: anything the program could reach (it links platform only).
#include "win32_testing.h"

#include "core.h"

namespace win32_testing {

void fail_next(const std::string &function) { ++core::the().failures[function]; }

void clear_failures() { core::the().failures.clear(); }

int pending_failures() {
    int n = 0;
    for (const auto &f : core::the().failures)
        n += f.second;
    return n;
}

void record_message_boxes(bool on) { core::the().recording_boxes = on; }

void queue_answer(int answer) { core::the().answers.push_back(answer); }

std::vector<message_box> message_boxes() { return core::the().boxes; }

void clear_message_boxes() { core::the().boxes.clear(); }

live_counts live() { return core::live(); }

std::string last_error() { return core::last_error(); }

int cursor_counter() { return core::the().cursor_counter; }

PIXELFORMATDESCRIPTOR last_pixel_format_request() { return core::the().last_request; }

bool screensaver_inhibited() { return core::the().screensaver_inhibited; }

void reset() { core::reset_all(); }

}  // namespace win32_testing
