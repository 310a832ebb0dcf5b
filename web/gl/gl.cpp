// gl.cpp: the OpenGL 1.1 subset on WebGL 2. The fixed-function vertex stage
// runs here, per vertex, as OpenGL 1.1 defines it: the modelview and
// projection transforms, and lighting with one light (ambient, diffuse,
// Blinn specular with the shininess exponent, infinite viewer). Each
// glBegin/glEnd becomes one buffer of transformed, lit vertices and one
// WebGL draw call; WebGL clips, culls, interpolates the colours (Gouraud),
// tests depth, textures and blends.
//
// An argument the subset does not implement aborts a debug build with the
// call's name; a release build records GL_INVALID_ENUM and goes on.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <vector>

#include <GL/gl.h>

#include "backend.h"
#include "context.h"

namespace webgl {

namespace {

using vec4 = std::array<float, 4>;
// Column-major, as OpenGL stores matrices.
using mat4 = std::array<float, 16>;

// The sixteen values run column by column, so a translation sits at indices 12, 13 and 14. The
// identity is also the first entry of both matrix stacks in a new context.
constexpr mat4 kIdentity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
// The bottom matrix counts towards this limit: a stack starts with one entry, so 31 pushes succeed
// and the 32nd records GL_STACK_OVERFLOW.
constexpr std::size_t kStackDepth = 32;
// The attribute stack starts empty, unlike the matrix stacks, so 16 pushes succeed and the 17th
// overflows.
constexpr std::size_t kAttribDepth = 16;

// Returns a times b, so that transforming a vertex by the result applies b first and a second. Row
// `row` of column `c` lives at index c * 4 + row. The result is built in a separate matrix, which
// lets apply_matrix assign it over one of its own operands.
mat4 multiply(const mat4 &a, const mat4 &b) {
    mat4 r{};
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row) {
            float sum = 0;
            for (int k = 0; k < 4; ++k)
                sum += a[k * 4 + row] * b[c * 4 + k];
            r[c * 4 + row] = sum;
        }
    return r;
}

// Computes m times the column vector v, without dividing by w. With a translation by 5 along x,
// the point (1, 0, 0, 1) gives x = 1 + 5 = 6, while the direction (1, 0, 0, 0) keeps x = 1.
// Directional light positions in glLightfv depend on that difference.
vec4 transform(const mat4 &m, const vec4 &v) {
    vec4 r{};
    for (int row = 0; row < 4; ++row)
        r[row] = m[row] * v[0] + m[4 + row] * v[1] + m[8 + row] * v[2] + m[12 + row] * v[3];
    return r;
}

// The inverse transpose of the upper-left 3x3 of `m`, which carries normals
// into eye space. When that part is singular (glScalef(1, 1, 0), say) it has
// no inverse, and normals go into eye space unchanged: the identity, as
// desktop OpenGL (Mesa) lights such a drawing.
std::array<float, 9> normal_matrix(const mat4 &m) {
    // The letters name the 3x3 part row by row, although `m` is stored by columns: b is row 0,
    // column 1, hence m[4]. The translation in m[12] to m[14] is left out, since moving an object
    // does not turn its normals.
    const float a = m[0], b = m[4], c = m[8];
    const float d = m[1], e = m[5], f = m[9];
    const float g = m[2], h = m[6], i = m[10];
    const float det = a * (e * i - f * h) - b * (d * i - f * g) + c * (d * h - e * g);
    if (det == 0)
        return {1, 0, 0, 0, 1, 0, 0, 0, 1};
    // For glScalef(2, 1, 1) the determinant is 2 and s is 0.5, so the first entry becomes 1 * 0.5
    // = 0.5: a normal's x is halved where the object's x is doubled, which keeps it perpendicular
    // to the surface. The nine values are stored by rows, unlike mat4, and emit_vertex indexes
    // them that way.
    const float s = 1 / det;
    // Rows of the inverse transpose: the cofactors over the determinant.
    // clang-format off
    return {(e * i - f * h) * s, -(d * i - f * g) * s, (d * h - e * g) * s,
            -(b * i - c * h) * s, (a * i - c * g) * s,  -(a * h - b * g) * s,
            (b * f - c * e) * s,  -(a * f - c * d) * s, (a * e - b * d) * s};
    // clang-format on
}

// The defaults are OpenGL's initial material. The fourth diffuse component matters beyond colour:
// lit_color takes the alpha of a lit vertex from it.
struct material {
    vec4 ambient{0.2f, 0.2f, 0.2f, 1};
    vec4 diffuse{0.8f, 0.8f, 0.8f, 1};
    vec4 specular{0, 0, 0, 1};
    vec4 emission{0, 0, 0, 1};
    float shininess = 0;
};

struct light {
    vec4 ambient{0, 0, 0, 1};
    vec4 diffuse{1, 1, 1, 1};
    vec4 specular{1, 1, 1, 1};
    // A w of 0 makes this a direction towards the light rather than a point, so the default light
    // shines from the viewer's side along the z axis.
    vec4 position{0, 0, 1, 0};  // in eye coordinates
};

// Kept together in one plain struct so that glPushAttrib and glPopAttrib can save and restore the
// whole set by copying it. A flag added here is covered by both without further work, but
// enable_flag needs a case for it.
struct enables {
    bool depth_test = false;
    bool lighting = false;
    bool light0 = false;
    bool cull_face = false;
    bool blend = false;
    bool texture_2d = false;
    bool normalize = false;
};

struct texture {
    // The backend's handle, which is separate from the GL name: the name is the key of the
    // context's map, and only the handle is passed to webgl.js.
    int handle = 0;
    int width = 0;
    int height = 0;
    GLenum mag = GL_LINEAR;
    // This default needs mipmaps, so draw_state leaves a texture out of the draw until
    // glTexParameteri sets its minifying filter to GL_NEAREST or GL_LINEAR.
    GLenum min = GL_NEAREST_MIPMAP_LINEAR;
    GLenum wrap_s = GL_REPEAT;
    GLenum wrap_t = GL_REPEAT;
};

}  // namespace

