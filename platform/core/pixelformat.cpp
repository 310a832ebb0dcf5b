// pixelformat.cpp: pixel formats of windows, and presenting.
//
// Provides:
//   [x] ChoosePixelFormat: of the formats the backend names, the offered one
//       closest to the descriptor
//   [x] SetPixelFormat: once per window, kept with the window (not with its
//       device context, which a window gets anew after ReleaseDC); the
//       backend gives the native window that format
//   [x] SwapBuffers of a window with a pixel format
// Not provided: DescribePixelFormat, colour-index, overlay, accumulation and
// auxiliary buffers, formats for bitmaps or GDI drawing.
#include <algorithm>
#include <numeric>

#include "backend.h"
#include "core.h"

namespace core {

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

}  // namespace core

// Returns the 1-based index of the offered format closest to the descriptor
// (double buffering first, then colour, alpha, depth and stencil sizes, with
// a shortfall weighing more than a surplus); 0 when the display offers none.
int WINAPI ChoosePixelFormat(HDC hdc, const PIXELFORMATDESCRIPTOR *pfd) {
    if (core::injected_failure(__func__))
        return 0;
    if (!core::window_of_dc(hdc) || !pfd)
        return core::fail("gdi: ChoosePixelFormat needs a window's device context"), 0;
    core::the().last_request = *pfd;
    if (!backend::start())
        return 0;
    const auto &formats = backend::pixel_formats();
    std::vector<int> order(formats.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        return core::format_distance(*pfd, formats[a]) < core::format_distance(*pfd, formats[b]);
    });
    w32_window *w = core::window_of_dc(hdc);
    for (int i : order) {
        if (core::format_distance(*pfd, formats[i]) < 0)
            continue;
        bool refused = false;
        if (backend::format_offered(i + 1, w, &refused))
            return i + 1;
        if (refused)
            return 0;
    }
    return core::fail("gdi: the display offers no OpenGL format for windows"), 0;
}

// Gives the window of the device context its pixel format, once: the
// backend makes its native window (hidden) with that format. The descriptor
// is not read (the index decides), as on Win32.
BOOL WINAPI SetPixelFormat(HDC hdc, int format, const PIXELFORMATDESCRIPTOR *pfd) {
    (void)pfd;
    if (core::injected_failure(__func__))
        return FALSE;
    w32_window *w = core::window_of_dc(hdc);
    if (!w)
        return core::fail("gdi: SetPixelFormat needs a window's device context"), FALSE;
    if (w->pixel_format)
        return core::fail("gdi: the window already has pixel format %d", w->pixel_format), FALSE;
    const int count = static_cast<int>(backend::pixel_formats().size());
    bool refused = false;
    if (format < 1 || format > count || !backend::start() ||
        !backend::format_offered(format, nullptr, &refused))
        return refused ? FALSE
                       : (core::fail("gdi: pixel format %d is not offered", format), FALSE);
    if (!backend::set_pixel_format(w, format))
        return FALSE;
    w->pixel_format = format;
    return TRUE;
}

// Presents the back buffer of the window. Unlike Win32, the window's
// rendering context must be the current one.
BOOL WINAPI SwapBuffers(HDC hdc) {
    if (core::injected_failure(__func__))
        return FALSE;
    w32_window *w = core::window_of_dc(hdc);
    if (!w || !w->pixel_format || !w->native)
        return core::fail("gdi: SwapBuffers needs a window with a pixel format"), FALSE;
    return backend::swap(w) ? TRUE : FALSE;
}
