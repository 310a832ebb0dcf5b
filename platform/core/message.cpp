// message.cpp: the thread's message queue and window procedures.
//
// Provides:
//   [x] sent messages (straight to the window procedure) and posted ones
//       (through the queue); WM_QUIT once the queue is empty after
//       PostQuitMessage; one WM_MOUSEMOVE of the latest pointer position,
//       made when the queue is otherwise empty (a flood of moves never delays
//       the keys or the close)
//   [x] PeekMessageA: at most one message, never waits (the backend pumps
//       its pending native events into the queue first)
//   [x] TranslateMessage, DispatchMessageA, DefWindowProcA defaults:
//       SC_CLOSE -> WM_CLOSE -> DestroyWindow, Alt+F4 -> SC_CLOSE
// Not provided: WM_CHAR (TranslateMessage makes none), mouse buttons and
// wheel, GetMessage / PostMessage / SendMessage, WM_PAINT, message hooks.
#include "backend.h"
#include "core.h"

namespace {

bool passes(const MSG &m, HWND filter, UINT min, UINT max) {
    if (filter && m.hwnd != filter)
        return false;
    return (min == 0 && max == 0) || (m.message >= min && m.message <= max);
}

}  // namespace

namespace core {

LRESULT send(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    w32_window *w = window_of(hwnd);
    return w && w->proc ? w->proc(hwnd, message, wparam, lparam) : 0;
}

void post(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    MSG m{};
    m.hwnd = hwnd;
    m.message = message;
    m.wParam = wparam;
    m.lParam = lparam;
    m.time = GetTickCount();
    m.pt = backend::cursor_position();
    the().queue.push_back(m);
}

bool take_message(MSG *msg, HWND filter, UINT min, UINT max, bool remove) {
    auto &s = the();
    for (auto it = s.queue.begin(); it != s.queue.end(); ++it) {
        if (!passes(*it, filter, min, max))
            continue;
        *msg = *it;
        if (remove)
            s.queue.erase(it);
        return true;
    }
    if (s.quit_posted && ((min == 0 && max == 0) || (WM_QUIT >= min && WM_QUIT <= max))) {
        *msg = MSG{};
        msg->message = WM_QUIT;
        msg->wParam = static_cast<WPARAM>(s.quit_code);
        msg->time = GetTickCount();
        if (remove)
            s.quit_posted = false;
        return true;
    }
    if (s.motion_pending && passes(s.motion, filter, min, max)) {
        *msg = s.motion;
        msg->pt = backend::cursor_position();
        if (remove)
            s.motion_pending = false;
        return true;
    }
    return false;
}

void drop_motion(HWND hwnd) {
    auto &s = the();
    if (!hwnd || s.motion.hwnd == hwnd)
        s.motion_pending = false;
}

void report_size(w32_window *w, UINT kind, int width, int height) {
    if (kind == SIZE_MINIMIZED)
        width = height = 0;
    if (w->sent_kind == kind && w->sent_w == width && w->sent_h == height)
        return;
    w->sent_kind = kind;
    w->sent_w = width;
    w->sent_h = height;
    if (kind != SIZE_MINIMIZED) {
        w->client_w = width;
        w->client_h = height;
    }
    send(w, WM_SIZE, kind, MAKELPARAM(width, height));
}

}  // namespace core

// Has the backend pump its pending native events (sent messages reach their
// window procedures here), asks the active window about the screen saver
// again when the last question is 30 s old, then returns the first queued message that passes the filter
// (window, range; 0..0 is all), or WM_QUIT after PostQuitMessage once nothing
// else is queued. Never waits. WM_QUIT is not filtered by window.
BOOL WINAPI PeekMessageA(LPMSG msg, HWND hwnd, UINT min, UINT max, UINT remove) {
    if (core::injected_failure(__func__))
        return FALSE;
    if (!msg)
        return core::fail("user: PeekMessageA needs a message record"), FALSE;
    backend::pump();
    core::requery_screensaver();
    return core::take_message(msg, hwnd, min, max, (remove & PM_REMOVE) != 0) ? TRUE : FALSE;
}

// Win32 turns key messages into WM_CHAR here; this layer has no character
// messages, so it only reports whether the message was a key message.
BOOL WINAPI TranslateMessage(const MSG *msg) {
    if (!msg)
        return FALSE;
    return msg->message >= WM_KEYDOWN && msg->message <= WM_SYSKEYUP ? TRUE : FALSE;
}

// Calls the window procedure of the message's window and returns its result;
// 0 for a message with no window (WM_QUIT).
LRESULT WINAPI DispatchMessageA(const MSG *msg) {
    if (!msg)
        return 0;
    return core::send(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

// Asks for WM_QUIT with wParam = code, retrieved once the queue is empty.
void WINAPI PostQuitMessage(int code) {
    auto &s = core::the();
    s.quit_posted = true;
    s.quit_code = code;
}

// The defaults of an unhandled message: SC_CLOSE sends WM_CLOSE, WM_CLOSE
// destroys the window, Alt+F4 sends SC_CLOSE, SC_SCREENSAVE and
// SC_MONITORPOWER let the screen saver run. Everything else returns 0.
LRESULT WINAPI DefWindowProcA(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
        case WM_SYSCOMMAND:
            switch (wparam & 0xFFF0) {
                case SC_CLOSE:
                    return core::send(hwnd, WM_CLOSE, 0, 0), 0;
                case SC_SCREENSAVE:
                case SC_MONITORPOWER:
                    core::the().screensaver_answer_default = true;
                    return 0;
                default:
                    return 0;
            }
        case WM_CLOSE:
            core::destroy_window(hwnd);
            return 0;
        case WM_SYSKEYDOWN:
            if (wparam == VK_F4 && (static_cast<DWORD>(lparam) & core::key_context_alt))
                core::send(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
            return 0;
        default:
            return 0;
    }
}
