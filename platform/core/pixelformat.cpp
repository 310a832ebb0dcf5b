// pixelformat.cpp: pixel formats of windows.
//
// Provides:
//   [x] a fixed list of formats (double or single buffer; 16, 24 or 32-bit
//       colour; 0, 16, 24 or 32-bit depth; 0 or 8-bit stencil), each offered
//       when SDL finds a visual for it on the display (probed once, with the
//       window's own native window where it has none yet)
//   [x] an X protocol error while a format is probed or set fails the call
//   [x] ChoosePixelFormat: the offered format closest to the descriptor
//   [x] SetPixelFormat: once per window; has the native SDL window made
//       (window.cpp), hidden, as an OpenGL window of that format (X11 fixes
//       the visual then)
//   [x] SwapBuffers (glFlush, then SDL_GL_SwapWindow)
// Not provided: DescribePixelFormat, colour-index, overlay, accumulation and
// auxiliary buffers, formats for bitmaps or GDI drawing. Sizes are minimums:
// the visual SDL picks may have more bits than the format names.
#include <algorithm>
#include <numeric>

#include <SDL_opengl.h>

#include "core.h"

namespace layer {

const std::vector<pixel_format> &pixel_formats() {
    static const std::vector<pixel_format> formats = [] {
        std::vector<pixel_format> f;
        for (bool db : {true, false})
            for (int color : {24, 32, 16})
                for (int depth : {24, 16, 32, 0})
                    for (int stencil : {0, 8})
                        f.push_back({db, color, depth, stencil});
        return f;
    }();
    return formats;
}

// Falling short of a size costs far more than exceeding it.
static long size_cost(int wanted, int have) {
    return have >= wanted ? have - wanted : 20L * (wanted - have);
}

long format_distance(const PIXELFORMATDESCRIPTOR &wanted, const pixel_format &f) {
    if (wanted.iPixelType != PFD_TYPE_RGBA)
        return -1;
    long d = 0;
    if (((wanted.dwFlags & PFD_DOUBLEBUFFER) != 0) != f.double_buffer)
        d += 1000;
    d += size_cost(wanted.cColorBits, f.color_bits);
    if (wanted.cAlphaBits > 0 && f.color_bits != 32)
        d += 500;
    d += size_cost(wanted.cDepthBits, f.depth_bits);
    d += size_cost(wanted.cStencilBits, f.stencil_bits);
    return d;
}

void set_gl_attributes(const pixel_format &f) {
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
bool offered(int index, w32_window *w, bool *refused) {
    auto &known = the().display.format_offered;
    known.resize(pixel_formats().size(), -1);
    int &k = known[index - 1];
    if (k >= 0)
        return k == 1;
    const pixel_format &format = pixel_formats()[index - 1];
    creation_call call;
    SDL_Window *probe = nullptr;
    if (w && !w->native && !w->pixel_format) {
        if (create_native(w, &format)) {
            w->prepared_format = index;
            probe = w->native;
        }
    } else {
        set_gl_attributes(format);
        probe = SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    }
    const bool bad = call.refused("gdi", probe);
    if (probe && (bad || probe != (w ? w->native : nullptr))) {
        if (w && probe == w->native)
            destroy_native(w);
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

}  // namespace layer

// Returns the 1-based index of the offered format closest to the descriptor
// (double buffering first, then colour, alpha, depth and stencil sizes, with
// a shortfall weighing more than a surplus); 0 when the display offers none.
int WINAPI ChoosePixelFormat(HDC hdc, const PIXELFORMATDESCRIPTOR *pfd) {
    if (layer::injected_failure(__func__))
        return 0;
    if (!layer::window_of_dc(hdc) || !pfd)
        return SDL_SetError("gdi: ChoosePixelFormat needs a window's device context"), 0;
    layer::the().last_request = *pfd;
    if (!layer::video_ready())
        return 0;
    const auto &formats = layer::pixel_formats();
    std::vector<int> order(formats.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        return layer::format_distance(*pfd, formats[a]) < layer::format_distance(*pfd, formats[b]);
    });
    w32_window *w = layer::window_of_dc(hdc);
    for (int i : order) {
        if (layer::format_distance(*pfd, formats[i]) < 0)
            continue;
        bool refused = false;
        if (layer::offered(i + 1, w, &refused))
            return i + 1;
        if (refused)
            return 0;
    }
    return SDL_SetError("gdi: the display offers no OpenGL format for windows"), 0;
}

// Gives the window of the device context its pixel format, once: makes its
// native window (hidden) with that format's GL attributes. The descriptor is
// not read (the index decides), as on Win32.
BOOL WINAPI SetPixelFormat(HDC hdc, int format, const PIXELFORMATDESCRIPTOR *pfd) {
    (void)pfd;
    if (layer::injected_failure(__func__))
        return FALSE;
    w32_window *w = layer::window_of_dc(hdc);
    if (!w)
        return SDL_SetError("gdi: SetPixelFormat needs a window's device context"), FALSE;
    if (w->pixel_format)
        return SDL_SetError("gdi: the window already has pixel format %d", w->pixel_format), FALSE;
    const int count = static_cast<int>(layer::pixel_formats().size());
    if (format < 1 || format > count || !layer::video_ready() || !layer::offered(format))
        return SDL_SetError("gdi: pixel format %d is not offered", format), FALSE;
    if (!w->native || w->prepared_format != format) {
        const bool was_visible = w->visible;
        layer::destroy_native(w);  // a window shown without a format gets a new visual
        layer::creation_call call;
        if (!layer::create_native(w, &layer::pixel_formats()[format - 1]))
            return FALSE;
        if (call.refused("gdi", w->native)) {
            layer::destroy_native(w);
            return FALSE;
        }
        if (was_visible)
            SDL_ShowWindow(w->native);
    }
    w->pixel_format = format;
    return TRUE;
}

// Presents the back buffer of the window (SDL_GL_SwapWindow). Unlike Win32,
// the window's rendering context must be the current one.
BOOL WINAPI SwapBuffers(HDC hdc) {
    if (layer::injected_failure(__func__))
        return FALSE;
    w32_window *w = layer::window_of_dc(hdc);
    if (!w || !w->pixel_format || !w->native)
        return SDL_SetError("gdi: SwapBuffers needs a window with a pixel format"), FALSE;
    if (SDL_GL_GetCurrentWindow() != w->native)
        return SDL_SetError("gdi: SwapBuffers needs the window's context current"), FALSE;
    // Another client may have resized the window beyond what the renderer
    // can take; the driver reads the size again around the swap, so the
    // window goes back within bounds first.
    SDL_PumpEvents();
    int width = 0, height = 0;
    SDL_GetWindowSize(w->native, &width, &height);
    int kept_w = width, kept_h = height;
    layer::clamp_to_viewport(&kept_w, &kept_h);
    if (kept_w != width || kept_h != height)
        SDL_SetWindowSize(w->native, kept_w, kept_h);
    // Presenting an offscreen surface does nothing, and frames not flushed
    // pile up in the driver; Win32's SwapBuffers flushes too.
    glFlush();
    SDL_GL_SwapWindow(w->native);
    return TRUE;
}
