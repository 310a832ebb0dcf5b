/*
 * Reads the current OpenGL matrices and viewport, and does plain arithmetic on 16-element
 * column-major arrays. The readers and project need a current context, while the other functions
 * touch no GL state. Because project fetches both matrices and the viewport anew on each call, it
 * follows whatever is set at that moment.
 */
#include "gl_probe.h"

#include <cmath>
#include <sstream>

#include <GL/glu.h>

namespace gl_probe {

matrix get_matrix(GLenum which) {
    matrix m{};
    glGetDoublev(which, m.data());
    return m;
}

matrix identity() { return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}; }

std::array<GLint, 4> viewport() {
    std::array<GLint, 4> v{};
    glGetIntegerv(GL_VIEWPORT, v.data());
    return v;
}

matrix perspective(double fovy_degrees, double aspect, double z_near, double z_far) {
    // Dividing by 360 both halves the angle and turns it into radians: 90 degrees gives tan(45
    // degrees) = 1, so f is 1.
    const double f = 1.0 / std::tan(fovy_degrees * M_PI / 360.0);
    matrix m{};
    m[0] = f / aspect;
    m[5] = f;
    m[10] = (z_far + z_near) / (z_near - z_far);
    m[11] = -1;
    m[14] = 2 * z_far * z_near / (z_near - z_far);
    return m;
}

bool near(const matrix &a, const matrix &b, double tolerance) {
    for (size_t i = 0; i < a.size(); ++i) {
        if (std::fabs(a[i] - b[i]) > tolerance)
            return false;
    }
    return true;
}

std::string to_string(const matrix &m) {
    std::ostringstream out;
    for (size_t i = 0; i < m.size(); ++i)
        out << (i ? (i % 4 ? " " : " | ") : "") << m[i];
    return out.str();
}

// On failure wx and wy keep their old values. GL counts y from the bottom, so with a height of 480
// a rounded sy of 0 becomes row 479.
bool project(double x, double y, double z, int window_height, int *wx, int *wy) {
    const matrix mv = get_matrix(GL_MODELVIEW_MATRIX);
    const matrix pr = get_matrix(GL_PROJECTION_MATRIX);
    const auto vp = viewport();
    double sx, sy, sz;
    if (!gluProject(x, y, z, mv.data(), pr.data(), vp.data(), &sx, &sy, &sz))
        return false;
    *wx = static_cast<int>(std::lround(sx));
    *wy = window_height - 1 - static_cast<int>(std::lround(sy));
    return true;
}

}  // namespace gl_probe
