// win32_testing.h: the test seam of our Win32 layer. Tests use it to make the
// next call of a named function fail, to record message boxes and answer them
// without a person at the screen, and to count what is still alive, so that
// every failure path can be driven and "nothing left behind" asserted.
// Only the tests can include this header: it is on the include path of the
// platform_testing target alone, which the program does not link.
#ifndef SHAPESDEMO_PLATFORM_WIN32_TESTING_H
#define SHAPESDEMO_PLATFORM_WIN32_TESTING_H

#include <string>
#include <vector>

#include <windows.h>

namespace win32_testing {

// Makes the next call of `function` (its Win32 name, e.g. "CreateWindowExA",
// "wglMakeCurrent") fail in the documented Win32 way (0, NULL or FALSE)
// without side effects. Each call arms one failure; arming twice fails the
// next two calls.
void fail_next(const std::string &function);

// Disarms every pending failure.
void clear_failures();

// Number of armed failures not yet consumed, all functions together.
int pending_failures();

// Live objects of the layer: registered classes, windows, device contexts
// and rendering contexts.
struct live_counts {
    int classes = 0;
    int windows = 0;
    int device_contexts = 0;
    int rendering_contexts = 0;
};
live_counts live();

// One MessageBoxA call as the layer saw it.
struct message_box {
    std::string text;
    std::string caption;
    UINT flags = 0;
    bool has_owner = false;
    int answer = 0;
    live_counts live_when_shown;  // what was alive when the box came up
};

// While recording, MessageBoxA shows nothing: it appends the call to the
// record and returns the next queued answer, or the box's default answer
// (IDOK, or IDNO for a Yes/No box) when the queue is empty.
void record_message_boxes(bool on);
void queue_answer(int answer);
std::vector<message_box> message_boxes();
void clear_message_boxes();

// The reason of the last failure, "area: reason" (natively also in
// SDL_GetError).
std::string last_error();

// The display counter kept by ShowCursor.
int cursor_counter();

// The descriptor passed to the last ChoosePixelFormat call (all zero when
// there was none since the start or the last reset).
PIXELFORMATDESCRIPTOR last_pixel_format_request();

// True while the layer keeps the screen saver and display power-down off.
bool screensaver_inhibited();

// Resets the layer to its state at program start: destroys whatever is
// alive, clears the queue, failures, answers and recorded boxes, restores
// the desktop mode and the cursor counter. For test fixtures only.
void reset();

}  // namespace win32_testing

#endif  // SHAPESDEMO_PLATFORM_WIN32_TESTING_H
