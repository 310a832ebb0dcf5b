// window.cpp: the SDL backend's native windows and display modes.
//
// Provides:
//   [x] a window's SDL window, made hidden: resizable with WS_THICKFRAME,
//       borderless without a caption, full screen in the accepted mode;
//       SDL_ShowWindow waits until the window is mapped
//   [x] the window kept within the GL's largest viewport
//   [x] display 0's modes; leaving a mode takes full-screen windows back to
//       the desktop
#include <SDL_opengl.h>

#include "sdl.h"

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

void backend::show_window(w32_window *w, bool show) {
    if (show)
        SDL_ShowWindow(sdl::native_of(w));
    else
        SDL_HideWindow(sdl::native_of(w));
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
    for (auto &w : core::the().windows)
        if (w->full_screen && w->native)
            SDL_SetWindowFullscreen(sdl::native_of(w.get()), 0);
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
