/* gl.h: the OpenGL 1.1 subset of the browser build, implemented in web/gl/
 * on WebGL 2. It declares exactly the calls the program, its geometry
 * library and the browser tests make, with their OpenGL 1.1 names, values
 * and meaning; a call that is not declared here does not compile, and an
 * argument the subset does not implement aborts a debug build (release
 * builds record GL_INVALID_ENUM instead).
 *
 * Provided:
 *   [x] immediate mode: glBegin/glEnd of GL_TRIANGLES, GL_LINES, GL_QUADS;
 *       glVertex, glNormal, glTexCoord, glColor; glMaterial between vertices
 *   [x] the modelview and projection stacks and their transforms
 *   [x] glEnable/glDisable of depth test, lighting, light 0, face culling,
 *       blending, 2D texturing; glPushAttrib/glPopAttrib of GL_ENABLE_BIT
 *   [x] one light (GL_LIGHT0), lit per vertex as OpenGL 1.1 defines it
 *   [x] clear, viewport, depth function, cull face, blend function, hints
 *   [x] 2D textures of unsigned bytes, glReadPixels, glGetError
 * Not provided: display lists, vertex arrays, more lights, fog, stencil,
 * GL_FLAT shading, texture environments other than GL_MODULATE. */
#ifndef SHAPESDEMO_WEB_GL_H
#define SHAPESDEMO_WEB_GL_H

#ifndef APIENTRY
#define APIENTRY
#endif

