/* glu.h: the GLU calls of the browser build, on the OpenGL subset of
 * web/gl/: the perspective and look-at transforms and the 2D orthographic
 * projection, each multiplied onto the current matrix as GLU does. */
#ifndef SHAPESDEMO_WEB_GLU_H
#define SHAPESDEMO_WEB_GLU_H

#include <GL/gl.h>

#ifdef __cplusplus
extern "C" {
#endif

void APIENTRY gluPerspective(GLdouble fovy, GLdouble aspect, GLdouble zNear, GLdouble zFar);
void APIENTRY gluLookAt(GLdouble eyeX, GLdouble eyeY, GLdouble eyeZ, GLdouble centerX,
                        GLdouble centerY, GLdouble centerZ, GLdouble upX, GLdouble upY,
                        GLdouble upZ);
void APIENTRY gluOrtho2D(GLdouble left, GLdouble right, GLdouble bottom, GLdouble top);

#ifdef __cplusplus
}
#endif

#endif /* SHAPESDEMO_WEB_GLU_H */
