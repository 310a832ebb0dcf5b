// window.cpp: window classes, windows and their device contexts.
//
// Provides:
//   [x] RegisterClassA / UnregisterClassA (names compared without case)
//   [x] AdjustWindowRectEx with fixed frame metrics, and CreateWindowExA
//       subtracting the same metrics, so the client area is what was asked;
//       sizes and places beyond what a window can have are clamped (client
//       area at most the desktop's size, positions within the backend's
//       coordinate limit)
//   [x] CreateWindowExA: WM_CREATE then WM_SIZE with the client size
//   [x] DestroyWindow, ShowWindow, SetForegroundWindow, SetFocus
//   [x] GetDC / ReleaseDC: one device context per window (CS_OWNDC style)
//   [x] the backend's native window of a window, made hidden when the window
//       gets its pixel format (SetPixelFormat, or the backend's probe in
//       ChoosePixelFormat) or is shown without one (a plain window), not by
//       CreateWindowExA
// Not provided: child windows, menus, CREATESTRUCT (WM_CREATE gets lParam 0),
// WM_NCCREATE / WM_MOVE / WM_GETMINMAXINFO, the screen DC (GetDC(NULL)),
// CW_USEDEFAULT.
#include <algorithm>
#include <cstdint>

#include <strings.h>

#include "backend.h"
#include "core.h"

namespace {

// Frame metrics of the system this layer imitates, in pixels.
constexpr LONG sizing_frame = 8;  // resizable border, each side
constexpr LONG fixed_frame = 3;   // border of a captioned, fixed-size window
constexpr LONG caption_height = 23;
constexpr LONG menu_height = 20;

core::window_class *find_class(const char *name) {
    for (auto &c : core::the().classes)
        if (strcasecmp(c.name.c_str(), name) == 0)
            return &c;
    return nullptr;
}

HINSTANCE program_or(HINSTANCE instance) { return instance ? instance : core::program_module(); }

// Window arithmetic in 64 bits, brought back into the range of `lo`..`hi`
// and of an int: sizes near the limits of an int must not overflow.
LONG clamped(int64_t v, int64_t lo = INT32_MIN, int64_t hi = INT32_MAX) {
    return static_cast<LONG>(
        std::clamp(std::clamp(v, lo, hi), int64_t{INT32_MIN}, int64_t{INT32_MAX}));
}

}  // namespace

namespace core {

RECT frame_insets(DWORD style, BOOL menu, DWORD ex_style) {
    (void)ex_style;  // WS_EX_WINDOWEDGE and WS_EX_APPWINDOW add no frame
    LONG side = 0;
    if (style & WS_THICKFRAME)
        side = sizing_frame;
    else if ((style & WS_CAPTION) != 0)
        side = fixed_frame;
    LONG top = side;
    if ((style & WS_CAPTION) == WS_CAPTION)
        top += caption_height;
    if (menu)
        top += menu_height;
    return RECT{side, top, side, side};
}

}  // namespace core

// Registers a class by name. Refuses a null class, a missing window procedure
// or name, and a name already registered (Win32: ERROR_CLASS_ALREADY_EXISTS).
// Returns the class atom, 0 on failure.
WORD WINAPI RegisterClassA(const WNDCLASSA *wc) {
    if (core::injected_failure(__func__))
        return 0;
    if (!wc || !wc->lpfnWndProc || !wc->lpszClassName || !*wc->lpszClassName)
        return core::fail("user: RegisterClassA needs a window procedure and a name"), 0;
    if (find_class(wc->lpszClassName))
        return core::fail("user: class \"%s\" is already registered", wc->lpszClassName), 0;
    auto &s = core::the();
    s.classes.push_back(
        {wc->lpszClassName, wc->lpfnWndProc, program_or(wc->hInstance), s.next_atom++});
    return s.classes.back().atom;
}

// Removes a class registered by this module. Refuses an unknown name, another
// module's class, and a class that still has windows.
BOOL WINAPI UnregisterClassA(LPCSTR name, HINSTANCE instance) {
    if (core::injected_failure(__func__))
        return FALSE;
    core::window_class *c = name ? find_class(name) : nullptr;
    if (!c || c->instance != program_or(instance))
        return core::fail("user: class \"%s\" is not registered", name ? name : ""), FALSE;
    for (const auto &w : core::the().windows)
        if (strcasecmp(w->class_name.c_str(), c->name.c_str()) == 0)
            return core::fail("user: class \"%s\" still has windows", name), FALSE;
    auto &classes = core::the().classes;
    classes.erase(classes.begin() + (c - classes.data()));
    return TRUE;
}

