// The browser's OpenGL subset (web/gl) built natively, on a backend that
// records what would reach WebGL instead of drawing it, with the drawings of
// drawings.cpp and the program's scene compiled against the subset's
// headers. Built as a module with hidden symbols: see subset_api.h.
#include <cstring>
#include <string>

#include <GL/gl.h>

#include "backend.h"
#include "context.h"
#include "drawings.h"
#include "subset_api.h"

namespace {

web_gl_subset::recording *g_recording = nullptr;
int g_viewport[4] = {0, 0, 0, 0};
int g_next_handle = 1;

// Runs `draw` in a fresh context, recording into `out`.
template <typename Draw>
void record(web_gl_subset::recording *out, Draw draw) {
    webgl::context *c = webgl::create_context("#canvas", true);
    webgl::make_current(c);
    g_recording = out;
    draw();
    out->error = glGetError();
    g_recording = nullptr;
    webgl::destroy_context(c);
}

bool draw_case(const char *name, web_gl_subset::recording *out) {
    for (const auto &c : web_gl_drawings::cases()) {
        if (c.name != name)
            continue;
        record(out, [&] {
            web_gl_drawings::reset();
            c.draw();
        });
        return true;
    }
    return false;
}

void draw_frames(int family, int frames, std::vector<web_gl_subset::recording> *out) {
    webgl::context *c = webgl::create_context("#canvas", true);
    webgl::make_current(c);
    {
        web_gl_drawings::demo_frames demo(family);
        out->resize(static_cast<size_t>(frames));
        for (auto &frame : *out) {
            g_recording = &frame;
            demo.draw_next();
            frame.error = glGetError();
        }
        g_recording = nullptr;
    }
    webgl::destroy_context(c);
}

const web_gl_subset::api g_api = {draw_case, draw_frames};

}  // namespace

// The recording backend: each draw is kept with the viewport in force;
// contexts and textures are handles and nothing else.
extern "C" {

int webgl_context_create(const char *, int, int floats_per_vertex) {
    return floats_per_vertex == web_gl_subset::kFloatsPerVertex ? g_next_handle++ : 0;
}
void webgl_context_make_current(int) {}
void webgl_context_destroy(int) {}
void webgl_clear(float, float, float, float, double, int, int) {}
void webgl_viewport(int x, int y, int width, int height) {
    const int v[4] = {x, y, width, height};
    std::memcpy(g_viewport, v, sizeof v);
}
void webgl_draw(unsigned mode, const float *data, int count, const webgl_draw_state *state) {
    if (!g_recording)
        return;
    web_gl_subset::draw_call d;
    d.mode = mode;
    d.state = *state;
    std::memcpy(d.viewport, g_viewport, sizeof g_viewport);
    d.vertices.assign(data, data + count * web_gl_subset::kFloatsPerVertex);
    g_recording->draws.push_back(std::move(d));
}
int webgl_texture_create(void) { return g_next_handle++; }
void webgl_texture_delete(int) {}
void webgl_texture_image(int, int, int, unsigned, const void *) {}
void webgl_texture_parameters(int, unsigned, unsigned, unsigned, unsigned) {}
void webgl_read_pixels(int, int, int width, int height, unsigned format, void *pixels) {
    std::memset(pixels, 0, static_cast<size_t>(width * height * (format == GL_RGBA ? 4 : 3)));
}

__attribute__((visibility("default"))) const web_gl_subset::api *web_gl_subset_api() {
    return &g_api;
}

}  // extern "C"
