// Immediate-mode pieces shared by both shape families' Draw and DrawWire.
// Internal to the library.
#ifndef SHAPESDEMO_GEOMETRY_GL_DRAW_H
#define SHAPESDEMO_GEOMETRY_GL_DRAW_H

#include "ko3d.h"

namespace kogl::detail {

// glPushMatrix, then translate by position and rotate by angle about x, y, z.
void push_placement(const ko3d::vector3d<float> &position, const ko3d::angle3d<float> &angle);

// glNormal3fv, glTexCoord2fv, glVertex3fv of one record, in that order.
void send_record(const ko3d::body<float> &record);

}  // namespace kogl::detail

#endif  // SHAPESDEMO_GEOMETRY_GL_DRAW_H
