// A context of the system's OpenGL (Mesa) for the comparison: a GLX pbuffer
// on the display named by DISPLAY, made current on the calling thread.
#ifndef SHAPESDEMO_TESTS_WEB_GL_MESA_CONTEXT_H
#define SHAPESDEMO_TESTS_WEB_GL_MESA_CONTEXT_H

#include <string>

namespace web_gl_mesa {

// Opens the context; the reason when there is none, "" otherwise.
std::string open_context();

}  // namespace web_gl_mesa

#endif  // SHAPESDEMO_TESTS_WEB_GL_MESA_CONTEXT_H
