// wgl.cpp: OpenGL rendering contexts.
//
// Provides:
//   [x] wglCreateContext on the window's own visual (no SDL_GL_CONTEXT_*
//       attribute is set), leaving the current context as it was
//   [x] wglMakeCurrent (make current; with a null context, release); the
//       window is then kept within the context's largest viewport
//   [x] an X protocol error while a context is made or made current fails
//       the call
//   [x] wglDeleteContext
// Not provided: shared display lists (wglShareLists), wglGetProcAddress,
// wglGetCurrentContext / DC, layer planes, more than one thread.
#include "core.h"

// Creates a context for the device context's window, which needs a pixel
// format. SDL_GL_CreateContext makes the new context current; this restores
// whatever was current before, as Win32 leaves it.
HGLRC WINAPI wglCreateContext(HDC hdc) {
    if (layer::injected_failure(__func__))
        return nullptr;
    w32_window *w = layer::window_of_dc(hdc);
    if (!w || !w->pixel_format || !w->native)
        return SDL_SetError("wgl: the device context has no pixel format"), nullptr;
    SDL_Window *old_window = SDL_GL_GetCurrentWindow();
    SDL_GLContext old_context = SDL_GL_GetCurrentContext();
    layer::creation_call call;
    SDL_GLContext context = SDL_GL_CreateContext(w->native);
    if (!context)
        return layer::set_error_with_reason("wgl: cannot create a context"), nullptr;
    SDL_GL_MakeCurrent(old_context ? old_window : nullptr, old_context);
    if (call.refused("wgl", w->native)) {
        SDL_GL_DeleteContext(context);
        return nullptr;
    }
    auto rc = std::make_unique<w32_glrc>();
    rc->magic = layer::glrc_magic;
    rc->context = context;
    rc->pixel_format = w->pixel_format;
    HGLRC handle = rc.get();
    layer::the().glrcs.push_back(std::move(rc));
    return handle;
}

// Makes the context current on the device context's window, which must have
// the context's pixel format; with a null context, releases the current one
// (the device context is then ignored) and succeeds.
BOOL WINAPI wglMakeCurrent(HDC hdc, HGLRC hglrc) {
    if (layer::injected_failure(__func__))
        return FALSE;
    if (!hglrc) {
        if (layer::video_started())
            SDL_GL_MakeCurrent(nullptr, nullptr);
        return TRUE;
    }
    w32_glrc *rc = layer::glrc_of(hglrc);
    w32_window *w = layer::window_of_dc(hdc);
    if (!rc || !w || !w->native)
        return SDL_SetError("wgl: wglMakeCurrent needs a live device and rendering context"), FALSE;
    if (w->pixel_format != rc->pixel_format)
        return SDL_SetError("wgl: the window's pixel format is not the context's"), FALSE;
    layer::creation_call call;
    if (SDL_GL_MakeCurrent(w->native, rc->context) != 0)
        return layer::set_error_with_reason("wgl: cannot make the context current"), FALSE;
    if (call.refused("wgl", w->native)) {
        SDL_GL_MakeCurrent(nullptr, nullptr);
        return FALSE;
    }
    layer::keep_within_viewport(w);
    return TRUE;
}

// Deletes a context; one that is current stops being current first.
BOOL WINAPI wglDeleteContext(HGLRC hglrc) {
    if (layer::injected_failure(__func__))
        return FALSE;
    w32_glrc *rc = layer::glrc_of(hglrc);
    if (!rc)
        return SDL_SetError("wgl: wglDeleteContext of an invalid context"), FALSE;
    if (SDL_GL_GetCurrentContext() == rc->context)
        SDL_GL_MakeCurrent(nullptr, nullptr);
    SDL_GL_DeleteContext(rc->context);
    layer::erase_record(layer::the().glrcs, rc);
    return TRUE;
}
