// cursor.cpp: the cursor display counter, system icon and cursor handles, and
// the screen saver.
//
// Provides:
//   [x] ShowCursor: the display counter; the pointer is hidden over the
//       program's windows while it is negative
//   [x] LoadIconA(NULL, IDI_WINLOGO), LoadCursorA(NULL, IDC_ARROW): handles of
//       the system's own icon and arrow (the backends' default pointer)
//   [x] the screen saver: while a window is active it is asked with
//       WM_SYSCOMMAND SC_SCREENSAVE and SC_MONITORPOWER (on activation and
//       every 30 s); when it does not hand them to DefWindowProcA the screen
//       saver and display power-down stay off
// Not provided: icon and cursor resources of the program, other system icons
// and cursors, SetCursor, class cursors other than the arrow.
#include <cstring>

#include "backend.h"
#include "core.h"

namespace core {

void query_screensaver(HWND hwnd) {
    auto &s = the();
    s.last_screensaver_query = GetTickCount();
    bool refused = false;
    for (WPARAM command : {WPARAM{SC_SCREENSAVE}, WPARAM{SC_MONITORPOWER}}) {
        s.screensaver_answer_default = false;
        // SC_MONITORPOWER's lParam 2: the display is about to be shut off.
        send(hwnd, WM_SYSCOMMAND, command, command == SC_MONITORPOWER ? 2 : 0);
        if (!window_of(hwnd) || s.active != hwnd)
            return;
        refused = refused || !s.screensaver_answer_default;
    }
    s.screensaver_inhibited = refused;
    backend::allow_screensaver(!refused);
}

}  // namespace core

// Adds 1 (TRUE) or -1 (FALSE) to the display counter and returns it. The
// pointer is hidden over this program's windows while the counter is below 0.
int WINAPI ShowCursor(BOOL show) {
    auto &s = core::the();
    s.cursor_counter += show ? 1 : -1;
    backend::show_cursor(core::cursor_shown());
    return s.cursor_counter;
}

// `handle` when `name` is the system resource `system_name` asked for with no
// instance, else NULL. `function` is the caller's name (its injection point).
template <typename Handle>
static Handle system_resource(const char *function, HINSTANCE instance, LPCSTR name,
                              LPCSTR system_name, Handle handle) {
    if (core::injected_failure(function))
        return nullptr;
    if (instance || name != system_name)
        return core::fail("user: %s has only the system's resource %u", function,
                           static_cast<unsigned>(reinterpret_cast<uintptr_t>(system_name))),
               nullptr;
    return handle;
}

// The system icon IDI_WINLOGO (instance NULL); NULL for anything else, as this
// layer has no icon resources. The handle is only good for a window class.
HICON WINAPI LoadIconA(HINSTANCE instance, LPCSTR name) {
    static w32_icon logo{core::resource_magic};
    return system_resource(__func__, instance, name, IDI_WINLOGO, &logo);
}

// The system arrow IDC_ARROW (instance NULL); NULL for anything else.
HCURSOR WINAPI LoadCursorA(HINSTANCE instance, LPCSTR name) {
    static w32_cursor arrow{core::resource_magic};
    return system_resource(__func__, instance, name, IDC_ARROW, &arrow);
}
