// system.cpp: message boxes, display modes, the cursor and KERNEL32.
//
// Provides:
//   [x] MessageBoxA: the browser's own dialogs, alert for MB_OK (IDOK) and
//       confirm for MB_YESNO (IDYES / IDNO); the caption heads the text
//   [x] ChangeDisplaySettingsA: NULL restores (always succeeds); a page
//       cannot change the display's mode, so any mode fails with
//       DISP_CHANGE_BADMODE
//   [x] ShowCursor: the display counter; below 0 the canvas hides the cursor
//   [x] GetModuleHandleA(NULL), GetTickCount (milliseconds since the page
//       started, 32-bit)
#include <emscripten.h>

#include "browser.h"

// The page's dialogs and cursor (page.js).
extern "C" {
int web_message_box(const char *text, const char *caption, int yes_no);
void web_show_cursor(const char *canvas, int visible);
}

namespace {

int g_cursor_count = 0;

}  // namespace

int WINAPI MessageBoxA(HWND, LPCSTR text, LPCSTR caption, UINT type) {
    const bool yes_no = (type & 0xF) == MB_YESNO;
    const int yes = web_message_box(text ? text : "", caption ? caption : "Error", yes_no);
    if (yes_no)
        return yes ? IDYES : IDNO;
    return IDOK;
}

LONG WINAPI ChangeDisplaySettingsA(DEVMODEA *mode, DWORD) {
    return mode ? DISP_CHANGE_BADMODE : DISP_CHANGE_SUCCESSFUL;
}

int WINAPI ShowCursor(BOOL show) {
    g_cursor_count += show ? 1 : -1;
    web_show_cursor(layer::kCanvas, g_cursor_count >= 0);
    return g_cursor_count;
}

HMODULE WINAPI GetModuleHandleA(LPCSTR name) {
    static w32_module program{0};
    return name ? nullptr : &program;
}

DWORD WINAPI GetTickCount(void) {
    return static_cast<DWORD>(static_cast<unsigned long long>(emscripten_get_now()));
}