#ifdef __cplusplus
extern "C" {
#endif

typedef unsigned int GLenum;
typedef unsigned char GLboolean;
typedef unsigned int GLbitfield;
typedef void GLvoid;
typedef int GLint;
typedef unsigned char GLubyte;
typedef unsigned int GLuint;
typedef int GLsizei;
typedef float GLfloat;
typedef float GLclampf;
typedef double GLdouble;
typedef double GLclampd;

#define GL_FALSE 0
#define GL_TRUE 1

/* Primitives */
#define GL_POINTS 0x0000
#define GL_LINES 0x0001
#define GL_LINE_LOOP 0x0002
#define GL_LINE_STRIP 0x0003
#define GL_TRIANGLES 0x0004
#define GL_TRIANGLE_STRIP 0x0005
#define GL_TRIANGLE_FAN 0x0006
#define GL_QUADS 0x0007

/* Errors */
#define GL_NO_ERROR 0
#define GL_INVALID_ENUM 0x0500
#define GL_INVALID_VALUE 0x0501
#define GL_INVALID_OPERATION 0x0502
#define GL_STACK_OVERFLOW 0x0503
#define GL_STACK_UNDERFLOW 0x0504
#define GL_OUT_OF_MEMORY 0x0505

/* Faces */
#define GL_FRONT 0x0404
#define GL_BACK 0x0405
#define GL_FRONT_AND_BACK 0x0408

/* Capabilities */
#define GL_CULL_FACE 0x0B44
#define GL_LIGHTING 0x0B50
#define GL_DEPTH_TEST 0x0B71
#define GL_NORMALIZE 0x0BA1
#define GL_BLEND 0x0BE2
#define GL_TEXTURE_2D 0x0DE1
#define GL_LIGHT0 0x4000

/* Depth and blend functions */
#define GL_NEVER 0x0200
#define GL_LESS 0x0201
#define GL_EQUAL 0x0202
#define GL_LEQUAL 0x0203
#define GL_GREATER 0x0204
#define GL_NOTEQUAL 0x0205
#define GL_GEQUAL 0x0206
#define GL_ALWAYS 0x0207
#define GL_ZERO 0
#define GL_ONE 1
#define GL_SRC_COLOR 0x0300
#define GL_ONE_MINUS_SRC_COLOR 0x0301
#define GL_SRC_ALPHA 0x0302
#define GL_ONE_MINUS_SRC_ALPHA 0x0303
#define GL_DST_ALPHA 0x0304
#define GL_ONE_MINUS_DST_ALPHA 0x0305
#define GL_DST_COLOR 0x0306
#define GL_ONE_MINUS_DST_COLOR 0x0307
#define GL_SRC_ALPHA_SATURATE 0x0308

/* Lighting */
#define GL_AMBIENT 0x1200
#define GL_DIFFUSE 0x1201
#define GL_SPECULAR 0x1202
#define GL_POSITION 0x1203
#define GL_EMISSION 0x1600
#define GL_SHININESS 0x1601
#define GL_AMBIENT_AND_DIFFUSE 0x1602

/* Shading and hints */
#define GL_FLAT 0x1D00
#define GL_SMOOTH 0x1D01
#define GL_PERSPECTIVE_CORRECTION_HINT 0x0C50
#define GL_DONT_CARE 0x1100
#define GL_FASTEST 0x1101
#define GL_NICEST 0x1102

/* Matrices */
#define GL_MODELVIEW 0x1700
#define GL_PROJECTION 0x1701

/* Buffers and attribute groups */
#define GL_DEPTH_BUFFER_BIT 0x00000100
#define GL_ENABLE_BIT 0x00002000
#define GL_COLOR_BUFFER_BIT 0x00004000

/* Pixels and textures */
#define GL_UNSIGNED_BYTE 0x1401
#define GL_RGB 0x1907
#define GL_RGBA 0x1908
#define GL_NEAREST 0x2600
#define GL_LINEAR 0x2601
#define GL_NEAREST_MIPMAP_NEAREST 0x2700
#define GL_LINEAR_MIPMAP_NEAREST 0x2701
#define GL_NEAREST_MIPMAP_LINEAR 0x2702
#define GL_LINEAR_MIPMAP_LINEAR 0x2703
#define GL_TEXTURE_MAG_FILTER 0x2800
#define GL_TEXTURE_MIN_FILTER 0x2801
#define GL_TEXTURE_WRAP_S 0x2802
#define GL_TEXTURE_WRAP_T 0x2803
#define GL_CLAMP 0x2900
#define GL_REPEAT 0x2901

/* Immediate mode */
void APIENTRY glBegin(GLenum mode);
void APIENTRY glEnd(void);
void APIENTRY glVertex2f(GLfloat x, GLfloat y);
void APIENTRY glVertex3f(GLfloat x, GLfloat y, GLfloat z);
void APIENTRY glVertex3fv(const GLfloat *v);
void APIENTRY glNormal3f(GLfloat x, GLfloat y, GLfloat z);
void APIENTRY glNormal3fv(const GLfloat *v);
void APIENTRY glTexCoord2f(GLfloat s, GLfloat t);
void APIENTRY glTexCoord2fv(const GLfloat *v);
void APIENTRY glColor3f(GLfloat r, GLfloat g, GLfloat b);
void APIENTRY glColor4f(GLfloat r, GLfloat g, GLfloat b, GLfloat a);
void APIENTRY glMaterialf(GLenum face, GLenum pname, GLfloat param);
void APIENTRY glMateriali(GLenum face, GLenum pname, GLint param);
void APIENTRY glMaterialfv(GLenum face, GLenum pname, const GLfloat *params);

/* Lighting */
void APIENTRY glLightfv(GLenum light, GLenum pname, const GLfloat *params);
void APIENTRY glShadeModel(GLenum mode);

/* Matrices */
void APIENTRY glMatrixMode(GLenum mode);
void APIENTRY glLoadIdentity(void);
void APIENTRY glPushMatrix(void);
void APIENTRY glPopMatrix(void);
void APIENTRY glTranslatef(GLfloat x, GLfloat y, GLfloat z);
void APIENTRY glRotatef(GLfloat angle, GLfloat x, GLfloat y, GLfloat z);
void APIENTRY glScalef(GLfloat x, GLfloat y, GLfloat z);
void APIENTRY glMultMatrixd(const GLdouble *m);
void APIENTRY glOrtho(GLdouble left, GLdouble right, GLdouble bottom, GLdouble top,
                      GLdouble near_val, GLdouble far_val);
void APIENTRY glFrustum(GLdouble left, GLdouble right, GLdouble bottom, GLdouble top,
                        GLdouble near_val, GLdouble far_val);

/* State */
void APIENTRY glEnable(GLenum cap);
void APIENTRY glDisable(GLenum cap);
GLboolean APIENTRY glIsEnabled(GLenum cap);
void APIENTRY glPushAttrib(GLbitfield mask);
void APIENTRY glPopAttrib(void);
void APIENTRY glHint(GLenum target, GLenum mode);
void APIENTRY glDepthFunc(GLenum func);
void APIENTRY glCullFace(GLenum mode);
void APIENTRY glBlendFunc(GLenum sfactor, GLenum dfactor);
GLenum APIENTRY glGetError(void);

/* Framebuffer */
void APIENTRY glClearColor(GLclampf red, GLclampf green, GLclampf blue, GLclampf alpha);
void APIENTRY glClearDepth(GLclampd depth);
void APIENTRY glClear(GLbitfield mask);
void APIENTRY glViewport(GLint x, GLint y, GLsizei width, GLsizei height);
void APIENTRY glReadPixels(GLint x, GLint y, GLsizei width, GLsizei height, GLenum format,
                           GLenum type, GLvoid *pixels);
void APIENTRY glFinish(void);

/* Textures */
void APIENTRY glGenTextures(GLsizei n, GLuint *textures);
void APIENTRY glDeleteTextures(GLsizei n, const GLuint *textures);
void APIENTRY glBindTexture(GLenum target, GLuint texture);
void APIENTRY glTexParameteri(GLenum target, GLenum pname, GLint param);
void APIENTRY glTexImage2D(GLenum target, GLint level, GLint internalformat, GLsizei width,
                           GLsizei height, GLint border, GLenum format, GLenum type,
                           const GLvoid *pixels);

#ifdef __cplusplus
}
#endif

#endif /* SHAPESDEMO_WEB_GL_H */
