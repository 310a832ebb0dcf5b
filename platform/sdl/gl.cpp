// gl.cpp: the SDL backend's pixel formats, GL contexts and presenting.
//
// Provides:
//   [x] a fixed list of formats (double or single buffer; 16, 24 or 32-bit
//       colour; 0, 16, 24 or 32-bit depth; 0 or 8-bit stencil), each offered
//       when SDL finds a visual for it on the display (probed once, with the
//       window's own native window where it has none yet)
//   [x] a pixel format set: the native window made (again) as an OpenGL
//       window of that format, hidden unless it was shown (X11 fixes the
//       visual then)
//   [x] an X protocol error while a format is probed or set, or a context
//       made or made current, fails the call
//   [x] contexts on the window's own visual (no SDL_GL_CONTEXT_* attribute
//       is set); once current, the window is kept within the context's
//       largest viewport
//   [x] the swap: glFlush, then SDL_GL_SwapWindow
// Sizes are minimums: the visual SDL picks may have more bits than the
// format names.
#include <SDL_opengl.h>

#include "sdl.h"

const std::vector<core::pixel_format> &backend::pixel_formats() {
    static const std::vector<core::pixel_format> formats = [] {
        std::vector<core::pixel_format> f;
        for (bool db : {true, false})
            for (int color : {24, 32, 16})
                for (int depth : {24, 16, 32, 0})
                    for (int stencil : {0, 8})
                        f.push_back({db, color, depth, stencil});
        return f;
    }();
    return formats;
}

void sdl::set_gl_attributes(const core::pixel_format &f) {
    SDL_GL_ResetAttributes();
    const int red = f.color_bits == 16 ? 5 : 8;
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, red);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, f.color_bits == 16 ? 6 : 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, red);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, f.color_bits == 32 ? 8 : 0);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, f.depth_bits);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, f.stencil_bits);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, f.double_buffer ? 1 : 0);
}

// SDL refuses to make an OpenGL window when the display has no visual for
// the format's attributes: making the window is the probe.
bool backend::format_offered(int index, w32_window *w, bool *refused) {
    auto &known = sdl::the().format_offered;
    known.resize(pixel_formats().size(), -1);
    int &k = known[index - 1];
    if (k >= 0)
        return k == 1;
    const core::pixel_format &format = pixel_formats()[index - 1];
    sdl::creation_call call;
    SDL_Window *probe = nullptr;
    if (w && !w->native && !w->pixel_format) {
        if (create_window(w, index))
            probe = sdl::native_of(w);
    } else {
        sdl::set_gl_attributes(format);
        probe = SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    }
    const bool bad = call.refused("gdi", probe);
    SDL_Window *own = w ? sdl::native_of(w) : nullptr;
    if (probe && (bad || probe != own)) {
        if (probe == own)
            destroy_window(w);
        else
            SDL_DestroyWindow(probe);
    }
    if (refused)
        *refused = bad;
    if (bad)
        return false;
    k = probe != nullptr;
    return k == 1;
}

bool backend::set_pixel_format(w32_window *w, int format) {
    auto &prepared = sdl::the().prepared_format;
    if (w->native && prepared[w->native] == format)
        return true;
    destroy_window(w);  // a window shown without a format gets a new visual
    sdl::creation_call call;
    if (!create_window(w, format))
        return false;
    if (call.refused("gdi", sdl::native_of(w))) {
        destroy_window(w);
        return false;
    }
    if (w->visible)
        show_window(w, true);
    return true;
}

// SDL_GL_CreateContext makes the new context current; this restores whatever
// was current before.
void *backend::create_context(w32_window *w) {
    SDL_Window *old_window = SDL_GL_GetCurrentWindow();
    SDL_GLContext old_context = SDL_GL_GetCurrentContext();
    sdl::creation_call call;
    SDL_GLContext context = SDL_GL_CreateContext(sdl::native_of(w));
    if (!context)
        return sdl::set_error_with_reason("wgl: cannot create a context"), nullptr;
    SDL_GL_MakeCurrent(old_context ? old_window : nullptr, old_context);
    if (call.refused("wgl", sdl::native_of(w))) {
        SDL_GL_DeleteContext(context);
        return nullptr;
    }
    return context;
}

bool backend::make_current(w32_window *w, void *context) {
    if (!w) {
        if (sdl::video_started())
            SDL_GL_MakeCurrent(nullptr, nullptr);
        return true;
    }
    sdl::creation_call call;
    if (SDL_GL_MakeCurrent(sdl::native_of(w), context) != 0)
        return sdl::set_error_with_reason("wgl: cannot make the context current"), false;
    if (call.refused("wgl", sdl::native_of(w))) {
        SDL_GL_MakeCurrent(nullptr, nullptr);
        return false;
    }
    sdl::keep_within_viewport(w);
    return true;
}

void backend::delete_context(void *context) {
    if (SDL_GL_GetCurrentContext() == context)
        SDL_GL_MakeCurrent(nullptr, nullptr);
    SDL_GL_DeleteContext(context);
}

bool backend::swap(w32_window *w) {
    SDL_Window *native = sdl::native_of(w);
    if (SDL_GL_GetCurrentWindow() != native)
        return core::fail("gdi: SwapBuffers needs the window's context current"), false;
    // Another client may have resized the window beyond what the renderer
    // can take; the driver reads the size again around the swap, so the
    // window goes back within bounds first.
    SDL_PumpEvents();
    int width = 0, height = 0;
    SDL_GetWindowSize(native, &width, &height);
    int kept_w = width, kept_h = height;
    sdl::clamp_to_viewport(&kept_w, &kept_h);
    if (kept_w != width || kept_h != height)
        SDL_SetWindowSize(native, kept_w, kept_h);
    // Presenting an offscreen surface does nothing, and frames not flushed
    // pile up in the driver; Win32's SwapBuffers flushes too.
    glFlush();
    SDL_GL_SwapWindow(native);
    return true;
}