// Holds the GL state of one canvas; the entry points change it through g_current. Colour, normal,
// texture coordinates and materials may change inside a glBegin/glEnd pair and affect the vertices
// that follow. The matrices, enables, light and draw state go through outside() and therefore stay
// fixed for a whole batch.
struct context {
    int handle = 0;
    GLenum error = GL_NO_ERROR;

    // Neither stack is ever empty: each starts with one matrix and glPopMatrix refuses to remove
    // the last. The code relies on this wherever it calls back() unchecked.
    std::vector<mat4> modelview{kIdentity};
    std::vector<mat4> projection{kIdentity};
    GLenum matrix_mode = GL_MODELVIEW;

    enables on;
    std::vector<enables> attrib_stack;

    vec4 color{1, 1, 1, 1};
    std::array<float, 3> normal{0, 0, 1};
    std::array<float, 2> texcoord{0, 0};
    material front;
    material back;
    light light0;
    vec4 model_ambient{0.2f, 0.2f, 0.2f, 1};

    vec4 clear_color{0, 0, 0, 0};
    double clear_depth = 1;
    GLenum depth_func = GL_LESS;
    GLenum cull_mode = GL_BACK;
    GLenum blend_src = GL_ONE;
    GLenum blend_dst = GL_ZERO;

    std::map<GLuint, texture> textures;
    // Names start at 1 because 0 means that no texture is bound; 0 is never a key of the map.
    GLuint next_texture = 1;
    GLuint bound_texture = 0;

    // Between glBegin and glEnd: the primitive, the matrices of the batch
    // and the batch itself.
    bool inside = false;
    GLenum mode = 0;
    // Copied or computed once by glBegin. The matrix calls are refused until glEnd, so these
    // cannot go stale while vertices arrive.
    mat4 mvp{};
    mat4 mv{};
    std::array<float, 9> nm{};
    std::vector<float> batch;
    // Counts from 0 to 3 between vertices, and only in GL_QUADS mode; emit_vertex sets it back to
    // 0 when the fourth vertex completes a quad.
    int pending = 0;  // vertices of the current quad so far
};

namespace {

context *g_current = nullptr;

// Keeps the first error until glGetError reads it; later errors are dropped meanwhile. With no
// current context there is nowhere to record one, and the call does nothing.
void set_error(GLenum e) {
    if (g_current && g_current->error == GL_NO_ERROR)
        g_current->error = e;
}

// An enum the subset does not implement.
void unsupported(const char *call, unsigned value) {
#ifndef NDEBUG
    std::fprintf(stderr, "gl subset: %s(0x%04X) is not supported\n", call, value);
    std::abort();
#else
    (void)call;
    (void)value;
    // Control returns to the caller here, unlike in a debug build, so a caller must itself leave
    // before using the rejected value.
    set_error(GL_INVALID_ENUM);
#endif
}

// The current context for a call that is not allowed between glBegin and
// glEnd; nullptr (and GL_INVALID_OPERATION inside) when the call is void.
context *outside() {
    if (!g_current)
        return nullptr;
    // Refusing here is what allows glEnd to read the draw state once for the whole batch: nothing
    // guarded by this function can have changed since glBegin.
    if (g_current->inside) {
        set_error(GL_INVALID_OPERATION);
        return nullptr;
    }
    return g_current;
}

std::vector<mat4> *current_stack(context *c) {
    return c->matrix_mode == GL_PROJECTION ? &c->projection : &c->modelview;
}

// Replaces the top of the selected stack by top * m. The new matrix therefore acts on vertices
// before the ones already there: glTranslatef followed by glRotatef rotates an object about its
// own origin and then moves it.
void apply_matrix(const mat4 &m) {
    context *c = outside();
    if (!c)
        return;
    mat4 &top = current_stack(c)->back();
    top = multiply(top, m);
}

// Maps a capability to its flag, so that glEnable, glDisable and glIsEnabled share one list. It
// returns nullptr for an unimplemented capability after reporting it under the name in `call`;
// callers must test the pointer.
bool *enable_flag(context *c, GLenum cap, const char *call) {
    switch (cap) {
        case GL_DEPTH_TEST:
            return &c->on.depth_test;
        case GL_LIGHTING:
            return &c->on.lighting;
        case GL_LIGHT0:
            return &c->on.light0;
        case GL_CULL_FACE:
            return &c->on.cull_face;
        case GL_BLEND:
            return &c->on.blend;
        case GL_TEXTURE_2D:
            return &c->on.texture_2d;
        case GL_NORMALIZE:
            return &c->on.normalize;
        default:
            unsupported(call, cap);
            return nullptr;
    }
}

float clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }

