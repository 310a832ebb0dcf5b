// win32_testing.cpp: the test seam declared in win32_testing.h, on the
// layer's state. Built into platform_testing, which only the tests link.
//
// Provides:
//   [x] fail_next and its counts; the message-box recorder (the core hands
//       it the boxes while recording) and its answers; live counts, the last
//       failure's reason, the cursor counter, the last pixel-format request,
//       the screen-saver state, reset
// Not provided: anything the program could reach (it links platform only).
#include "win32_testing.h"

#include <deque>

#include "core.h"

namespace win32_testing {

namespace {

struct box_recorder {
    std::deque<int> answers;
    std::vector<message_box> boxes;
};

box_recorder &recorder() {
    static box_recorder r;
    return r;
}

int record_box(HWND owner, const char *text, const char *caption, UINT flags) {
    auto &r = recorder();
    message_box box;
    box.text = text;
    box.caption = caption;
    box.flags = flags;
    box.has_owner = owner != nullptr;
    box.live_when_shown = live();
    if (!r.answers.empty()) {
        box.answer = r.answers.front();
        r.answers.pop_front();
    } else {
        box.answer = core::default_answer(flags);
    }
    r.boxes.push_back(box);
    return box.answer;
}

}  // namespace

void fail_next(const std::string &function) { ++core::the().failures[function]; }

void clear_failures() { core::the().failures.clear(); }

int pending_failures() {
    int n = 0;
    for (const auto &f : core::the().failures)
        n += f.second;
    return n;
}

void record_message_boxes(bool on) { core::set_box_handler(on ? record_box : nullptr); }

void queue_answer(int answer) { recorder().answers.push_back(answer); }

std::vector<message_box> message_boxes() { return recorder().boxes; }

void clear_message_boxes() { recorder().boxes.clear(); }

live_counts live() {
    const core::state &s = core::the();
    live_counts c;
    c.classes = static_cast<int>(s.classes.size());
    c.windows = static_cast<int>(s.windows.size());
    c.device_contexts = static_cast<int>(s.dcs.size());
    c.rendering_contexts = static_cast<int>(s.glrcs.size());
    return c;
}

std::string last_error() { return core::last_error(); }

int cursor_counter() { return core::the().cursor_counter; }

PIXELFORMATDESCRIPTOR last_pixel_format_request() { return core::the().last_request; }

bool screensaver_inhibited() { return core::the().screensaver_inhibited; }

void reset() {
    core::reset_all();
    recorder() = box_recorder{};
}

}  // namespace win32_testing
