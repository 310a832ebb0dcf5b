// messagebox.cpp: MessageBoxA's rules, the same on every backend.
//
// Provides:
//   [x] a null text is empty, a null caption is "Error", as on Win32
//   [x] the test seam's recording and queued answers (no box is shown)
//   [x] otherwise the backend's own box
#include "backend.h"
#include "core.h"

namespace {

constexpr UINT button_mask = 0x0000000F;

int default_answer(UINT flags) { return (flags & button_mask) == MB_YESNO ? IDNO : IDOK; }

int recorded_box(HWND owner, const char *text, const char *caption, UINT flags) {
    auto &s = layer::the();
    win32_testing::message_box box;
    box.text = text;
    box.caption = caption;
    box.flags = flags;
    box.has_owner = owner != nullptr;
    box.live_when_shown = layer::live();
    if (!s.answers.empty()) {
        box.answer = s.answers.front();
        s.answers.pop_front();
    } else {
        box.answer = default_answer(flags);
    }
    s.boxes.push_back(box);
    return box.answer;
}

}  // namespace

// Shows a modal box and returns IDOK, IDYES or IDNO.
int WINAPI MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT flags) {
    if (layer::injected_failure(__func__))
        return 0;
    text = text ? text : "";
    caption = caption ? caption : "Error";
    if (layer::the().recording_boxes)
        return recorded_box(owner, text, caption, flags);
    return backend::message_box(owner, text, caption, flags);
}
