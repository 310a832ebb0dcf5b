// The backend the core's own tests link in place of SDL or the browser: it
// makes no native window and records what the core asked of it, and the
// tests set how it answers and hand it input, which the core receives when
// PeekMessageA pumps, as from either real backend.
#ifndef SHAPESDEMO_TESTS_PLATFORM_RECORDING_BACKEND_H
#define SHAPESDEMO_TESTS_PLATFORM_RECORDING_BACKEND_H

#include <functional>
#include <string>
#include <vector>

#include "backend.h"
#include "core.h"

namespace recording {

struct state {
    // How it answers.
    bool start_fails = false;
    bool create_fails = false;
    int window_limit = 0;
    std::vector<core::pixel_format> formats = {
        {true, 32, 24, 8}, {true, 16, 16, 0}, {false, 24, 24, 0}, {true, 24, 0, 0}};
    std::vector<bool> offered = {true, true, true, true};
    std::vector<core::mode_info> modes = {{800, 600, 24, 4}};
    // What it saw.
    std::vector<std::string> calls;  // "create 1", "destroy", "show 1", "mode 0", "box caption: text", ...
    int live_windows = 0;
    int live_contexts = 0;
    void *current = nullptr;
    bool cursor_visible = true;
    bool screensaver_allowed = true;
    int box_answer = IDOK;
    DWORD now = 1000;
    // Input, handed to the core at the next pump.
    std::vector<std::function<void()>> input;
};

state &the();
// Back to the defaults (and the core's reset with it).
void reset();
// Queues input for the next pump.
void feed(std::function<void()> f);

}  // namespace recording

#endif  // SHAPESDEMO_TESTS_PLATFORM_RECORDING_BACKEND_H
