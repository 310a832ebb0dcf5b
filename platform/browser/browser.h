// layer.h: what the browser layer's files share. The layer implements the
// program's Win32 subset (platform/include/windows.h) on emscripten's HTML5
// API: one window is the page's canvas, its messages come from the page's
// key, focus and close events, and each SwapBuffers yields to the browser
// until its next animation frame (Asyncify).
#ifndef SHAPESDEMO_WEB_PLATFORM_LAYER_H
#define SHAPESDEMO_WEB_PLATFORM_LAYER_H

#include <string>

#include <windows.h>

namespace webgl {
struct context;
}

struct w32_module {
    int unused;
};

struct w32_window {
    std::string class_name;
    WNDPROC proc;
    int width;
    int height;
    bool visible;
    bool destroyed;
};

struct w32_dc {
    HWND window;
    int pixel_format;
    bool depth;
};

struct w32_glrc {
    webgl::context *gl;
    HDC dc;
};

namespace layer {

// The CSS selector of the canvas that is the window.
constexpr const char *kCanvas = "#canvas";

// The one top-level window, or NULL.
HWND the_window();
void forget_window(HWND hwnd);

// Calls the window's procedure directly.
LRESULT send(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// Appends a message to the queue PeekMessageA reads.
void post(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// Starts listening to the page's key, focus and close events.
void listen_to_page();

}  // namespace layer

#endif  // SHAPESDEMO_WEB_PLATFORM_LAYER_H
