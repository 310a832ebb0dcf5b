// wgl.cpp: pixel formats, rendering contexts and presenting.
//
// Provides:
//   [x] ChoosePixelFormat / SetPixelFormat: format 1, RGBA, double-buffered,
//       with a depth buffer when one is asked for
//   [x] wglCreateContext / wglMakeCurrent / wglDeleteContext: a WebGL 2
//       context on the window's canvas, through the OpenGL subset
//   [x] SwapBuffers: presents by yielding to the browser until its next
//       animation frame; the loop resumes from there (Asyncify)
// Not provided: more than one pixel format, sharing between contexts.
#include <emscripten.h>

#include "context.h"
#include "browser.h"

// Hands the frame to the page (its onFrame hook) and sleeps until the
// browser's next animation frame; defined in page.js.
extern "C" void web_present_and_wait(unsigned frame);

int WINAPI ChoosePixelFormat(HDC dc, const PIXELFORMATDESCRIPTOR *pfd) {
    if (!dc || !pfd || pfd->nSize != sizeof(PIXELFORMATDESCRIPTOR))
        return 0;
    if (!(pfd->dwFlags & PFD_SUPPORT_OPENGL) || pfd->iPixelType != PFD_TYPE_RGBA)
        return 0;
    return 1;
}

BOOL WINAPI SetPixelFormat(HDC dc, int format, const PIXELFORMATDESCRIPTOR *pfd) {
    if (!dc || format != 1 || dc->pixel_format != 0)
        return FALSE;
    dc->pixel_format = format;
    dc->depth = pfd ? pfd->cDepthBits > 0 : true;
    return TRUE;
}

HGLRC WINAPI wglCreateContext(HDC dc) {
    if (!dc || dc->pixel_format == 0)
        return nullptr;
    webgl::context *gl = webgl::create_context(layer::kCanvas, dc->depth);
    if (!gl)
        return nullptr;
    return new w32_glrc{gl, dc};
}

BOOL WINAPI wglMakeCurrent(HDC dc, HGLRC rc) {
    if (!rc) {
        webgl::make_current(nullptr);
        return TRUE;
    }
    if (!dc || rc->dc != dc)
        return FALSE;
    webgl::make_current(rc->gl);
    return TRUE;
}

BOOL WINAPI wglDeleteContext(HGLRC rc) {
    if (!rc)
        return FALSE;
    webgl::destroy_context(rc->gl);
    delete rc;
    return TRUE;
}

BOOL WINAPI SwapBuffers(HDC dc) {
    static unsigned frames = 0;
    if (!dc || dc->pixel_format == 0)
        return FALSE;
    web_present_and_wait(++frames);
    return TRUE;
}
