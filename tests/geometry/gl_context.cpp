/*
 * Opens one GLX context and returns its drawing state to a fixed start before each test.
 * SetUpTestSuite makes the attempt and keeps the outcome, a context or a failure message, in one
 * shared static. SetUp asserts on that message first, so a failed opening stops the test body from
 * running.
 */
#include "gl_context.h"

#include <cstdio>
#include <string>

#include <GL/gl.h>
#include <GL/glx.h>
#include <X11/Xlib.h>

namespace gl_test {

namespace {

struct glx_state {
    Display *display = nullptr;
    GLXPbuffer pbuffer = 0;
    GLXContext context = nullptr;
    std::string failure;
};

glx_state &state() {
    static glx_state s;
    return s;
}

std::string open_context(glx_state &s) {
    s.display = XOpenDisplay(nullptr);
    if (!s.display)
        return "glx: cannot open the display named by DISPLAY (run under tests/support/with-xvfb)";
    const int attributes[] = {GLX_DRAWABLE_TYPE,
                              GLX_PBUFFER_BIT,
                              GLX_RENDER_TYPE,
                              GLX_RGBA_BIT,
                              GLX_RED_SIZE,
                              8,
                              GLX_GREEN_SIZE,
                              8,
                              GLX_BLUE_SIZE,
                              8,
                              GLX_DEPTH_SIZE,
                              16,
                              None};
    int count = 0;
    GLXFBConfig *configs =
        glXChooseFBConfig(s.display, DefaultScreen(s.display), attributes, &count);
    if (!configs || count == 0)
        return "glx: no pbuffer configuration with RGB 8 8 8 and depth 16";
    const int pbuffer_attributes[] = {GLX_PBUFFER_WIDTH, 200, GLX_PBUFFER_HEIGHT, 200, None};
    // The 200 x 200 pixels match the viewport that SetUp sets.
    s.pbuffer = glXCreatePbuffer(s.display, configs[0], pbuffer_attributes);
    s.context = glXCreateNewContext(s.display, configs[0], GLX_RGBA_TYPE, nullptr, True);
    // Frees only the array. The pbuffer and the context both come from its first entry, which
    // keeps them compatible when made current together.
    XFree(configs);
    if (!s.pbuffer || !s.context)
        return "glx: cannot create the pbuffer or the context";
    if (!glXMakeContextCurrent(s.display, s.pbuffer, s.pbuffer, s.context))
        return "glx: cannot make the context current";
    std::printf("[ GL ] renderer: %s, version %s\n",
                reinterpret_cast<const char *>(glGetString(GL_RENDERER)),
                reinterpret_cast<const char *>(glGetString(GL_VERSION)));
    return "";
}

void set_light(GLenum which, float r, float g, float b, float a) {
    const GLfloat v[] = {r, g, b, a};
    glLightfv(GL_LIGHT0, which, v);
}

}  // namespace

void context_test::SetUpTestSuite() {
    glx_state &s = state();
    // Either outcome blocks a second attempt, so later suites in the process reuse the context or
    // report the same failure.
    if (!s.context && s.failure.empty())
        s.failure = open_context(s);
}

void context_test::TearDownTestSuite() {}

void context_test::SetUp() {
    ASSERT_EQ(state().failure, "");
    glViewport(0, 0, 200, 200);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // 40 units span 200 pixels, hence scale 5 and offset 100: x = 3 lands at 115.
    glOrtho(-20, 20, -20, 20, -50, 50);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CCW);
    glShadeModel(GL_SMOOTH);
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    // GL's default scene ambient is not black and would add to every lit colour.
    const GLfloat none[] = {0, 0, 0, 1};
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, none);
    set_light(GL_AMBIENT, 0, 0, 0, 1);
    set_light(GL_DIFFUSE, 1, 1, 1, 1);
    set_light(GL_SPECULAR, 0, 0, 0, 1);
    // A w of 0 makes the light directional. GL transforms the position by the current modelview
    // matrix, so the identity must already be loaded.
    set_light(GL_POSITION, 0, 0, 1, 0);
    // Drains earlier errors so that TearDown reports only those raised by the test itself.
    while (glGetError() != GL_NO_ERROR) {
    }
}

void context_test::TearDown() { EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR)); }

}  // namespace gl_test
