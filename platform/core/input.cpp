// input.cpp: the calls through which a backend hands the core its native
// input, as window messages.
//
// Provides:
//   [x] keys -> WM_(SYS)KEYDOWN / UP with Win32's lParam (repeat count, scan
//       code, Alt, previous and transition state), in order and each one;
//       auto-repeats behind the same key's queued key-down fold into its
//       repeat count, as Win32 does when the program falls behind
//   [x] no key-up for a key held when the window lost the focus
//   [x] the pointer -> one WM_MOUSEMOVE of the latest position
//   [x] focus -> activation (WM_ACTIVATE, WM_SETFOCUS / WM_KILLFOCUS)
//   [x] a close request -> WM_SYSCOMMAND SC_CLOSE; the end of the process ->
//       a close request to every window
//   [x] size changes -> WM_SIZE
// Not provided: mouse buttons and wheel, WM_CHAR.
#include <algorithm>

#include "backend.h"
#include "core.h"

namespace {

constexpr DWORD repeat_mask = 0xFFFF;

// The same key's auto-repeat key-down at the end of the queue, which a new
// auto-repeat joins; null when the last queued message is anything else.
MSG *repeat_to_join(HWND w, UINT message, BYTE vk) {
    auto &queue = core::the().queue;
    if (queue.empty())
        return nullptr;
    MSG &last = queue.back();
    const DWORD bits = static_cast<DWORD>(last.lParam);
    if (last.hwnd != w || last.message != message || last.wParam != vk ||
        !(bits & core::key_was_down) || (bits & repeat_mask) == repeat_mask)
        return nullptr;
    return &last;
}

}  // namespace

namespace core {

void input_key(HWND hwnd, BYTE vk, bool down, bool repeat, bool alt, int scan) {
    w32_window *w = window_of(hwnd);
    if (!w || vk == 0)
        return;
    auto lost = std::find(w->lost.begin(), w->lost.end(), vk);
    if (lost != w->lost.end()) {
        w->lost.erase(lost);
        if (!down)
            return;  // held when the focus went: its release is not this window's
    }
    auto held = std::find(w->held.begin(), w->held.end(), vk);
    if (down && held == w->held.end())
        w->held.push_back(vk);
    if (!down && held != w->held.end())
        w->held.erase(held);
    const bool sys = alt || vk == VK_MENU || vk == VK_F10;
    const UINT message = down ? (sys ? WM_SYSKEYDOWN : WM_KEYDOWN) : (sys ? WM_SYSKEYUP : WM_KEYUP);
    if (down && repeat) {
        if (MSG *last = repeat_to_join(hwnd, message, vk)) {
            const DWORD bits = static_cast<DWORD>(last->lParam);
            last->lParam = static_cast<LPARAM>((bits & ~repeat_mask) | ((bits & repeat_mask) + 1));
            return;
        }
    }
    // Repeat count 1, scan code, context code (Alt), previous state,
    // transition state.
    DWORD bits = 1u | (static_cast<DWORD>(scan & 0xff) << key_scan_code_shift);
    if (alt)
        bits |= key_context_alt;
    if (!down || repeat)
        bits |= key_was_down;
    if (!down)
        bits |= key_released;
    post(hwnd, message, vk, static_cast<LPARAM>(bits));
}

void input_mouse_move(HWND hwnd, int x, int y, WPARAM buttons) {
    if (!window_of(hwnd))
        return;
    auto &s = the();
    s.motion = MSG{};
    s.motion.hwnd = hwnd;
    s.motion.message = WM_MOUSEMOVE;
    s.motion.wParam = buttons;
    s.motion.lParam = MAKELPARAM(x, y);
    s.motion.time = GetTickCount();
    s.motion_pending = true;
}

void input_focus(HWND hwnd, bool gained) {
    if (!window_of(hwnd))
        return;
    if (gained)
        activate(hwnd);
    else
        deactivate(hwnd);
}

void input_close(HWND hwnd) {
    if (window_of(hwnd))
        send(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
}

void input_quit() {
    const std::vector<w32_window *> live = windows();
    for (HWND hwnd : live)
        input_close(hwnd);
    if (live.empty())
        PostQuitMessage(0);
}

void input_size(HWND hwnd, UINT kind, int width, int height) {
    if (w32_window *w = window_of(hwnd))
        report_size(w, kind, width, height);
}

void input_resize(HWND hwnd, int width, int height) {
    if (w32_window *w = window_of(hwnd))
        report_size(w, w->sent_kind == SIZE_MINIMIZED ? SIZE_RESTORED : w->sent_kind, width, height);
}

void requery_screensaver() {
    auto &s = the();
    if (s.active && GetTickCount() - s.last_screensaver_query >= 30000)
        query_screensaver(s.active);
}

}  // namespace core
