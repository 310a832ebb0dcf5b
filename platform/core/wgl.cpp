// wgl.cpp: OpenGL rendering contexts.
//
// Provides:
//   [x] wglCreateContext on a window with a pixel format, leaving the current
//       context as it was
//   [x] wglMakeCurrent (make current on a window of the context's pixel
//       format; with a null context, release)
//   [x] wglDeleteContext; a context that is current stops being current
// Not provided: shared display lists (wglShareLists), wglGetProcAddress,
// wglGetCurrentContext / DC, layer planes, more than one thread.
#include "backend.h"
#include "core.h"

// Creates a context for the device context's window, which needs a pixel
// format. The current context stays as it was, as Win32 leaves it.
HGLRC WINAPI wglCreateContext(HDC hdc) {
    if (core::injected_failure(__func__))
        return nullptr;
    w32_window *w = core::window_of_dc(hdc);
    if (!w || !w->pixel_format || !w->native)
        return core::fail("wgl: the device context has no pixel format"), nullptr;
    void *context = backend::create_context(w);
    if (!context)
        return nullptr;
    auto rc = std::make_unique<w32_glrc>();
    rc->magic = core::glrc_magic;
    rc->context = context;
    rc->pixel_format = w->pixel_format;
    HGLRC handle = rc.get();
    core::the().glrcs.push_back(std::move(rc));
    return handle;
}

// Makes the context current on the device context's window, which must have
// the context's pixel format; with a null context, releases the current one
// (the device context is then ignored) and succeeds.
BOOL WINAPI wglMakeCurrent(HDC hdc, HGLRC hglrc) {
    if (core::injected_failure(__func__))
        return FALSE;
    if (!hglrc) {
        if (backend::started())
            backend::make_current(nullptr, nullptr);
        return TRUE;
    }
    w32_glrc *rc = core::glrc_of(hglrc);
    w32_window *w = core::window_of_dc(hdc);
    if (!rc || !w || !w->native)
        return core::fail("wgl: wglMakeCurrent needs a live device and rendering context"), FALSE;
    if (w->pixel_format != rc->pixel_format)
        return core::fail("wgl: the window's pixel format is not the context's"), FALSE;
    return backend::make_current(w, rc->context) ? TRUE : FALSE;
}

// Deletes a context; one that is current stops being current first.
BOOL WINAPI wglDeleteContext(HGLRC hglrc) {
    if (core::injected_failure(__func__))
        return FALSE;
    w32_glrc *rc = core::glrc_of(hglrc);
    if (!rc)
        return core::fail("wgl: wglDeleteContext of an invalid context"), FALSE;
    backend::delete_context(rc->context);
    core::erase_record(core::the().glrcs, rc);
    return TRUE;
}
