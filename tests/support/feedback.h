// Feedback mode: the exact primitives, window coordinates, lit colours and
// texture coordinates that OpenGL makes of a drawing, after culling, read
// from the context current on the calling thread.
#ifndef SHAPESDEMO_TESTS_SUPPORT_FEEDBACK_H
#define SHAPESDEMO_TESTS_SUPPORT_FEEDBACK_H

#include <cstddef>
#include <functional>
#include <vector>

#include <GL/gl.h>
#include <gtest/gtest.h>

namespace gl_feedback {

// The feedback buffer that `draw` fills in `type` (GL_3D_COLOR,
// GL_3D_COLOR_TEXTURE, ...), as OpenGL wrote it. A buffer too small for the
// drawing fails the test and gives an empty result.
inline std::vector<GLfloat> capture(GLenum type, const std::function<void()> &draw) {
    std::vector<GLfloat> buffer(1 << 20);
    glFeedbackBuffer(static_cast<GLsizei>(buffer.size()), type, buffer.data());
    glRenderMode(GL_FEEDBACK);
    draw();
    const GLint used = glRenderMode(GL_RENDER);
    EXPECT_GE(used, 0) << "feedback buffer overflowed";
    buffer.resize(used > 0 ? static_cast<size_t>(used) : 0);
    return buffer;
}

// A vertex as feedback returns it with GL_3D_COLOR_TEXTURE: window
// coordinates, the lit colour and the texture coordinate.
struct vertex {
    float x, y, z;
    float r, g, b, a;
    float s, t;
};

struct primitive {
    enum kind_t { polygon, line, point } kind;
    std::vector<vertex> v;
};

// The primitives that `draw` produces, in the order OpenGL made them.
inline std::vector<primitive> primitives(const std::function<void()> &draw) {
    const std::vector<GLfloat> buffer = capture(GL_3D_COLOR_TEXTURE, draw);
    const size_t n = buffer.size();
    // x y z, r g b a, s t r q: the last two texture coordinates go unread.
    constexpr size_t vertex_size = 11;
    std::vector<primitive> out;
    const auto read_vertices = [&](size_t &at, size_t count, primitive::kind_t kind) {
        primitive p{kind, {}};
        for (size_t k = 0; k < count && at + vertex_size <= n; ++k, at += vertex_size) {
            const GLfloat *f = &buffer[at];
            p.v.push_back({f[0], f[1], f[2], f[3], f[4], f[5], f[6], f[7], f[8]});
        }
        out.push_back(p);
    };
    for (size_t at = 0; at < n;) {
        const int token = static_cast<int>(buffer[at++]);
        switch (token) {
            case GL_POLYGON_TOKEN: {
                const size_t count = at < n ? static_cast<size_t>(buffer[at++]) : 0;
                read_vertices(at, count, primitive::polygon);
                break;
            }
            case GL_LINE_TOKEN:
            case GL_LINE_RESET_TOKEN:
                read_vertices(at, 2, primitive::line);
                break;
            case GL_POINT_TOKEN:
                read_vertices(at, 1, primitive::point);
                break;
            case GL_PASS_THROUGH_TOKEN:
                ++at;
                break;
            default:
                ADD_FAILURE() << "unexpected feedback token " << token;
                return out;
        }
    }
    return out;
}

}  // namespace gl_feedback

#endif  // SHAPESDEMO_TESTS_SUPPORT_FEEDBACK_H