// Grows a client rectangle into the window rectangle of that style, using
// fixed frame metrics (WS_POPUP has no frame). CreateWindowExA subtracts the
// same metrics, so on this layer the two always agree.
BOOL WINAPI AdjustWindowRectEx(LPRECT rect, DWORD style, BOOL menu, DWORD ex_style) {
    if (core::injected_failure(__func__))
        return FALSE;
    if (!rect)
        return core::fail("user: AdjustWindowRectEx needs a rectangle"), FALSE;
    // The sides are kept so that the width and the height still fit in an
    // int: callers subtract them.
    const RECT in = core::frame_insets(style, menu, ex_style);
    rect->left = clamped(int64_t{rect->left} - in.left);
    rect->top = clamped(int64_t{rect->top} - in.top);
    rect->right = clamped(int64_t{rect->right} + in.right, int64_t{rect->left} + INT32_MIN,
                          int64_t{rect->left} + INT32_MAX);
    rect->bottom = clamped(int64_t{rect->bottom} + in.bottom, int64_t{rect->top} + INT32_MIN,
                           int64_t{rect->top} + INT32_MAX);
    return TRUE;
}

// Creates a top-level window of a registered class and sends it WM_CREATE
// (lParam 0 here: no CREATESTRUCT) and WM_SIZE with the client size; -1 from
// WM_CREATE fails the creation. Fails when no display can be reached. The
// native window comes later (SetPixelFormat or ShowWindow).
HWND WINAPI CreateWindowExA(DWORD ex_style, LPCSTR class_name, LPCSTR window_name, DWORD style,
                            int x, int y, int width, int height, HWND parent, HMENU menu,
                            HINSTANCE instance, LPVOID param) {
    (void)instance;
    (void)param;
    if (core::injected_failure(__func__))
        return nullptr;
    const core::window_class *c = class_name ? find_class(class_name) : nullptr;
    if (!c)
        return core::fail("user: class \"%s\" is not registered", class_name ? class_name : ""),
               nullptr;
    if (parent || menu)
        return core::fail("user: child windows and menus are not supported"), nullptr;
    const int limit = backend::window_limit();
    if (limit > 0 && static_cast<int>(core::the().windows.size()) >= limit)
        return core::fail("user: no more than %d window%s at a time", limit,
                           limit == 1 ? "" : "s"),
               nullptr;
    if (!backend::start())
        return nullptr;

    auto &s = core::the();
    auto w = std::make_unique<w32_window>();
    w->magic = core::window_magic;
    w->class_name = c->name;
    w->proc = c->proc;
    w->style = style;
    w->ex_style = ex_style;
    w->title = window_name ? window_name : "";
    // Win32 keeps a new window within the largest size a user could drag it
    // to, about the screen's; here the client area is at most the desktop's.
    const RECT in = core::frame_insets(style, FALSE, ex_style);
    const int64_t coordinate_limit = backend::coordinate_limit();
    int desktop_w = 0, desktop_h = 0;
    if (!backend::desktop_size(&desktop_w, &desktop_h) || desktop_w <= 0 || desktop_h <= 0)
        desktop_w = desktop_h = static_cast<int>(coordinate_limit);
    w->client_x = clamped(int64_t{x} + in.left, -coordinate_limit, coordinate_limit);
    w->client_y = clamped(int64_t{y} + in.top, -coordinate_limit, coordinate_limit);
    w->client_w = clamped(int64_t{width} - in.left - in.right, 0, desktop_w);
    w->client_h = clamped(int64_t{height} - in.top - in.bottom, 0, desktop_h);
    if ((style & WS_POPUP) && s.accepted_mode >= 0) {
        const auto modes = backend::display_modes();
        if (s.accepted_mode < static_cast<int>(modes.size())) {
            w->full_screen = true;
            w->mode = s.accepted_mode;
            w->client_x = w->client_y = 0;
            w->client_w = modes[s.accepted_mode].width;
            w->client_h = modes[s.accepted_mode].height;
        }
    }
    HWND hwnd = w.get();
    s.windows.push_back(std::move(w));

    if (core::send(hwnd, WM_CREATE, 0, 0) == -1) {
        core::destroy_window(hwnd);
        return core::fail("user: the window procedure refused WM_CREATE"), nullptr;
    }
    w32_window *rec = core::window_of(hwnd);
    if (!rec)
        return core::fail("user: the window was destroyed during its creation"), nullptr;
    core::report_size(rec, SIZE_RESTORED, rec->client_w, rec->client_h);
    return core::window_of(hwnd) ? hwnd : nullptr;
}

// Deactivates the window, sends WM_DESTROY, drops its queued messages, its
// device context and its native window. Rendering contexts survive (as on
// Win32); one current on this window stops being current.
BOOL WINAPI DestroyWindow(HWND hwnd) {
    if (core::injected_failure(__func__))
        return FALSE;
    return core::destroy_window(hwnd);
}

BOOL core::destroy_window(HWND hwnd) {
    w32_window *w = core::window_of(hwnd);
    if (!w)
        return core::fail("user: DestroyWindow of an invalid window"), FALSE;
    if (w->destroying)
        return TRUE;
    w->destroying = true;
    core::deactivate(hwnd);
    core::send(hwnd, WM_DESTROY, 0, 0);

    auto &s = core::the();
    for (auto it = s.queue.begin(); it != s.queue.end();)
        it = it->hwnd == hwnd ? s.queue.erase(it) : it + 1;
    core::drop_motion(hwnd);
    if (w->dc)
        core::erase_record(s.dcs, w->dc);
    backend::destroy_window(w);
    core::erase_record(s.windows, w);
    return TRUE;
}

