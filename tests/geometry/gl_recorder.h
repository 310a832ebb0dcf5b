// A recorder of the OpenGL calls the geometry library makes. The test
// executable that links gl_recorder.cpp defines these GL entry points itself,
// so the library's calls land here instead of in a driver; no context exists.
#ifndef GEOMETRY_TESTS_GL_RECORDER_H
#define GEOMETRY_TESTS_GL_RECORDER_H

#include <string>
#include <vector>

namespace gl_recorder {

// Every call since the last clear, e.g. "glRotatef 30 1 0 0".
std::vector<std::string> &calls();

}  // namespace gl_recorder

#endif
