// The GLX pbuffer context of mesa_context.h. Kept apart from the test, as
// X11's headers define names (None, Bool) that GoogleTest's use.
#include "mesa_context.h"

#include <GL/gl.h>
#include <GL/glx.h>
#include <X11/Xlib.h>

namespace web_gl_mesa {

std::string open_context() {
    Display *display = XOpenDisplay(nullptr);
    if (!display)
        return "cannot open the display named by DISPLAY (run under tests/support/with-xvfb)";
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
    GLXFBConfig *configs = glXChooseFBConfig(display, DefaultScreen(display), attributes, &count);
    if (!configs || count == 0)
        return "no GLX pbuffer configuration";
    // Feedback reads no pixels: the drawable's size does not matter.
    const int size[] = {GLX_PBUFFER_WIDTH, 64, GLX_PBUFFER_HEIGHT, 64, None};
    const GLXPbuffer pbuffer = glXCreatePbuffer(display, configs[0], size);
    const GLXContext context =
        glXCreateNewContext(display, configs[0], GLX_RGBA_TYPE, nullptr, True);
    XFree(configs);
    if (!pbuffer || !context || !glXMakeContextCurrent(display, pbuffer, pbuffer, context))
        return "cannot make a GLX pbuffer context current";
    return "";
}

}  // namespace web_gl_mesa