// The lit colour of a vertex at eye position `eye` with eye normal `n`, as
// OpenGL 1.1 computes it for one light and an infinite viewer.
vec4 lit_color(const context &c, const vec4 &eye, std::array<float, 3> n) {
    // With the default material and light, a normal of (0, 0, 1) facing the light gives each
    // colour channel 0.2 * 0.2 = 0.04 from the model ambient plus 1 * 0.8 from the diffuse term,
    // so 0.84; the default specular colour is black and adds nothing.
    const material &m = c.front;
    vec4 out;
    for (int k = 0; k < 3; ++k)
        out[k] = m.emission[k] + m.ambient[k] * c.model_ambient[k];
    if (c.on.light0) {
        const light &l = c.light0;
        std::array<float, 3> vp;
        // A positional light gives each vertex its own direction. Both points are divided by their
        // w before subtracting, since homogeneous coordinates with different w cannot be
        // subtracted directly. For a light at (0, 0, 5, 1) and a vertex at (0, 0, -5, 1) the
        // vector is (0, 0, 10).
        if (l.position[3] != 0) {
            for (int k = 0; k < 3; ++k)
                vp[k] = l.position[k] / l.position[3] - eye[k] / eye[3];
        } else {
            for (int k = 0; k < 3; ++k)
                vp[k] = l.position[k];
        }
        const float len = std::sqrt(vp[0] * vp[0] + vp[1] * vp[1] + vp[2] * vp[2]);
        // The vector is zero when the light sits exactly on the vertex. Skipping the division
        // avoids NaN; the dot product is then 0 and only the ambient terms remain.
        if (len > 0)
            for (float &v : vp)
                v /= len;
        const float n_dot_vp = n[0] * vp[0] + n[1] * vp[1] + n[2] * vp[2];
        for (int k = 0; k < 3; ++k)
            out[k] += l.ambient[k] * m.ambient[k];
        // A vertex turned away from the light gets neither diffuse nor specular light. Testing the
        // diffuse dot product for both stops a highlight from appearing on an unlit side.
        if (n_dot_vp > 0) {
            for (int k = 0; k < 3; ++k)
                out[k] += n_dot_vp * l.diffuse[k] * m.diffuse[k];
            // The half vector towards an infinite viewer on the +z axis.
            std::array<float, 3> h{vp[0], vp[1], vp[2] + 1};
            const float hl = std::sqrt(h[0] * h[0] + h[1] * h[1] + h[2] * h[2]);
            // The half vector vanishes when the light lies directly behind the scene, at (0, 0,
            // -1), so its length is checked before dividing. Dividing the dot product by hl has
            // the same effect as normalising h first.
            const float n_dot_h = hl > 0 ? (n[0] * h[0] + n[1] * h[1] + n[2] * h[2]) / hl : 0;
            if (n_dot_h > 0) {
                // A shininess of 0 makes the power 1 for any positive n_dot_h, which gives the
                // full specular colour wherever this point is reached. Larger exponents narrow the
                // highlight.
                const float s = std::pow(n_dot_h, m.shininess);
                for (int k = 0; k < 3; ++k)
                    out[k] += s * l.specular[k] * m.specular[k];
            }
        }
    }
    // Clamped only after every term is summed, because single terms may push a channel above 1 or,
    // with negative light or material colours, below 0.
    for (int k = 0; k < 3; ++k)
        out[k] = clamp01(out[k]);
    // Light does not affect alpha: blending of a lit object follows the diffuse material's alpha,
    // not the one given to glColor4f.
    out[3] = clamp01(m.diffuse[3]);
    return out;
}

// Appends one vertex to the batch from the current colour, normal and texture coordinates, so
// those must be set before the vertex call. With lighting on, the material replaces the current
// colour entirely. Completed quads are rewritten in place as two triangles, because the backend
// draws only lines and triangles.
void emit_vertex(context &c, const vec4 &object) {
    const vec4 clip = transform(c.mvp, object);
    vec4 color;
    if (c.on.lighting) {
        const vec4 eye = transform(c.mv, object);
        std::array<float, 3> n;
        for (int r = 0; r < 3; ++r)
            n[r] = c.nm[r * 3] * c.normal[0] + c.nm[r * 3 + 1] * c.normal[1] +
                   c.nm[r * 3 + 2] * c.normal[2];
        // The normal matrix carries any scaling over into the normal's length, and with it into
        // the brightness. GL_NORMALIZE undoes this after the transform; a zero normal is left as
        // it is to avoid dividing by zero.
        if (c.on.normalize) {
            const float l = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
            if (l > 0)
                for (float &v : n)
                    v /= l;
        }
        color = lit_color(c, eye, n);
    } else {
        for (int k = 0; k < 4; ++k)
            color[k] = clamp01(c.color[k]);
    }
    // The order is part of the vertex layout shared with webgl.js: clip position, colour, then
    // texture coordinates. Changing the order or the number of values needs the same change there
    // and in kFloatsPerVertex.
    const float v[kFloatsPerVertex] = {clip[0],  clip[1],  clip[2],  clip[3],       color[0],
                                       color[1], color[2], color[3], c.texcoord[0], c.texcoord[1]};
    c.batch.insert(c.batch.end(), v, v + kFloatsPerVertex);
    if (c.mode == GL_QUADS && ++c.pending == 4) {
        // The quad 0 1 2 3 as the triangles 0 1 2 and 0 2 3, the split
        // desktop OpenGL (Mesa) draws (its feedback mode reports 0 1 3 and
        // 1 2 3): the diagonal decides how colours and texture coordinates
        // are interpolated across a lit or uneven quad.
        std::array<float, 4 * kFloatsPerVertex> quad;
        // The four vertices are copied out before the batch shrinks, since they are inserted again
        // from this copy and the batch may reallocate as it grows. Each quad takes 40 floats off
        // the end and puts 60 back, with vertices 0 and 2 stored twice.
        std::copy(c.batch.end() - quad.size(), c.batch.end(), quad.begin());
        c.batch.resize(c.batch.size() - quad.size());
        for (int i : {0, 1, 2, 0, 2, 3})
            c.batch.insert(c.batch.end(), quad.begin() + i * kFloatsPerVertex,
                           quad.begin() + (i + 1) * kFloatsPerVertex);
        c.pending = 0;
    }
}

