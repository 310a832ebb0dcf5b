// The WebGL 2 calls the OpenGL subset draws with, implemented in webgl.js.
// Vertices reach WebGL already transformed and lit: four clip coordinates,
// four colour components and two texture coordinates each.
//
// webgl.js reads what these calls point at by offset, from the module's
// memory: the layouts it reads are pinned here.
#ifndef SHAPESDEMO_WEB_GL_BACKEND_H
#define SHAPESDEMO_WEB_GL_BACKEND_H

#include <cstddef>

namespace webgl {

// Floats a vertex: webgl.js's WebGLSubset.floatsPerVertex, which
// webgl_context_create checks against the number it is given.
constexpr int kFloatsPerVertex = 10;

}  // namespace webgl

extern "C" {

// WebGL-side state of one draw call; the GL enums keep their GL 1.1 values.
// webgl.js reads it as eight 32-bit words in this order.
struct webgl_draw_state {
    int depth_test;
    unsigned depth_func;
    int cull_face;
    unsigned cull_mode;
    int blend;
    unsigned blend_src;
    unsigned blend_dst;
    int texture;  // a texture handle, 0 for none
};

// A context on the canvas named by the CSS selector; 0 when the browser
// gives none, or when webgl.js lays out vertices other than in
// `floats_per_vertex` floats (webgl::kFloatsPerVertex).
int webgl_context_create(const char *canvas_selector, int depth, int floats_per_vertex);
void webgl_context_make_current(int handle);
void webgl_context_destroy(int handle);

void webgl_clear(float r, float g, float b, float a, double depth, int color_bit, int depth_bit);
void webgl_viewport(int x, int y, int width, int height);
// Draws `count` vertices of webgl::kFloatsPerVertex floats as lines (mode
// GL_LINES) or triangles (GL_TRIANGLES), in one buffer upload.
void webgl_draw(unsigned mode, const float *data, int count, const webgl_draw_state *state);

int webgl_texture_create(void);
void webgl_texture_delete(int handle);
void webgl_texture_image(int handle, int width, int height, unsigned format, const void *pixels);
void webgl_texture_parameters(int handle, unsigned mag, unsigned min, unsigned wrap_s,
                              unsigned wrap_t);
void webgl_read_pixels(int x, int y, int width, int height, unsigned format, void *pixels);
}

static_assert(sizeof(int) == 4 && sizeof(unsigned) == 4 && sizeof(float) == 4,
              "webgl.js reads 32-bit words and floats");
static_assert(sizeof(webgl_draw_state) == 8 * 4, "webgl.js reads eight words");
static_assert(offsetof(webgl_draw_state, depth_test) == 0 * 4 &&
                  offsetof(webgl_draw_state, depth_func) == 1 * 4 &&
                  offsetof(webgl_draw_state, cull_face) == 2 * 4 &&
                  offsetof(webgl_draw_state, cull_mode) == 3 * 4 &&
                  offsetof(webgl_draw_state, blend) == 4 * 4 &&
                  offsetof(webgl_draw_state, blend_src) == 5 * 4 &&
                  offsetof(webgl_draw_state, blend_dst) == 6 * 4 &&
                  offsetof(webgl_draw_state, texture) == 7 * 4,
              "webgl_draw in webgl.js reads these words at these offsets");

#endif  // SHAPESDEMO_WEB_GL_BACKEND_H
