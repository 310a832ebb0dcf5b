// gl.cpp: the browser backend's pixel formats, contexts and presenting.
//
// Provides:
//   [x] two formats, RGBA and double-buffered, with and without a depth
//       buffer (a WebGL drawing buffer has one or none)
//   [x] contexts: a WebGL 2 context on the canvas, through the OpenGL subset
//   [x] the swap: presents by yielding to the browser until its next
//       animation frame; the loop resumes from there (Asyncify)
// Not provided: sharing between contexts.
#include <emscripten.h>

#include "browser.h"
#include "context.h"

// Hands the frame to the page (its onFrame hook) and sleeps until the
// browser's next animation frame; defined in page.js.
extern "C" void web_present_and_wait(unsigned frame);

const std::vector<core::pixel_format> &backend::pixel_formats() {
    static const std::vector<core::pixel_format> formats = {{true, 32, 24, 0}, {true, 32, 0, 0}};
    return formats;
}

bool backend::format_offered(int, w32_window *, bool *refused) {
    if (refused)
        *refused = false;
    return true;
}

bool backend::set_pixel_format(w32_window *w, int format) {
    (void)format;
    return w->native || create_window(w, format);
}

void *backend::create_context(w32_window *w) {
    const bool depth = pixel_formats()[w->pixel_format - 1].depth_bits > 0;
    // Made, not made current: the current context stays as it was.
    webgl::context *gl = webgl::create_context(browser::kCanvas, depth);
    if (!gl)
        return core::fail("wgl: the browser gives no WebGL 2 context"), nullptr;
    return gl;
}

bool backend::make_current(w32_window *, void *context) {
    webgl::make_current(static_cast<webgl::context *>(context));
    return true;
}

void backend::delete_context(void *context) {
    webgl::destroy_context(static_cast<webgl::context *>(context));
}

bool backend::swap(w32_window *) {
    static unsigned frames = 0;
    web_present_and_wait(++frames);
    return true;
}
