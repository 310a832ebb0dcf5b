// What the subset's module (subset_module.cpp) hands the test: the draw
// calls that the browser's OpenGL subset made of a drawing, as its WebGL
// backend received them. The module is loaded with dlopen and keeps every
// symbol but web_gl_subset_api to itself, so its gl* functions and the
// system's OpenGL live side by side in one process.
#ifndef SHAPESDEMO_TESTS_WEB_GL_SUBSET_API_H
#define SHAPESDEMO_TESTS_WEB_GL_SUBSET_API_H

#include <string>
#include <vector>

#include "backend.h"

namespace web_gl_subset {

// One webgl_draw call: GL_LINES or GL_TRIANGLES, the draw state, the
// viewport in force, and the vertices, kFloatsPerVertex floats each (clip
// coordinates x y z w, colour r g b a, texture coordinates s t).
using webgl::kFloatsPerVertex;
struct draw_call {
    unsigned mode = 0;
    webgl_draw_state state{};
    int viewport[4] = {0, 0, 0, 0};
    std::vector<float> vertices;
};

// The draw calls of one drawing and the GL error it left.
struct recording {
    std::vector<draw_call> draws;
    unsigned error = 0;
};

struct api {
    // The case of drawings.cpp named `name`, drawn in a new context after
    // reset(); false when no case has the name.
    bool (*draw_case)(const char *name, recording *out);
    // Frames 1 to `frames` of the scene of `family`, one recording each.
    void (*draw_frames)(int family, int frames, std::vector<recording> *out);
};

}  // namespace web_gl_subset

// The module's one exported symbol.
extern "C" const web_gl_subset::api *web_gl_subset_api();

#endif  // SHAPESDEMO_TESTS_WEB_GL_SUBSET_API_H
