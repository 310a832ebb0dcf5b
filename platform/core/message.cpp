// message.cpp: the thread's message queue, window procedures and the
// translation of SDL events into window messages.
//
// Provides:
//   [x] sent messages (straight to the window procedure) and posted ones
//       (through the queue); WM_QUIT once the queue is empty after
//       PostQuitMessage
//   [x] PeekMessageA: at most one message, never waits (SDL_PollEvent)
//   [x] TranslateMessage, DispatchMessageA, DefWindowProcA defaults:
//       SC_CLOSE -> WM_CLOSE -> DestroyWindow, Alt+F4 -> SC_CLOSE
//   [x] SDL events: keys -> WM_(SYS)KEYDOWN/UP, in order and each one;
//       motion -> one WM_MOUSEMOVE of the latest position, made when the
//       queue is otherwise empty (a flood of moves never delays the keys or
//       the close); window-manager close, SDL_QUIT and the termination
//       signals -> WM_SYSCOMMAND SC_CLOSE; resize / minimise / restore ->
//       WM_SIZE, kept within the GL's largest viewport; focus -> WM_ACTIVATE
//   [x] no key-up for the keys still held when the window lost the focus
// Not provided: WM_CHAR (TranslateMessage makes none), mouse buttons and
// wheel, GetMessage / PostMessage / SendMessage, WM_PAINT, message hooks.
#include "core.h"

