/*
 * Hands placements and vertex records to immediate-mode OpenGL.
 */
#include "gl_draw.h"

#include <GL/gl.h>

namespace kogl::detail {

void push_placement(const ko3d::vector3d<float> &position, const ko3d::angle3d<float> &angle) {
    // The caller must pop this matrix.
    glPushMatrix();
    glTranslatef(position.x, position.y, position.z);
    // Calls multiply on the right, so vertices turn about z first, x last.
    glRotatef(angle[0], 1.0f, 0.0f, 0.0f);
    glRotatef(angle[1], 0.0f, 1.0f, 0.0f);
    glRotatef(angle[2], 0.0f, 0.0f, 1.0f);
}

void send_record(const ko3d::body<float> &record) {
    glNormal3fv(record.normal.Get());
    glTexCoord2fv(record.map.Get());
    // Last, because it latches the current normal and texture coordinate.
    glVertex3fv(record.vertex.Get());
}

}  // namespace kogl::detail