// Shows (sending WM_SHOWWINDOW, then activating it) or hides the window.
// Returns whether it was visible before. A window without a pixel format gets
// a plain native window here.
BOOL WINAPI ShowWindow(HWND hwnd, int cmd) {
    if (core::injected_failure(__func__))
        return FALSE;
    w32_window *w = core::window_of(hwnd);
    if (!w)
        return core::fail("user: ShowWindow of an invalid window"), FALSE;
    const BOOL was_visible = w->visible;
    if (cmd == SW_HIDE) {
        if (w->visible) {
            core::send(hwnd, WM_SHOWWINDOW, FALSE, 0);
            if (w->native)
                backend::show_window(w, false);
            w->visible = false;
            core::deactivate(hwnd);
        }
        return was_visible;
    }
    if (!w->native && !backend::create_window(w, 0))
        return was_visible;
    if (!w->visible) {
        core::send(hwnd, WM_SHOWWINDOW, TRUE, 0);
        if (!(w = core::window_of(hwnd)))
            return was_visible;
        backend::show_window(w, true);
        w->visible = true;
    }
    core::activate(hwnd);
    return was_visible;
}

// Raises and activates the window. TRUE when it is visible.
BOOL WINAPI SetForegroundWindow(HWND hwnd) {
    if (core::injected_failure(__func__))
        return FALSE;
    w32_window *w = core::window_of(hwnd);
    if (!w || !w->visible)
        return core::fail("user: SetForegroundWindow needs a visible window"), FALSE;
    backend::raise_window(w);
    core::activate(hwnd);
    return TRUE;
}

// Gives the keyboard focus to the window: WM_KILLFOCUS to the old one,
// WM_SETFOCUS to the new one. Returns the window that had the focus, NULL on
// failure or when none had it. SetFocus(NULL) removes the focus.
HWND WINAPI SetFocus(HWND hwnd) {
    if (core::injected_failure(__func__))
        return nullptr;
    if (hwnd && !core::window_of(hwnd))
        return core::fail("user: SetFocus of an invalid window"), nullptr;
    return core::set_focus(hwnd);
}

// Returns the window's own device context, the same one on every call, until
// as many ReleaseDC calls as GetDC calls have been made. NULL for GetDC(NULL).
HDC WINAPI GetDC(HWND hwnd) {
    if (core::injected_failure(__func__))
        return nullptr;
    w32_window *w = core::window_of(hwnd);
    if (!w)
        return core::fail("gdi: GetDC needs a window of this program"), nullptr;
    if (!w->dc) {
        auto dc = std::make_unique<w32_dc>();
        dc->magic = core::dc_magic;
        dc->window = hwnd;
        w->dc = dc.get();
        core::the().dcs.push_back(std::move(dc));
    }
    ++w->dc->uses;
    return w->dc;
}

// Releases a device context got from GetDC for that window: 1 when released,
// 0 when the context does not belong to the window.
int WINAPI ReleaseDC(HWND hwnd, HDC hdc) {
    if (core::injected_failure(__func__))
        return 0;
    w32_dc *dc = core::dc_of(hdc);
    w32_window *w = core::window_of(hwnd);
    if (!dc || !w || dc->window != hwnd)
        return core::fail("gdi: ReleaseDC of a context not of that window"), 0;
    if (--dc->uses > 0)
        return 1;
    w->dc = nullptr;
    core::erase_record(core::the().dcs, dc);
    return 1;
}

namespace core {

HWND set_focus(HWND hwnd) {
    auto &s = the();
    HWND old = s.focus;
    if (old == hwnd)
        return old;
    s.focus = hwnd;
    if (w32_window *w = window_of(old)) {
        w->lost.insert(w->lost.end(), w->held.begin(), w->held.end());
        w->held.clear();
        send(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hwnd), 0);
    }
    if (hwnd)
        send(hwnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
    return old;
}

// Win32 activates a window when it is shown or brought to the front and gives
// it the focus; activation is also when this layer asks about the screen saver.
void activate(HWND hwnd) {
    auto &s = the();
    if (s.active == hwnd)
        return;
    HWND old = s.active;
    if (old)
        deactivate(old);
    s.active = hwnd;
    send(hwnd, WM_ACTIVATE, WA_ACTIVE, reinterpret_cast<LPARAM>(old));
    if (window_of(hwnd))
        set_focus(hwnd);
    if (window_of(hwnd))
        query_screensaver(hwnd);
}

void deactivate(HWND hwnd) {
    auto &s = the();
    if (s.active != hwnd)
        return;
    s.active = nullptr;
    send(hwnd, WM_ACTIVATE, WA_INACTIVE, 0);
    if (s.focus == hwnd) {
        s.focus = nullptr;
        send(hwnd, WM_KILLFOCUS, 0, 0);
    }
    // Keys held now get no key-up: Win32 sends none to a window that has
    // lost the focus.
    if (w32_window *w = window_of(hwnd)) {
        w->lost.insert(w->lost.end(), w->held.begin(), w->held.end());
        w->held.clear();
    }
    s.screensaver_inhibited = false;
    backend::allow_screensaver(true);
}

}  // namespace core
