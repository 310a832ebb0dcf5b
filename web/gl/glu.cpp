// glu.cpp: GLU's transforms on the OpenGL subset, each formed in double and
// multiplied onto the current matrix.
#include <cmath>

#include <GL/glu.h>

extern "C" {

// Leaves the matrix as it is for a zero depth range, field of view or
// aspect ratio, as GLU does.
void APIENTRY gluPerspective(GLdouble fovy, GLdouble aspect, GLdouble zNear, GLdouble zFar) {
    const double radians = fovy / 2 * M_PI / 180;
    const double depth = zFar - zNear;
    const double sine = std::sin(radians);
    if (depth == 0 || sine == 0 || aspect == 0)
        return;
    const double cotangent = std::cos(radians) / sine;
    // clang-format off
    const GLdouble m[16] = {cotangent / aspect, 0, 0, 0, 0, cotangent, 0, 0,
                            0, 0, -(zFar + zNear) / depth, -1,
                            0, 0, -2 * zNear * zFar / depth, 0};
    // clang-format on
    glMultMatrixd(m);
}

void APIENTRY gluLookAt(GLdouble eyeX, GLdouble eyeY, GLdouble eyeZ, GLdouble centerX,
                        GLdouble centerY, GLdouble centerZ, GLdouble upX, GLdouble upY,
                        GLdouble upZ) {
    auto normalize = [](double v[3]) {
        const double l = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
        if (l != 0)
            for (int k = 0; k < 3; ++k)
                v[k] /= l;
    };
    auto cross = [](const double a[3], const double b[3], double out[3]) {
        out[0] = a[1] * b[2] - a[2] * b[1];
        out[1] = a[2] * b[0] - a[0] * b[2];
        out[2] = a[0] * b[1] - a[1] * b[0];
    };
    double forward[3] = {centerX - eyeX, centerY - eyeY, centerZ - eyeZ};
    const double up_in[3] = {upX, upY, upZ};
    normalize(forward);
    double side[3];
    cross(forward, up_in, side);
    normalize(side);
    double up[3];
    cross(side, forward, up);
    // Rows side, up and -forward, then the eye moved to the origin.
    // clang-format off
    const GLdouble m[16] = {side[0], up[0], -forward[0], 0, side[1], up[1], -forward[1], 0,
                            side[2], up[2], -forward[2], 0, 0,       0,     0,           1};
    // clang-format on
    glMultMatrixd(m);
    // clang-format off
    const GLdouble t[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -eyeX, -eyeY, -eyeZ, 1};
    // clang-format on
    glMultMatrixd(t);
}

void APIENTRY gluOrtho2D(GLdouble left, GLdouble right, GLdouble bottom, GLdouble top) {
    glOrtho(left, right, bottom, top, -1, 1);
}

}  // extern "C"