void vertex(float x, float y, float z) {
    context *c = g_current;
    if (!c)
        return;
    if (!c->inside) {
        // Outside glBegin/glEnd a vertex has no defined effect.
        return;
    }
    emit_vertex(*c, {x, y, z, 1});
}

// Gathers the state for one draw call. The texture field stays 0, meaning untextured, unless
// texturing is enabled and the bound texture has an image and a filter that works without mipmaps.
webgl_draw_state draw_state(const context &c) {
    webgl_draw_state s{};
    s.depth_test = c.on.depth_test;
    s.depth_func = c.depth_func;
    s.cull_face = c.on.cull_face;
    s.cull_mode = c.cull_mode;
    s.blend = c.on.blend;
    s.blend_src = c.blend_src;
    s.blend_dst = c.blend_dst;
    s.texture = 0;
    if (c.on.texture_2d && c.bound_texture) {
        auto t = c.textures.find(c.bound_texture);
        // A texture without an image, or one whose filter needs mipmaps it
        // lacks, is incomplete: texturing is then as if disabled.
        const bool mipmapped =
            t != c.textures.end() && t->second.min != GL_NEAREST && t->second.min != GL_LINEAR;
        if (t != c.textures.end() && t->second.width > 0 && !mipmapped)
            s.texture = t->second.handle;
    }
    return s;
}

// Finds the material or materials a face names. GL_FRONT_AND_BACK returns the front one and puts
// the back one in `second`, which is nullptr otherwise. A rejected face leaves both null, so the
// loop in set_material does nothing.
material *material_of(context *c, GLenum face, const char *call, material **second) {
    *second = nullptr;
    switch (face) {
        case GL_FRONT:
            return &c->front;
        case GL_BACK:
            return &c->back;
        case GL_FRONT_AND_BACK:
            *second = &c->back;
            return &c->front;
        default:
            unsupported(call, face);
            return nullptr;
    }
}

void set_material(GLenum face, GLenum pname, const GLfloat *p, const char *call) {
    // Taken straight from g_current instead of outside(), because OpenGL allows material changes
    // between glBegin and glEnd. They apply from the next vertex, as lit_color reads the material
    // for each one.
    context *c = g_current;
    if (!c)
        return;
    material *second;
    material *m = material_of(c, face, call, &second);
    for (material *t : {m, second}) {
        if (!t)
            continue;
        switch (pname) {
            case GL_AMBIENT:
                t->ambient = {p[0], p[1], p[2], p[3]};
                break;
            case GL_DIFFUSE:
                t->diffuse = {p[0], p[1], p[2], p[3]};
                break;
            case GL_SPECULAR:
                t->specular = {p[0], p[1], p[2], p[3]};
                break;
            case GL_EMISSION:
                t->emission = {p[0], p[1], p[2], p[3]};
                break;
            case GL_AMBIENT_AND_DIFFUSE:
                t->ambient = t->diffuse = {p[0], p[1], p[2], p[3]};
                break;
            case GL_SHININESS:
                // Both ends of the range 0 to 128 are accepted. The check comes before the
                // assignment on the first pass of the loop, so a bad value changes neither face.
                if (p[0] < 0 || p[0] > 128) {
                    set_error(GL_INVALID_VALUE);
                    return;
                }
                t->shininess = p[0];
                break;
            default:
                unsupported(call, pname);
                return;
        }
    }
}

}  // namespace

// The new context is not made current; the caller does that with make_current. The caller owns it
// and releases it with destroy_context.
context *create_context(const char *canvas_selector, bool depth) {
    const int handle = webgl_context_create(canvas_selector, depth ? 1 : 0, kFloatsPerVertex);
    if (handle <= 0)
        return nullptr;
    context *c = new context;
    c->handle = handle;
    return c;
}

// Switches both sides together, so that GL state and WebGL calls refer to the same canvas. With
// nullptr only the pointer here is cleared, which is enough to turn the GL calls into no-ops.
void make_current(context *c) {
    g_current = c;
    if (c)
        webgl_context_make_current(c->handle);
}

context *current_context() { return g_current; }

void destroy_context(context *c) {
    if (!c)
        return;
    // Cleared before the object is deleted, so that later GL calls find no current context instead
    // of a dangling pointer.
    if (g_current == c)
        g_current = nullptr;
    // The backend's textures are released while their WebGL context still exists and while the map
    // that holds their handles is still there.
    for (auto &t : c->textures)
        webgl_texture_delete(t.second.handle);
    webgl_context_destroy(c->handle);
    delete c;
}

}  // namespace webgl

using webgl::context;
using webgl::g_current;

