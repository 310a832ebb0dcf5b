// window.cpp: the browser backend's window (the page's canvas), display
// modes, and the small services the core asks of it.
//
// Provides:
//   [x] one window at a time: the canvas, sized to the client area, the
//       page titled with the window's; shown and hidden with the window
//   [x] no display modes: a page cannot change the display's mode
//   [x] the time (milliseconds since the page started), the cursor over the
//       canvas
// Not provided: the pointer position (no mouse messages), the screen saver
// (the page cannot keep it off), more than one window.
#include <emscripten.h>
#include <emscripten/html5.h>

#include "browser.h"

// The page's side of the window (page.js).
extern "C" {
void web_set_title(const char *title);
void web_show_canvas(const char *canvas, int visible);
void web_focus_canvas(const char *canvas);
void web_show_cursor(const char *canvas, int visible);
}

namespace {

// What w32_window::native points at while the canvas is the window's.
int canvas_token;

}  // namespace

bool backend::start() {
    browser::listen_to_page();
    return true;
}

bool backend::started() { return true; }

bool backend::desktop_size(int *, int *) { return false; }

int backend::window_limit() { return 1; }

// The largest side of a canvas Chromium draws.
int backend::coordinate_limit() { return 32767; }

bool backend::create_window(w32_window *w, int) {
    const int width = w->client_w > 0 ? w->client_w : 1;
    const int height = w->client_h > 0 ? w->client_h : 1;
    if (emscripten_set_canvas_element_size(browser::kCanvas, width, height) !=
        EMSCRIPTEN_RESULT_SUCCESS)
        return core::fail("user: the page has no canvas %s", browser::kCanvas), false;
    web_set_title(w->title.c_str());
    w->native = &canvas_token;
    return true;
}

void backend::destroy_window(w32_window *w) {
    if (!w->native)
        return;
    // The window is gone from the page; the canvas keeps its place.
    web_show_canvas(browser::kCanvas, 0);
    w->native = nullptr;
}

void backend::show_window(w32_window *, bool show) { web_show_canvas(browser::kCanvas, show); }

void backend::raise_window(w32_window *) { web_focus_canvas(browser::kCanvas); }

std::vector<core::mode_info> backend::display_modes() { return {}; }

void backend::use_mode(int) {}

POINT backend::cursor_position() { return POINT{0, 0}; }

DWORD backend::now_ms() {
    return static_cast<DWORD>(static_cast<unsigned long long>(emscripten_get_now()));
}

void backend::show_cursor(bool visible) { web_show_cursor(browser::kCanvas, visible); }

void backend::allow_screensaver(bool) {}

void backend::note_error(const char *) {}

void backend::reset() {}
