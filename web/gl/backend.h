// The WebGL 2 calls the OpenGL subset draws with, implemented in webgl.js.
// Vertices reach WebGL already transformed and lit: four clip coordinates,
// four colour components and two texture coordinates each.
#ifndef SHAPESDEMO_WEB_GL_BACKEND_H
#define SHAPESDEMO_WEB_GL_BACKEND_H

extern "C" {

// WebGL-side state of one draw call; the GL enums keep their GL 1.1 values.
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

int webgl_context_create(const char *canvas_selector, int depth);
void webgl_context_make_current(int handle);
void webgl_context_destroy(int handle);

void webgl_clear(float r, float g, float b, float a, double depth, int color_bit, int depth_bit);
void webgl_viewport(int x, int y, int width, int height);
// Draws `count` vertices of `floats_per_vertex` floats as lines (mode
// GL_LINES) or triangles (GL_TRIANGLES), in one buffer upload.
void webgl_draw(unsigned mode, const float *data, int count, const webgl_draw_state *state);

int webgl_texture_create(void);
void webgl_texture_delete(int handle);
void webgl_texture_image(int handle, int width, int height, unsigned format, const void *pixels);
void webgl_texture_parameters(int handle, unsigned mag, unsigned min, unsigned wrap_s,
                              unsigned wrap_t);
void webgl_read_pixels(int x, int y, int width, int height, unsigned format, void *pixels);
}

#endif  // SHAPESDEMO_WEB_GL_BACKEND_H
