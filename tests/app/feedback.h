// Feedback-mode capture: the exact primitives, window coordinates and lit
// colours that OpenGL makes of a drawing, after culling.
#ifndef SHAPESDEMO_TESTS_APP_FEEDBACK_H
#define SHAPESDEMO_TESTS_APP_FEEDBACK_H

#include <vector>

#include <GL/gl.h>

template <typename Draw>
std::vector<GLfloat> capture_feedback(Draw draw) {
    std::vector<GLfloat> buffer(1 << 20);
    glFeedbackBuffer(static_cast<GLsizei>(buffer.size()), GL_3D_COLOR, buffer.data());
    glRenderMode(GL_FEEDBACK);
    draw();
    const GLint used = glRenderMode(GL_RENDER);
    buffer.resize(used > 0 ? static_cast<size_t>(used) : 0);
    return buffer;
}

#endif  // SHAPESDEMO_TESTS_APP_FEEDBACK_H
