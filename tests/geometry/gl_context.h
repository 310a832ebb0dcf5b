// One real OpenGL context for the drawing tests: a GLX pbuffer on the display
// named by DISPLAY (the test command provides one, e.g. tests/support/with-xvfb),
// where the tests read back exactly what a draw call produced with feedback
// mode (tests/support/feedback.h).
#ifndef GEOMETRY_TESTS_GL_CONTEXT_H
#define GEOMETRY_TESTS_GL_CONTEXT_H

#include <gtest/gtest.h>

namespace gl_test {

// The window mapping the fixture sets up: a 200 x 200 viewport over the
// orthographic box [-20, 20] x [-20, 20] x [-50, 50].
constexpr double window_scale = 5.0;
constexpr double window_offset = 100.0;

// Each test starts with: identity modelview, the orthographic projection
// above, back faces culled (counter-clockwise fronts), lighting with light 0
// alone: white diffuse along +z, no ambient or specular light anywhere, so
// a vertex's lit colour is its diffuse material times max(0, n.z in eye space).
class context_test : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;
    void TearDown() override;
};

}  // namespace gl_test

#endif
