#include "gl_probe.h"

#include <cmath>
#include <cstdio>
#include <sstream>
#include <vector>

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

rgb read_back_pixel(int x, int y, int window_height) {
    GLubyte p[4] = {0, 0, 0, 0};
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, window_height - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
    return {p[0], p[1], p[2]};
}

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

void save_back_buffer(const std::string &path, int width, int height) {
    std::vector<GLubyte> pixels(static_cast<size_t>(width) * height * 3);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    FILE *f = std::fopen(path.c_str(), "wb");
    if (!f)
        return;
    std::fprintf(f, "P6\n%d %d\n255\n", width, height);
    for (int row = height - 1; row >= 0; --row) {
        std::fwrite(&pixels[static_cast<size_t>(row) * width * 3], 1,
                    static_cast<size_t>(width) * 3, f);
    }
    std::fclose(f);
}

}  // namespace gl_probe
