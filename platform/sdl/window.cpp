// window.cpp: the SDL backend's native windows and display modes.
//
// Provides:
//   [x] a window's SDL window, made hidden: resizable with WS_THICKFRAME,
//       borderless without a caption, full screen in the accepted mode
//   [x] showing waits at most 2 s for the window manager to map the window
//       (SDL_ShowWindow alone waits for ever on one that never does), then
//       returns all the same, as Win32's ShowWindow returns at once; a
//       termination signal cuts the wait short
//   [x] the window kept within the GL's largest viewport
//   [x] display 0's modes; leaving a mode takes full-screen windows back to
//       the desktop
#include <algorithm>
#include <chrono>
#include <cstdio>

#include <X11/Xlib.h>
#include <poll.h>
#include <SDL_opengl.h>
#include <SDL_syswm.h>

#include "sdl.h"

namespace {

// How long showing a window waits for the window manager to map it.
constexpr int map_wait_ms = 2000;

struct x_window {
    Display *display = nullptr;
    Window window = 0;
};

// The X window of `native`, none on another video driver.
x_window x_window_of(SDL_Window *native) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(native, &info) || info.subsystem != SDL_SYSWM_X11)
        return {};
    return {info.info.x11.display, info.info.x11.window};
}

Bool is_map_of(Display *, XEvent *e, XPointer window) {
    return e->type == MapNotify && e->xmap.window == *reinterpret_cast<Window *>(window);
}

// Asks for `x`'s map and waits up to map_wait_ms for it, taking its
// MapNotify from the queue as SDL_ShowWindow would. True once mapped (also
// when it was already).
bool mapped_within_bound(x_window x) {
    XWindowAttributes attributes;
    if (XGetWindowAttributes(x.display, x.window, &attributes) &&
        attributes.map_state != IsUnmapped)
        return true;
    XMapRaised(x.display, x.window);
    XFlush(x.display);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(map_wait_ms);
    for (;;) {
        XEvent event;
        if (XCheckIfEvent(x.display, &event, is_map_of, reinterpret_cast<XPointer>(&x.window)))
            return true;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                              deadline - std::chrono::steady_clock::now())
                              .count();
        if (left <= 0 || sdl::termination_requested())
            return false;
        pollfd p{ConnectionNumber(x.display), POLLIN, 0};
        poll(&p, 1, static_cast<int>(std::min<long long>(left, 20)));
    }
}

}  // namespace

bool backend::create_window(w32_window *w, int format) {
    Uint32 flags = SDL_WINDOW_HIDDEN;
    if (format > 0) {
        sdl::set_gl_attributes(pixel_formats()[format - 1]);
        flags |= SDL_WINDOW_OPENGL;
    }
    if (w->style & WS_THICKFRAME)
        flags |= SDL_WINDOW_RESIZABLE;
    if ((w->style & WS_CAPTION) != WS_CAPTION)
        flags |= SDL_WINDOW_BORDERLESS;
    if (w->full_screen)
        flags |= SDL_WINDOW_FULLSCREEN;
    SDL_Window *native = SDL_CreateWindow(w->title.c_str(), w->client_x, w->client_y,
                                          SDL_max(1, w->client_w), SDL_max(1, w->client_h), flags);
    if (!native)
        return sdl::set_error_with_reason("user: cannot make the native window"), false;
    w->native = native;
    sdl::the().prepared_format[native] = format;
    const auto &modes = sdl::the().modes;
    if (w->full_screen && w->mode >= 0 && w->mode < static_cast<int>(modes.size()))
        SDL_SetWindowDisplayMode(native, &modes[w->mode]);
    return true;
}

void backend::destroy_window(w32_window *w) {
    SDL_Window *native = sdl::native_of(w);
    if (!native)
        return;
    if (SDL_GL_GetCurrentWindow() == native)
        SDL_GL_MakeCurrent(nullptr, nullptr);
    sdl::the().prepared_format.erase(native);
    SDL_DestroyWindow(native);
    w->native = nullptr;
}

// A window the manager has not mapped yet is shown by SDL when it does (its
// MapNotify reaches SDL's event loop); hidden before that, its map request
// is withdrawn.
void backend::show_window(w32_window *w, bool show) {
    SDL_Window *native = sdl::native_of(w);
    const x_window x = x_window_of(native);
    if (!show) {
        if (SDL_GetWindowFlags(native) & SDL_WINDOW_SHOWN)
            SDL_HideWindow(native);
        else if (x.display) {
            XWithdrawWindow(x.display, x.window, DefaultScreen(x.display));
            XFlush(x.display);
        }
        return;
    }
    if (x.display && !mapped_within_bound(x)) {
        if (!sdl::termination_requested())
            std::fprintf(stderr,
                         "display: the window manager has not shown the window within %d s; "
                         "going on without it\n",
                         map_wait_ms / 1000);
        return;
    }
    SDL_ShowWindow(native);
}

void backend::raise_window(w32_window *w) {
    if (w->native)
        SDL_RaiseWindow(sdl::native_of(w));
}

std::vector<core::mode_info> backend::display_modes() {
    auto &s = sdl::the();
    s.modes.clear();
    std::vector<core::mode_info> modes;
    for (int i = 0, n = SDL_GetNumDisplayModes(0); i < n; ++i) {
        SDL_DisplayMode m;
        if (SDL_GetDisplayMode(0, i, &m) != 0)
            continue;
        s.modes.push_back(m);
        modes.push_back({m.w, m.h, static_cast<int>(SDL_BITSPERPIXEL(m.format)),
                         static_cast<int>(SDL_BYTESPERPIXEL(m.format))});
    }
    return modes;
}

void backend::use_mode(int index) {
    sdl::the().mode = index;
    if (index >= 0)
        return;
    for (w32_window *w : core::windows())
        if (w->full_screen && w->native)
            SDL_SetWindowFullscreen(sdl::native_of(w), 0);
}

namespace sdl {

void keep_within_viewport(w32_window *w) {
    GLint dims[2] = {0, 0};
    glGetIntegerv(GL_MAX_VIEWPORT_DIMS, dims);
    if (dims[0] <= 0 || dims[1] <= 0)
        return;
    auto &s = the();
    s.gl_max_width = dims[0];
    s.gl_max_height = dims[1];
    SDL_Window *native = native_of(w);
    SDL_SetWindowMaximumSize(native, dims[0], dims[1]);
    int width = 0, height = 0;
    SDL_GetWindowSize(native, &width, &height);
    if (width > dims[0] || height > dims[1])
        SDL_SetWindowSize(native, SDL_min(width, dims[0]), SDL_min(height, dims[1]));
}

void clamp_to_viewport(int *width, int *height) {
    const auto &s = the();
    if (s.gl_max_width > 0)
        *width = SDL_min(*width, s.gl_max_width);
    if (s.gl_max_height > 0)
        *height = SDL_min(*height, s.gl_max_height);
}

}  // namespace sdl