namespace {

// The key state flags of a mouse message's wParam (MK_*).
constexpr WPARAM mk_lbutton = 0x0001;
constexpr WPARAM mk_rbutton = 0x0002;
constexpr WPARAM mk_mbutton = 0x0010;

// The fields of a key message's lParam above its repeat count (bits 0-15).
constexpr int key_scan_code_shift = 16;      // bits 16-23
constexpr DWORD key_context_alt = 1u << 29;  // Alt held
constexpr DWORD key_was_down = 1u << 30;     // previous key state
constexpr DWORD key_released = 1u << 31;     // transition state

bool passes(const MSG &m, HWND filter, UINT min, UINT max) {
    if (filter && m.hwnd != filter)
        return false;
    return (min == 0 && max == 0) || (m.message >= min && m.message <= max);
}

void post_key(const SDL_KeyboardEvent &k) {
    w32_window *w = layer::window_of_native(k.windowID);
    const BYTE vk = layer::vk_from_key(k.keysym.sym);
    if (!w || vk == 0)
        return;
    const bool down = k.type == SDL_KEYDOWN;
    const bool alt = (k.keysym.mod & KMOD_ALT) != 0;
    const bool sys = alt || vk == layer::vk::menu || vk == layer::vk::f10;
    UINT message = down ? (sys ? WM_SYSKEYDOWN : WM_KEYDOWN) : (sys ? WM_SYSKEYUP : WM_KEYUP);
    // Repeat count 1, scan code (SDL's), context code (Alt), previous state,
    // transition state.
    DWORD bits = 1u | (static_cast<DWORD>(k.keysym.scancode & 0xff) << key_scan_code_shift);
    if (alt)
        bits |= key_context_alt;
    if (!down || k.repeat)
        bits |= key_was_down;
    if (!down)
        bits |= key_released;
    layer::post(w, message, vk, static_cast<LPARAM>(bits));
}

void post_motion(const SDL_MouseMotionEvent &m) {
    w32_window *w = layer::window_of_native(m.windowID);
    if (!w)
        return;
    WPARAM keys = 0;
    if (m.state & SDL_BUTTON_LMASK)
        keys |= mk_lbutton;
    if (m.state & SDL_BUTTON_RMASK)
        keys |= mk_rbutton;
    if (m.state & SDL_BUTTON_MMASK)
        keys |= mk_mbutton;
    auto &s = layer::the();
    s.motion = MSG{};
    s.motion.hwnd = w;
    s.motion.message = WM_MOUSEMOVE;
    s.motion.wParam = keys;
    s.motion.lParam = MAKELPARAM(m.x, m.y);
    s.motion.time = GetTickCount();
    s.motion_pending = true;
}

// SDL releases every held key when a window loses the keyboard focus, just
// before it reports the loss; Win32 sends no key-up to a window that has
// lost the focus. True for such a release: a key-up followed, with only
// key-ups between, by the focus loss of its window.
bool released_by_focus_loss(const std::vector<SDL_Event> &events, size_t i) {
    if (events[i].type != SDL_KEYUP)
        return false;
    for (size_t j = i + 1; j < events.size(); ++j) {
        const SDL_Event &e = events[j];
        if (e.type == SDL_KEYUP && e.key.windowID == events[i].key.windowID)
            continue;
        return e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_FOCUS_LOST &&
               e.window.windowID == events[i].key.windowID;
    }
    return false;
}

void window_event(const SDL_WindowEvent &e) {
    w32_window *w = layer::window_of_native(e.windowID);
    if (!w)
        return;
    int width = 0, height = 0;
    SDL_GetWindowSize(w->native, &width, &height);
    switch (e.event) {
        case SDL_WINDOWEVENT_CLOSE:
            layer::send(w, WM_SYSCOMMAND, SC_CLOSE, 0);
            break;
        case SDL_WINDOWEVENT_RESIZED:
        case SDL_WINDOWEVENT_SIZE_CHANGED: {
            // Sized beyond the largest viewport (another client may resize
            // the window at will): back within it before a frame is drawn.
            int kept_w = e.data1, kept_h = e.data2;
            layer::clamp_to_viewport(&kept_w, &kept_h);
            if (kept_w != e.data1 || kept_h != e.data2)
                SDL_SetWindowSize(w->native, kept_w, kept_h);
            layer::report_size(w, w->sent_kind == SIZE_MINIMIZED ? SIZE_RESTORED : w->sent_kind,
                               kept_w, kept_h);
            break;
        }
        case SDL_WINDOWEVENT_MINIMIZED:
            layer::report_size(w, SIZE_MINIMIZED, 0, 0);
            break;
        case SDL_WINDOWEVENT_MAXIMIZED:
            layer::report_size(w, SIZE_MAXIMIZED, width, height);
            break;
        case SDL_WINDOWEVENT_RESTORED:
            layer::report_size(w, SIZE_RESTORED, width, height);
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            layer::activate(w);
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            layer::deactivate(w);
            break;
        default:
            break;
    }
}

// SDL_QUIT, and SIGTERM, SIGINT or SIGHUP (process.cpp): ask every window to
// close, the way a
// close request from the window manager does.
void quit_event() {
    std::vector<HWND> windows;
    for (const auto &w : layer::the().windows)
        windows.push_back(w.get());
    for (HWND hwnd : windows)
        if (layer::window_of(hwnd))
            layer::send(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
    if (windows.empty())
        PostQuitMessage(0);
}

void pump() {
    if (!layer::video_started())
        return;
    auto &s = layer::the();
    if (layer::termination_requested() && !s.termination_handled) {
        s.termination_handled = true;
        quit_event();
    }
    std::vector<SDL_Event> events;
    SDL_Event event;
    while (SDL_PollEvent(&event))
        events.push_back(event);
    layer::translate_events(events);
    if (s.active && GetTickCount() - s.last_screensaver_query >= 30000)
        layer::query_screensaver(s.active);
}

}  // namespace

namespace layer {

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
    if (video_started()) {
        int x = 0, y = 0;
        SDL_GetGlobalMouseState(&x, &y);
        m.pt = POINT{x, y};
    }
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
        if (video_started()) {
            int x = 0, y = 0;
            SDL_GetGlobalMouseState(&x, &y);
            msg->pt = POINT{x, y};
        }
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

void translate_events(const std::vector<SDL_Event> &events) {
    for (size_t i = 0; i < events.size(); ++i)
        if (!released_by_focus_loss(events, i))
            translate_event(events[i]);
}

void translate_event(const SDL_Event &event) {
    switch (event.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            post_key(event.key);
            break;
        case SDL_MOUSEMOTION:
            post_motion(event.motion);
            break;
        case SDL_WINDOWEVENT:
            window_event(event.window);
            break;
        case SDL_QUIT:
            quit_event();
            break;
        default:
            break;
    }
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

}  // namespace layer

// Handles pending SDL events (sent messages reach their window procedures
// here), then returns the first queued message that passes the filter
// (window, range; 0..0 is all), or WM_QUIT after PostQuitMessage once nothing
// else is queued. Never waits. WM_QUIT is not filtered by window.
BOOL WINAPI PeekMessageA(LPMSG msg, HWND hwnd, UINT min, UINT max, UINT remove) {
    if (layer::injected_failure(__func__))
        return FALSE;
    if (!msg)
        return SDL_SetError("user: PeekMessageA needs a message record"), FALSE;
    pump();
    return layer::take_message(msg, hwnd, min, max, (remove & PM_REMOVE) != 0) ? TRUE : FALSE;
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
    return layer::send(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

// Asks for WM_QUIT with wParam = code, retrieved once the queue is empty.
void WINAPI PostQuitMessage(int code) {
    auto &s = layer::the();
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
                    return layer::send(hwnd, WM_CLOSE, 0, 0), 0;
                case SC_SCREENSAVE:
                case SC_MONITORPOWER:
                    layer::note_screensaver_default();
                    return 0;
                default:
                    return 0;
            }
        case WM_CLOSE:
            layer::destroy_window(hwnd);
            return 0;
        case WM_SYSKEYDOWN:
            if (wparam == VK_F4 && (static_cast<DWORD>(lparam) & key_context_alt))
                layer::send(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
            return 0;
        default:
            return 0;
    }
}
