// Small readers of OpenGL state for the program's tests (pixels are read
// with tests/support/pixel_probe.h).
#ifndef SHAPESDEMO_TESTS_APP_GL_PROBE_H
#define SHAPESDEMO_TESTS_APP_GL_PROBE_H

#include <array>
#include <string>

#include <GL/gl.h>

namespace gl_probe {

using matrix = std::array<double, 16>;

matrix get_matrix(GLenum which);  // GL_PROJECTION_MATRIX or GL_MODELVIEW_MATRIX
matrix identity();
std::array<GLint, 4> viewport();

// The perspective matrix gluPerspective makes, computed here independently.
matrix perspective(double fovy_degrees, double aspect, double z_near, double z_far);

// True when every element differs by at most `tolerance`.
bool near(const matrix &a, const matrix &b, double tolerance = 1e-9);
std::string to_string(const matrix &m);

// Window position (top-left origin) of an object point under the current
// matrices and viewport.
bool project(double x, double y, double z, int window_height, int *wx, int *wy);

}  // namespace gl_probe

#endif  // SHAPESDEMO_TESTS_APP_GL_PROBE_H