extern "C" {

// Opens a batch. A nested glBegin is refused by outside() with GL_INVALID_OPERATION and leaves the
// open batch untouched.
void APIENTRY glBegin(GLenum mode) {
    context *c = webgl::outside();
    if (!c)
        return;
    if (mode != GL_TRIANGLES && mode != GL_LINES && mode != GL_QUADS) {
        webgl::unsupported("glBegin", mode);
        return;
    }
    c->inside = true;
    c->mode = mode;
    c->mv = c->modelview.back();
    c->mvp = webgl::multiply(c->projection.back(), c->mv);
    c->nm = webgl::normal_matrix(c->mv);
    // Emptying the vector keeps its capacity, so later batches of similar size need no new
    // allocation.
    c->batch.clear();
    c->pending = 0;
}

void APIENTRY glEnd(void) {
    context *c = g_current;
    if (!c)
        return;
    if (!c->inside) {
        webgl::set_error(GL_INVALID_OPERATION);
        return;
    }
    // Cleared before drawing and even when the batch is empty, so that state calls work again
    // after every matched glEnd.
    c->inside = false;
    const int count = static_cast<int>(c->batch.size()) / webgl::kFloatsPerVertex;
    // Incomplete primitives at the end are dropped, as OpenGL does.
    const int whole = c->mode == GL_LINES ? count - count % 2 : count - count % 3;
    if (whole > 0) {
        const webgl_draw_state s = webgl::draw_state(*c);
        webgl_draw(c->mode == GL_LINES ? GL_LINES : GL_TRIANGLES, c->batch.data(), whole, &s);
    }
}

void APIENTRY glVertex2f(GLfloat x, GLfloat y) { webgl::vertex(x, y, 0); }
void APIENTRY glVertex3f(GLfloat x, GLfloat y, GLfloat z) { webgl::vertex(x, y, z); }
void APIENTRY glVertex3fv(const GLfloat *v) { webgl::vertex(v[0], v[1], v[2]); }

// Stores the normal in object coordinates without normalising it. It stays current for every later
// vertex until it is replaced.
void APIENTRY glNormal3f(GLfloat x, GLfloat y, GLfloat z) {
    if (g_current)
        g_current->normal = {x, y, z};
}
void APIENTRY glNormal3fv(const GLfloat *v) { glNormal3f(v[0], v[1], v[2]); }

void APIENTRY glTexCoord2f(GLfloat s, GLfloat t) {
    if (g_current)
        g_current->texcoord = {s, t};
}
void APIENTRY glTexCoord2fv(const GLfloat *v) { glTexCoord2f(v[0], v[1]); }

// The values are stored unclamped; emit_vertex clamps them when it uses them, which it does only
// with lighting off.
void APIENTRY glColor4f(GLfloat r, GLfloat g, GLfloat b, GLfloat a) {
    if (g_current)
        g_current->color = {r, g, b, a};
}
void APIENTRY glColor3f(GLfloat r, GLfloat g, GLfloat b) { glColor4f(r, g, b, 1); }

void APIENTRY glMaterialfv(GLenum face, GLenum pname, const GLfloat *params) {
    webgl::set_material(face, pname, params, "glMaterialfv");
}
void APIENTRY glMaterialf(GLenum face, GLenum pname, GLfloat param) {
    // The scalar form is limited to shininess because set_material reads four floats for the
    // colour parameters, and `param` is a single one.
    if (pname != GL_SHININESS) {
        webgl::unsupported("glMaterialf", pname);
        return;
    }
    webgl::set_material(face, pname, &param, "glMaterialf");
}
void APIENTRY glMateriali(GLenum face, GLenum pname, GLint param) {
    if (pname != GL_SHININESS) {
        webgl::unsupported("glMateriali", pname);
        return;
    }
    const GLfloat value = static_cast<GLfloat>(param);
    webgl::set_material(face, pname, &value, "glMateriali");
}

void APIENTRY glLightfv(GLenum light, GLenum pname, const GLfloat *p) {
    context *c = webgl::outside();
    if (!c)
        return;
    if (light != GL_LIGHT0) {
        webgl::unsupported("glLightfv", light);
        return;
    }
    webgl::light &l = c->light0;
    switch (pname) {
        case GL_AMBIENT:
            l.ambient = {p[0], p[1], p[2], p[3]};
            break;
        case GL_DIFFUSE:
            l.diffuse = {p[0], p[1], p[2], p[3]};
            break;
        case GL_SPECULAR:
            l.specular = {p[0], p[1], p[2], p[3]};
            break;
        case GL_POSITION:
            // Stored in eye coordinates: through the modelview of this call.
            l.position = webgl::transform(c->modelview.back(), {p[0], p[1], p[2], p[3]});
            break;
        default:
            webgl::unsupported("glLightfv", pname);
            break;
    }
}

void APIENTRY glShadeModel(GLenum mode) {
    if (!webgl::outside())
        return;
    if (mode != GL_SMOOTH)
        webgl::unsupported("glShadeModel", mode);
}

void APIENTRY glMatrixMode(GLenum mode) {
    context *c = webgl::outside();
    if (!c)
        return;
    if (mode != GL_MODELVIEW && mode != GL_PROJECTION) {
        webgl::unsupported("glMatrixMode", mode);
        return;
    }
    c->matrix_mode = mode;
}

void APIENTRY glLoadIdentity(void) {
    context *c = webgl::outside();
    if (c)
        webgl::current_stack(c)->back() = webgl::kIdentity;
}

void APIENTRY glPushMatrix(void) {
    context *c = webgl::outside();
    if (!c)
        return;
    auto *stack = webgl::current_stack(c);
    if (stack->size() >= webgl::kStackDepth) {
        webgl::set_error(GL_STACK_OVERFLOW);
        return;
    }
    // The copy keeps the current transform in force after the push; changes then go to the copy
    // until glPopMatrix uncovers the original.
    stack->push_back(stack->back());
}

void APIENTRY glPopMatrix(void) {
    context *c = webgl::outside();
    if (!c)
        return;
    auto *stack = webgl::current_stack(c);
    if (stack->size() <= 1) {
        webgl::set_error(GL_STACK_UNDERFLOW);
        return;
    }
    stack->pop_back();
}

void APIENTRY glTranslatef(GLfloat x, GLfloat y, GLfloat z) {
    // clang-format off
    webgl::apply_matrix({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, z, 1});
    // clang-format on
}

void APIENTRY glScalef(GLfloat x, GLfloat y, GLfloat z) {
    // clang-format off
    webgl::apply_matrix({x, 0, 0, 0, 0, y, 0, 0, 0, 0, z, 0, 0, 0, 0, 1});
    // clang-format on
}

// The rotation by `angle` degrees about the axis (x, y, z), normalised
// first; a zero axis leaves the matrix as it is.
void APIENTRY glRotatef(GLfloat angle, GLfloat x, GLfloat y, GLfloat z) {
    // The axis must have unit length for the matrix below to be a pure rotation. For 90 degrees
    // about z, s is 1, c about 0 and t about 1, so the first column is about (0, 1, 0) and the x
    // axis turns into the y axis.
    const float len = std::sqrt(x * x + y * y + z * z);
    if (len == 0) {
        webgl::outside();
        return;
    }
    x /= len;
    y /= len;
    z /= len;
    // The radians rounded to float once, from the product in double: rounded
    // twice (a float product), a turn by the program's frame count in
    // degrees drifts from the desktop's by more with every turn.
    const float rad = static_cast<float>(angle * (M_PI / 180.0));
    const float s = std::sin(rad);
    const float c = std::cos(rad);
    const float t = 1 - c;
    // clang-format off
    webgl::apply_matrix({t * x * x + c, t * x * y + s * z, t * x * z - s * y, 0,
                         t * x * y - s * z, t * y * y + c, t * y * z + s * x, 0,
                         t * x * z + s * y, t * y * z - s * x, t * z * z + c, 0, 0, 0, 0, 1});
    // clang-format on
}

// Expects 16 values in column-major order and narrows them to float. glOrtho and glFrustum compute
// in double and come through here, so they are rounded once per element, and apply_matrix makes
// the glBegin/glEnd check for them.
void APIENTRY glMultMatrixd(const GLdouble *m) {
    webgl::mat4 f;
    for (int i = 0; i < 16; ++i)
        f[i] = static_cast<float>(m[i]);
    webgl::apply_matrix(f);
}

void APIENTRY glOrtho(GLdouble l, GLdouble r, GLdouble b, GLdouble t, GLdouble n, GLdouble f) {
    // Equal bounds would divide by zero below. For l = 0 and r = 640, x is scaled by 2 / 640 and
    // moved by -1, which takes 0 to -1 and 640 to 1.
    if (l == r || b == t || n == f) {
        if (webgl::outside())
            webgl::set_error(GL_INVALID_VALUE);
        return;
    }
    // clang-format off
    const GLdouble m[16] = {2 / (r - l), 0, 0, 0, 0, 2 / (t - b), 0, 0, 0, 0, -2 / (f - n), 0,
                            -(r + l) / (r - l), -(t + b) / (t - b), -(f + n) / (f - n), 1};
    // clang-format on
    glMultMatrixd(m);
}

void APIENTRY glFrustum(GLdouble l, GLdouble r, GLdouble b, GLdouble t, GLdouble n, GLdouble f) {
    // The near and far distances must be positive. The -1 in the matrix sets clip w to minus the
    // eye z: with n = 1 and f = 3, a point at z = -1 gives -1 / 1 = -1 and one at z = -3 gives 3 /
    // 3 = 1 after the division.
    if (n <= 0 || f <= 0 || l == r || b == t || n == f) {
        if (webgl::outside())
            webgl::set_error(GL_INVALID_VALUE);
        return;
    }
    // clang-format off
    const GLdouble m[16] = {2 * n / (r - l),   0, 0, 0, 0, 2 * n / (t - b), 0, 0,
                            (r + l) / (r - l), (t + b) / (t - b), -(f + n) / (f - n), -1,
                            0, 0, -2 * f * n / (f - n), 0};
    // clang-format on
    glMultMatrixd(m);
}

void APIENTRY glEnable(GLenum cap) {
    context *c = webgl::outside();
    if (!c)
        return;
    if (bool *flag = webgl::enable_flag(c, cap, "glEnable"))
        *flag = true;
}

void APIENTRY glDisable(GLenum cap) {
    context *c = webgl::outside();
    if (!c)
        return;
    if (bool *flag = webgl::enable_flag(c, cap, "glDisable"))
        *flag = false;
}

GLboolean APIENTRY glIsEnabled(GLenum cap) {
    context *c = webgl::outside();
    if (!c)
        return GL_FALSE;
    bool *flag = webgl::enable_flag(c, cap, "glIsEnabled");
    return flag && *flag ? GL_TRUE : GL_FALSE;
}

void APIENTRY glPushAttrib(GLbitfield mask) {
    context *c = webgl::outside();
    if (!c)
        return;
    // The mask must be exactly GL_ENABLE_BIT; combining it with other groups is refused, as only
    // the enable flags are saved.
    if (mask != GL_ENABLE_BIT) {
        webgl::unsupported("glPushAttrib", mask);
        return;
    }
    if (c->attrib_stack.size() >= webgl::kAttribDepth) {
        webgl::set_error(GL_STACK_OVERFLOW);
        return;
    }
    c->attrib_stack.push_back(c->on);
}

void APIENTRY glPopAttrib(void) {
    context *c = webgl::outside();
    if (!c)
        return;
    if (c->attrib_stack.empty()) {
        webgl::set_error(GL_STACK_UNDERFLOW);
        return;
    }
    // Overwrites every flag, including those changed since the matching push.
    c->on = c->attrib_stack.back();
    c->attrib_stack.pop_back();
}

void APIENTRY glHint(GLenum target, GLenum mode) {
    if (!webgl::outside())
        return;
    if (target != GL_PERSPECTIVE_CORRECTION_HINT) {
        webgl::unsupported("glHint", target);
        return;
    }
    // Colours and texture coordinates are always interpolated in
    // perspective, which every mode allows.
    if (mode != GL_DONT_CARE && mode != GL_FASTEST && mode != GL_NICEST)
        webgl::set_error(GL_INVALID_ENUM);
}

void APIENTRY glDepthFunc(GLenum func) {
    context *c = webgl::outside();
    if (!c)
        return;
    // The eight comparison functions have consecutive values from GL_NEVER to GL_ALWAYS, so a
    // range check covers them.
    if (func < GL_NEVER || func > GL_ALWAYS) {
        webgl::set_error(GL_INVALID_ENUM);
        return;
    }
    c->depth_func = func;
}

void APIENTRY glCullFace(GLenum mode) {
    context *c = webgl::outside();
    if (!c)
        return;
    if (mode != GL_FRONT && mode != GL_BACK && mode != GL_FRONT_AND_BACK) {
        webgl::set_error(GL_INVALID_ENUM);
        return;
    }
    c->cull_mode = mode;
}

void APIENTRY glBlendFunc(GLenum sfactor, GLenum dfactor) {
    context *c = webgl::outside();
    if (!c)
        return;
    auto valid = [](GLenum f, bool source) {
        // The colour and alpha factors from GL_SRC_COLOR to GL_ONE_MINUS_DST_COLOR are
        // consecutive. GL_SRC_ALPHA_SATURATE is accepted for the source only. Both factors are
        // checked before either is stored, so a bad pair leaves the old one in force.
        return f == GL_ZERO || f == GL_ONE || (f >= GL_SRC_COLOR && f <= GL_ONE_MINUS_DST_COLOR) ||
               (source && f == GL_SRC_ALPHA_SATURATE);
    };
    if (!valid(sfactor, true) || !valid(dfactor, false)) {
        webgl::set_error(GL_INVALID_ENUM);
        return;
    }
    c->blend_src = sfactor;
    c->blend_dst = dfactor;
}

// Reading the error clears it, which lets set_error record the next one.
GLenum APIENTRY glGetError(void) {
    context *c = g_current;
    if (!c)
        return GL_NO_ERROR;
    const GLenum e = c->error;
    c->error = GL_NO_ERROR;
    return e;
}

void APIENTRY glClearColor(GLclampf r, GLclampf g, GLclampf b, GLclampf a) {
    context *c = webgl::outside();
    if (c)
        c->clear_color = {webgl::clamp01(r), webgl::clamp01(g), webgl::clamp01(b),
                          webgl::clamp01(a)};
}

void APIENTRY glClearDepth(GLclampd depth) {
    context *c = webgl::outside();
    if (c)
        c->clear_depth = depth < 0 ? 0 : (depth > 1 ? 1 : depth);
}

void APIENTRY glClear(GLbitfield mask) {
    context *c = webgl::outside();
    if (!c)
        return;
    // Any bit other than colour and depth rejects the whole call, so nothing is cleared in that
    // case.
    if (mask & ~static_cast<GLbitfield>(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT)) {
        webgl::unsupported("glClear", mask);
        return;
    }
    const auto &k = c->clear_color;
    webgl_clear(k[0], k[1], k[2], k[3], c->clear_depth, (mask & GL_COLOR_BUFFER_BIT) != 0,
                (mask & GL_DEPTH_BUFFER_BIT) != 0);
}

void APIENTRY glViewport(GLint x, GLint y, GLsizei width, GLsizei height) {
    if (!webgl::outside())
        return;
    if (width < 0 || height < 0) {
        webgl::set_error(GL_INVALID_VALUE);
        return;
    }
    webgl_viewport(x, y, width, height);
}

void APIENTRY glReadPixels(GLint x, GLint y, GLsizei width, GLsizei height, GLenum format,
                           GLenum type, GLvoid *pixels) {
    if (!webgl::outside())
        return;
    if ((format != GL_RGB && format != GL_RGBA) || type != GL_UNSIGNED_BYTE) {
        // Reports the format when that is the unsupported value, and otherwise the type.
        webgl::unsupported("glReadPixels", format != GL_RGB && format != GL_RGBA ? format : type);
        return;
    }
    if (width < 0 || height < 0) {
        webgl::set_error(GL_INVALID_VALUE);
        return;
    }
    webgl_read_pixels(x, y, width, height, format, pixels);
}

// Every call has taken effect by the time WebGL reads or presents.
void APIENTRY glFinish(void) { webgl::outside(); }

void APIENTRY glGenTextures(GLsizei n, GLuint *textures) {
    context *c = webgl::outside();
    if (!c)
        return;
    if (n < 0) {
        webgl::set_error(GL_INVALID_VALUE);
        return;
    }
    for (GLsizei i = 0; i < n; ++i) {
        // The counter only goes up, so deleting a texture does not make glGenTextures hand out its
        // name again.
        textures[i] = c->next_texture++;
        c->textures[textures[i]].handle = webgl_texture_create();
    }
}

void APIENTRY glDeleteTextures(GLsizei n, const GLuint *textures) {
    context *c = webgl::outside();
    if (!c)
        return;
    for (GLsizei i = 0; i < n; ++i) {
        auto t = c->textures.find(textures[i]);
        // Unknown names and 0 are skipped without an error, and so is the second occurrence of a
        // name listed twice.
        if (t == c->textures.end())
            continue;
        webgl_texture_delete(t->second.handle);
        c->textures.erase(t);
        // Unbinding a deleted texture makes later draws untextured and keeps the binding from
        // naming an entry that is gone.
        if (c->bound_texture == textures[i])
            c->bound_texture = 0;
    }
}

void APIENTRY glBindTexture(GLenum target, GLuint name) {
    context *c = webgl::outside();
    if (!c)
        return;
    if (target != GL_TEXTURE_2D) {
        webgl::unsupported("glBindTexture", target);
        return;
    }
    // Binding an unused name makes a texture of that name, as in OpenGL 1.1.
    if (name != 0 && c->textures.find(name) == c->textures.end())
        c->textures[name].handle = webgl_texture_create();
    // Name 0 unbinds: draws are then untextured, and glTexParameteri and glTexImage2D have no
    // texture to work on.
    c->bound_texture = name;
}

void APIENTRY glTexParameteri(GLenum target, GLenum pname, GLint param) {
    context *c = webgl::outside();
    if (!c)
        return;
    if (target != GL_TEXTURE_2D) {
        webgl::unsupported("glTexParameteri", target);
        return;
    }
    auto t = c->textures.find(c->bound_texture);
    if (t == c->textures.end()) {
        // The default texture object 0 is not kept by this subset.
        webgl::unsupported("glTexParameteri on texture", 0);
        return;
    }
    webgl::texture &x = t->second;
    const GLenum v = static_cast<GLenum>(param);
    switch (pname) {
        case GL_TEXTURE_MAG_FILTER:
            if (v != GL_NEAREST && v != GL_LINEAR)
                return webgl::set_error(GL_INVALID_ENUM);
            x.mag = v;
            break;
        case GL_TEXTURE_MIN_FILTER:
            if (v != GL_NEAREST && v != GL_LINEAR &&
                (v < GL_NEAREST_MIPMAP_NEAREST || v > GL_LINEAR_MIPMAP_LINEAR))
                return webgl::set_error(GL_INVALID_ENUM);
            x.min = v;
            break;
        case GL_TEXTURE_WRAP_S:
        case GL_TEXTURE_WRAP_T:
            if (v != GL_CLAMP && v != GL_REPEAT)
                return webgl::set_error(GL_INVALID_ENUM);
            (pname == GL_TEXTURE_WRAP_S ? x.wrap_s : x.wrap_t) = v;
            break;
        default:
            webgl::unsupported("glTexParameteri", pname);
            return;
    }
    // The backend takes all four parameters at once, so the unchanged ones are sent again.
    // Rejected values return earlier and never reach it.
    webgl_texture_parameters(x.handle, x.mag, x.min, x.wrap_s, x.wrap_t);
}

void APIENTRY glTexImage2D(GLenum target, GLint level, GLint internalformat, GLsizei width,
                           GLsizei height, GLint border, GLenum format, GLenum type,
                           const GLvoid *pixels) {
    context *c = webgl::outside();
    if (!c)
        return;
    if (target != GL_TEXTURE_2D || level != 0 || border != 0 || type != GL_UNSIGNED_BYTE ||
        (format != GL_RGB && format != GL_RGBA)) {
        webgl::unsupported("glTexImage2D", target != GL_TEXTURE_2D ? target : format);
        return;
    }
    (void)internalformat;
    auto t = c->textures.find(c->bound_texture);
    if (t == c->textures.end()) {
        webgl::unsupported("glTexImage2D on texture", 0);
        return;
    }
    if (width < 0 || height < 0) {
        webgl::set_error(GL_INVALID_VALUE);
        return;
    }
    // The width is also what marks the texture as having an image: draw_state skips a texture
    // whose width is 0.
    t->second.width = width;
    t->second.height = height;
    webgl_texture_image(t->second.handle, width, height, format, pixels);
    // Sent with each image because creating a texture passes no parameters to the backend; without
    // this, a texture that never went through glTexParameteri would not have the defaults recorded
    // here.
    webgl_texture_parameters(t->second.handle, t->second.mag, t->second.min, t->second.wrap_s,
                             t->second.wrap_t);
}

}  // extern "C"
