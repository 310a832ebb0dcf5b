// window.cpp: window classes, the one window (the page's canvas), device
// contexts and focus.
//
// Provides:
//   [x] RegisterClassA / UnregisterClassA by name
//   [x] AdjustWindowRectEx: the page draws no frame, so the rectangle stays
//   [x] CreateWindowExA: sizes the canvas, titles the page, sends WM_CREATE
//       then WM_SIZE with the client size
//   [x] DestroyWindow (WM_DESTROY; the canvas is hidden), ShowWindow,
//       SetForegroundWindow, SetFocus
//   [x] GetDC / ReleaseDC: one device context per window (CS_OWNDC style)
// Not provided: more than one window at a time, child windows, menus.
#include <map>

#include <emscripten/html5.h>

#include "browser.h"

// The page's side of the window (page.js).
extern "C" {
void web_set_title(const char *title);
void web_show_canvas(const char *canvas, int visible);
void web_focus_canvas(const char *canvas);
}

namespace {

std::map<std::string, WNDCLASSA> g_classes;
HWND g_window = nullptr;
w32_dc g_dc{};

}  // namespace

HWND layer::the_window() { return g_window; }

void layer::forget_window(HWND hwnd) {
    if (g_window == hwnd)
        g_window = nullptr;
}

LRESULT layer::send(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (!hwnd || hwnd->destroyed || !hwnd->proc)
        return 0;
    return hwnd->proc(hwnd, message, wParam, lParam);
}

WORD WINAPI RegisterClassA(const WNDCLASSA *wc) {
    if (!wc || !wc->lpszClassName || !wc->lpfnWndProc || g_classes.count(wc->lpszClassName))
        return 0;
    g_classes[wc->lpszClassName] = *wc;
    return static_cast<WORD>(g_classes.size());
}

BOOL WINAPI UnregisterClassA(LPCSTR name, HINSTANCE) {
    if (!name)
        return FALSE;
    if (g_window && g_window->class_name == name)
        return FALSE;
    return g_classes.erase(name) ? TRUE : FALSE;
}

HICON WINAPI LoadIconA(HINSTANCE, LPCSTR) {
    static w32_icon *icon = reinterpret_cast<w32_icon *>(&g_classes);
    return icon;
}

HCURSOR WINAPI LoadCursorA(HINSTANCE, LPCSTR) {
    static w32_cursor *cursor = reinterpret_cast<w32_cursor *>(&g_dc);
    return cursor;
}

BOOL WINAPI AdjustWindowRectEx(LPRECT rect, DWORD, BOOL, DWORD) { return rect ? TRUE : FALSE; }

HWND WINAPI CreateWindowExA(DWORD, LPCSTR class_name, LPCSTR title, DWORD, int, int, int width,
                            int height, HWND parent, HMENU, HINSTANCE, LPVOID) {
    if (!class_name || parent || g_window || width <= 0 || height <= 0)
        return nullptr;
    auto wc = g_classes.find(class_name);
    if (wc == g_classes.end())
        return nullptr;
    if (emscripten_set_canvas_element_size(layer::kCanvas, width, height) !=
        EMSCRIPTEN_RESULT_SUCCESS)
        return nullptr;
    web_set_title(title ? title : "");
    g_window = new w32_window{class_name, wc->second.lpfnWndProc, width, height, false, false};
    layer::listen_to_page();
    if (layer::send(g_window, WM_CREATE, 0, 0) == -1) {
        delete g_window;
        g_window = nullptr;
        return nullptr;
    }
    layer::send(g_window, WM_SIZE, SIZE_RESTORED, MAKELPARAM(width, height));
    return g_window;
}

BOOL WINAPI DestroyWindow(HWND hwnd) {
    if (!hwnd || hwnd != g_window)
        return FALSE;
    layer::send(hwnd, WM_DESTROY, 0, 0);
    hwnd->destroyed = true;
    // The window is gone from the page; the canvas keeps its place.
    web_show_canvas(layer::kCanvas, 0);
    layer::forget_window(hwnd);
    delete hwnd;
    return TRUE;
}

BOOL WINAPI ShowWindow(HWND hwnd, int show) {
    if (!hwnd || hwnd != g_window)
        return FALSE;
    const bool was = hwnd->visible;
    hwnd->visible = show != SW_HIDE;
    web_show_canvas(layer::kCanvas, hwnd->visible);
    return was ? TRUE : FALSE;
}

BOOL WINAPI SetForegroundWindow(HWND hwnd) { return hwnd && hwnd == g_window ? TRUE : FALSE; }

HWND WINAPI SetFocus(HWND hwnd) {
    if (!hwnd || hwnd != g_window)
        return nullptr;
    web_focus_canvas(layer::kCanvas);
    layer::send(hwnd, WM_SETFOCUS, 0, 0);
    return nullptr;
}

HDC WINAPI GetDC(HWND hwnd) {
    if (!hwnd || hwnd != g_window)
        return nullptr;
    g_dc.window = hwnd;
    return &g_dc;
}

int WINAPI ReleaseDC(HWND hwnd, HDC dc) {
    return hwnd && dc == &g_dc && g_dc.window == hwnd ? 1 : 0;
}
