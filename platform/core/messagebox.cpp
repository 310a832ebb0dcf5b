// messagebox.cpp: MessageBoxA's rules, the same on every backend.
//
// Provides:
//   [x] a null text is empty, a null caption is "Error", as on Win32
//   [x] a stand-in for the backend's box (the test seam's recorder)
//   [x] otherwise the backend's own box
//   [x] where the backend can show none: "caption: text" on standard error,
//       the reason of the layer's last failure on a line of its own after it
//       (control characters as '?'), and the default answer
#include <cstdio>
#include <string>

#include "backend.h"
#include "core.h"

namespace core {

void set_box_handler(box_handler handler) { the().box_stand_in = handler; }

int default_answer(UINT flags) {
    constexpr UINT button_mask = 0x0000000F;
    return (flags & button_mask) == MB_YESNO ? IDNO : IDOK;
}

}  // namespace core

namespace {

// The reason of the last failure on one line: a control character (a display
// name may hold a newline) becomes '?'.
std::string reason_line() {
    std::string reason = core::last_error();
    for (char &c : reason)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            c = '?';
    return reason;
}

int box_on_stderr(const char *text, const char *caption, UINT flags, const std::string &reason) {
    std::fprintf(stderr, "%s: %s\n", caption, text);
    if (!reason.empty())
        std::fprintf(stderr, "%s\n", reason.c_str());
    return core::default_answer(flags);
}

}  // namespace

// Shows a modal box and returns IDOK, IDYES or IDNO. A null caption is
// "Error", as on Win32. Where the backend can show no box, writes
// "caption: text" and the reason of the failure the layer last reported to
// standard error, and returns IDOK, or IDNO for a Yes/No box.
int WINAPI MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT flags) {
    if (core::injected_failure(__func__))
        return 0;
    text = text ? text : "";
    caption = caption ? caption : "Error";
    if (core::box_handler stand_in = core::the().box_stand_in)
        return stand_in(owner, text, caption, flags);
    // The failure being reported, taken before the backend's box attempts.
    const std::string reason = reason_line();
    const int answer = backend::message_box(owner, text, caption, flags);
    return answer ? answer : box_on_stderr(text, caption, flags, reason);
}
