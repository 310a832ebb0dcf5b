/*
 * Defines GL entry points that write each call down as one line of text. Every entry point passes
 * its name and arguments to record, which appends the line to the single list that calls()
 * returns, so the list keeps the order of the calls.
 */
#include "gl_recorder.h"

#include <sstream>

#include <GL/gl.h>

namespace gl_recorder {

// Returns a reference so that a caller can clear the list between checks; nothing here empties it.
std::vector<std::string> &calls() {
    static std::vector<std::string> c;
    return c;
}

namespace {

// Any value not listed becomes "?", so two unlisted enums look alike in the record.
const char *name_of(GLenum e) {
    switch (e) {
        case GL_FRONT:
            return "FRONT";
        case GL_BACK:
            return "BACK";
        case GL_FRONT_AND_BACK:
            return "FRONT_AND_BACK";
        case GL_AMBIENT:
            return "AMBIENT";
        case GL_DIFFUSE:
            return "DIFFUSE";
        case GL_SPECULAR:
            return "SPECULAR";
        case GL_SHININESS:
            return "SHININESS";
        case GL_TRIANGLES:
            return "TRIANGLES";
        case GL_LINES:
            return "LINES";
        default:
            return "?";
    }
}

template <typename... Args>
void record(const char *call, Args... args) {
    // Default stream formatting keeps six significant digits: 30.0f is written as 30 and 1.0f / 3
    // as 0.333333.
    std::ostringstream s;
    s << call;
    ((s << ' ' << args), ...);
    calls().push_back(s.str());
}

}  // namespace
}  // namespace gl_recorder

using gl_recorder::record;

extern "C" {
void GLAPIENTRY glPushMatrix() { record("glPushMatrix"); }
void GLAPIENTRY glPopMatrix() { record("glPopMatrix"); }
void GLAPIENTRY glTranslatef(GLfloat x, GLfloat y, GLfloat z) { record("glTranslatef", x, y, z); }
void GLAPIENTRY glRotatef(GLfloat a, GLfloat x, GLfloat y, GLfloat z) {
    record("glRotatef", a, x, y, z);
}
void GLAPIENTRY glMateriali(GLenum f, GLenum p, GLint v) {
    record("glMateriali", gl_recorder::name_of(f), gl_recorder::name_of(p), v);
}
void GLAPIENTRY glMaterialf(GLenum f, GLenum p, GLfloat v) {
    record("glMaterialf", gl_recorder::name_of(f), gl_recorder::name_of(p), v);
}
// Reads four floats whatever p is, so v must point to at least four.
void GLAPIENTRY glMaterialfv(GLenum f, GLenum p, const GLfloat *v) {
    record("glMaterialfv", gl_recorder::name_of(f), gl_recorder::name_of(p), v[0], v[1], v[2],
           v[3]);
}
void GLAPIENTRY glBegin(GLenum mode) { record("glBegin", gl_recorder::name_of(mode)); }
void GLAPIENTRY glEnd() { record("glEnd"); }
// The components are written out during the call, so the caller may reuse its array afterwards.
void GLAPIENTRY glNormal3fv(const GLfloat *v) { record("glNormal3fv", v[0], v[1], v[2]); }
void GLAPIENTRY glTexCoord2fv(const GLfloat *v) { record("glTexCoord2fv", v[0], v[1]); }
void GLAPIENTRY glVertex3fv(const GLfloat *v) { record("glVertex3fv", v[0], v[1], v[2]); }
// The capability appears as a decimal number, since it does not go through name_of.
void GLAPIENTRY glEnable(GLenum cap) { record("glEnable", cap); }
void GLAPIENTRY glDisable(GLenum cap) { record("glDisable", cap); }
}
