// The GLX pbuffer context of mesa_context.h. Kept apart from the test, as
// X11's headers define names (None, Bool) that GoogleTest's use.
#include "mesa_context.h"

#include <cstdlib>

#include <GL/gl.h>
#include <GL/glx.h>
#include <X11/Xlib.h>

namespace web_gl_mesa {

namespace {

struct glx_state {
    Display *display = nullptr;
    GLXPbuffer pbuffer = 0;
    GLXContext context = nullptr;
};

glx_state g_glx;

// Ends the context and its driver's threads before the process ends, so
// that LeakSanitizer's check at exit does not meet them half torn down.
void close_context() {
    if (!g_glx.display)
        return;
    glXMakeContextCurrent(g_glx.display, None, None, nullptr);
    if (g_glx.context)
        glXDestroyContext(g_glx.display, g_glx.context);
    if (g_glx.pbuffer)
        glXDestroyPbuffer(g_glx.display, g_glx.pbuffer);
    XCloseDisplay(g_glx.display);
    g_glx = glx_state{};
}

}  // namespace

std::string open_context() {
    if (g_glx.display)
        return "";
    g_glx.display = XOpenDisplay(nullptr);
    if (!g_glx.display)
        return "cannot open the display named by DISPLAY (run under tests/support/with-xvfb)";
    std::atexit(close_context);
    const int attributes[] = {GLX_DRAWABLE_TYPE,
                              GLX_PBUFFER_BIT,
                              GLX_RENDER_TYPE,
                              GLX_RGBA_BIT,
                              GLX_RED_SIZE,
                              8,
                              GLX_DEPTH_SIZE,
                              16,
                              None};
    int count = 0;
    GLXFBConfig *configs =
        glXChooseFBConfig(g_glx.display, DefaultScreen(g_glx.display), attributes, &count);
    if (!configs || count == 0)
        return "no GLX pbuffer configuration";
    // Feedback reads no pixels: the drawable's size does not matter.
    const int size[] = {GLX_PBUFFER_WIDTH, 64, GLX_PBUFFER_HEIGHT, 64, None};
    g_glx.pbuffer = glXCreatePbuffer(g_glx.display, configs[0], size);
    g_glx.context = glXCreateNewContext(g_glx.display, configs[0], GLX_RGBA_TYPE, nullptr, True);
    XFree(configs);
    if (!g_glx.pbuffer || !g_glx.context ||
        !glXMakeContextCurrent(g_glx.display, g_glx.pbuffer, g_glx.pbuffer, g_glx.context))
        return "cannot make a GLX pbuffer context current";
    return "";
}

}  // namespace web_gl_mesa
