// The browser's OpenGL subset against the system's OpenGL (Mesa): the same
// drawings (drawings.cpp) go through both, and what the subset hands WebGL,
// clipped, culled and mapped to the window as OpenGL does it, must be what
// Mesa's feedback mode returns: the same primitives in the same order, with
// the same window coordinates, lit colours and texture coordinates.
//
// Tolerances, for window coordinates of up to 800 x 600 pixels, where a
// float's step is 0.00006 px. The two sides round differently (the subset
// forms projection x modelview once per glBegin, for one):
//   vertices the subset transformed and lit: x, y 0.001 px; z (depth, 0 to
//   1) 1e-6; colour components 2e-5; texture coordinates 1e-6;
//   vertices made by clipping, which the subset leaves to WebGL and this
//   test makes with a clipper of its own: x, y 0.01 px; colour and texture
//   coordinates 1e-4.
// Each test prints the largest differences it measured.
#include <dlfcn.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include <GL/gl.h>
#include <gtest/gtest.h>

#include "drawings.h"
#include "feedback.h"
#include "mesa_context.h"
#include "subset_api.h"

namespace {

using gl_feedback::primitive;
using gl_feedback::vertex;

constexpr double kWindowTolerance = 0.001;
constexpr double kDepthTolerance = 1e-6;
constexpr double kColourTolerance = 2e-5;
constexpr double kTexcoordTolerance = 1e-6;
constexpr double kClippedWindowTolerance = 0.01;
constexpr double kClippedAttributeTolerance = 1e-4;
// Triangles thinner than a thousandth of a pixel may be kept by one side.
constexpr float kSliverHeight = 1e-3f;

// --- The subset's module ------------------------------------------------

const web_gl_subset::api *load_subset(std::string *failure) {
    void *module = dlopen(SHAPESDEMO_WEB_GL_MODULE, RTLD_NOW | RTLD_LOCAL);
    if (!module) {
        *failure = dlerror();
        return nullptr;
    }
    using entry = const web_gl_subset::api *(*)();
    const auto get = reinterpret_cast<entry>(dlsym(module, "web_gl_subset_api"));
    if (!get) {
        *failure = "the module has no web_gl_subset_api";
        return nullptr;
    }
    return get();
}

// --- What OpenGL makes of the subset's vertices ---------------------------

// A clip-space vertex: the ten floats of a draw call's vertex in double,
// and whether the clipper made it.
struct clip_vertex {
    std::array<double, web_gl_subset::kFloatsPerVertex> f;
    bool made = false;
};

clip_vertex lerp(const clip_vertex &a, const clip_vertex &b, double t) {
    clip_vertex r;
    for (size_t k = 0; k < r.f.size(); ++k)
        r.f[k] = a.f[k] + (b.f[k] - a.f[k]) * t;
    r.made = true;
    return r;
}

// The signed distance of `v` inside plane `p` of the view volume
// -w <= x, y, z <= w: non-negative inside.
double inside(const clip_vertex &v, int p) {
    const double w = v.f[3], c = v.f[static_cast<size_t>(p / 2)];
    return p % 2 == 0 ? w + c : w - c;
}

// The polygon clipped to the view volume (Sutherland-Hodgman). A corner on
// a plane comes out twice, as from Mesa's clipper.
std::vector<clip_vertex> clip_polygon(std::vector<clip_vertex> poly) {
    for (int p = 0; p < 6 && !poly.empty(); ++p) {
        std::vector<clip_vertex> out;
        for (size_t i = 0; i < poly.size(); ++i) {
            const clip_vertex &a = poly[i], &b = poly[(i + 1) % poly.size()];
            const double da = inside(a, p), db = inside(b, p);
            if (da >= 0)
                out.push_back(a);
            if ((da >= 0) != (db >= 0))
                out.push_back(lerp(a, b, da / (da - db)));
        }
        poly = out;
    }
    return poly;
}

// The segment clipped to the view volume; false when none of it is inside.
bool clip_line(clip_vertex &a, clip_vertex &b) {
    double t0 = 0, t1 = 1;
    for (int p = 0; p < 6; ++p) {
        const double da = inside(a, p), db = inside(b, p);
        if (da < 0 && db < 0)
            return false;
        if (da < 0)
            t0 = std::max(t0, da / (da - db));
        else if (db < 0)
            t1 = std::min(t1, da / (da - db));
    }
    if (t0 > t1)
        return false;
    const clip_vertex a0 = a, b0 = b;
    if (t0 > 0)
        a = lerp(a0, b0, t0);
    if (t1 < 1)
        b = lerp(a0, b0, t1);
    return true;
}

// A primitive of the model, with which of its vertices the clipper made.
struct model_primitive {
    primitive p;
    std::vector<bool> made;
};

void add_vertex(model_primitive &m, const clip_vertex &c, const int viewport[4]) {
    const double x = c.f[0] / c.f[3], y = c.f[1] / c.f[3], z = c.f[2] / c.f[3];
    vertex v;
    v.x = static_cast<float>(viewport[0] + (x + 1) * viewport[2] / 2);
    v.y = static_cast<float>(viewport[1] + (y + 1) * viewport[3] / 2);
    v.z = static_cast<float>((z + 1) / 2);  // the default depth range [0, 1]
    v.r = static_cast<float>(c.f[4]), v.g = static_cast<float>(c.f[5]);
    v.b = static_cast<float>(c.f[6]), v.a = static_cast<float>(c.f[7]);
    v.s = static_cast<float>(c.f[8]), v.t = static_cast<float>(c.f[9]);
    m.p.v.push_back(v);
    m.made.push_back(c.made);
}

// The signed area of a window triangle, formed in single precision;
// positive for counter-clockwise.
float area(const primitive &t) {
    const float ex = t.v[0].x - t.v[2].x, ey = t.v[0].y - t.v[2].y;
    const float fx = t.v[1].x - t.v[2].x, fy = t.v[1].y - t.v[2].y;
    return ex * fy - ey * fx;
}

// Counter-clockwise triangles face front; one of no area faces back.
bool culled(const primitive &t, const webgl_draw_state &s) {
    if (!s.cull_face)
        return false;
    const bool front = area(t) > 0;
    return s.cull_mode == GL_FRONT_AND_BACK || (s.cull_mode == GL_BACK) != front;
}

// The primitives OpenGL makes of the subset's draw calls: triangles and
// lines clipped to the view volume, coordinates mapped to the viewport,
// clipped polygons cut into triangles, each culled by its winding.
std::vector<model_primitive> subset_primitives(const web_gl_subset::recording &r) {
    std::vector<model_primitive> out;
    for (const auto &d : r.draws) {
        const size_t per = d.mode == GL_LINES ? 2 : 3;
        const size_t count = d.vertices.size() / web_gl_subset::kFloatsPerVertex;
        for (size_t first = 0; first + per <= count; first += per) {
            std::vector<clip_vertex> in(per);
            for (size_t k = 0; k < per; ++k)
                for (size_t f = 0; f < in[k].f.size(); ++f)
                    in[k].f[f] = d.vertices[(first + k) * web_gl_subset::kFloatsPerVertex + f];
            if (d.mode == GL_LINES) {
                if (!clip_line(in[0], in[1]))
                    continue;
                model_primitive m{{primitive::line, {}}, {}};
                add_vertex(m, in[0], d.viewport);
                add_vertex(m, in[1], d.viewport);
                out.push_back(m);
                continue;
            }
            // A fan about the clipped polygon's first vertex, which each
            // triangle names last, as Mesa returns them.
            const std::vector<clip_vertex> poly = clip_polygon(in);
            for (size_t i = 1; i + 1 < poly.size(); ++i) {
                model_primitive m{{primitive::polygon, {}}, {}};
                for (size_t k : {i, i + 1, size_t{0}})
                    add_vertex(m, poly[k], d.viewport);
                if (!culled(m.p, d.state))
                    out.push_back(m);
            }
        }
    }
    return out;
}

// --- Comparison ---------------------------------------------------------

struct differences {
    double window = 0, depth = 0, colour = 0, texcoord = 0;
    void widen(const differences &o) {
        window = std::max(window, o.window), depth = std::max(depth, o.depth);
        colour = std::max(colour, o.colour), texcoord = std::max(texcoord, o.texcoord);
    }
    bool within(const differences &limit) const {
        return window <= limit.window && depth <= limit.depth && colour <= limit.colour &&
               texcoord <= limit.texcoord;
    }
    std::string text() const {
        std::ostringstream s;
        s << "x/y " << window << " px, z " << depth << ", colour " << colour << ", texcoord "
          << texcoord;
        return s.str();
    }
};

// A vertex of the subset's as OpenGL transformed and lit it; the clipper's
// own vertices, which the subset leaves to WebGL, to what two clippers'
// arithmetic may differ by.
constexpr differences kVertexTolerance{kWindowTolerance, kDepthTolerance, kColourTolerance,
                                       kTexcoordTolerance};
constexpr differences kClippedTolerance{kClippedWindowTolerance, kDepthTolerance,
                                        kClippedAttributeTolerance, kClippedAttributeTolerance};

differences compare(const vertex &a, const vertex &b) {
    differences d;
    d.window = std::max(std::fabs(a.x - b.x), std::fabs(a.y - b.y));
    d.depth = std::fabs(a.z - b.z);
    d.colour = std::max(
        {std::fabs(a.r - b.r), std::fabs(a.g - b.g), std::fabs(a.b - b.b), std::fabs(a.a - b.a)});
    d.texcoord = std::max(std::fabs(a.s - b.s), std::fabs(a.t - b.t));
    return d;
}

// The differences of a pairing of vertices: those the subset transformed
// and lit, and those the clipper made.
struct pairing {
    differences unclipped, clipped;
    bool within() const {
        return unclipped.within(kVertexTolerance) && clipped.within(kClippedTolerance);
    }
};

// Whether `s` matches Mesa's `m`: the same kind and vertices, the vertices
// of a triangle paired from any of its rotations (Mesa names a triangle
// from another corner when it is a clipped polygon's). `d` gets the
// differences of the closest pairing.
bool matches(const primitive &m, const model_primitive &s, pairing *d) {
    if (m.kind != s.p.kind || m.v.size() != s.p.v.size())
        return false;
    const size_t n = m.v.size();
    const size_t rotations = m.kind == primitive::polygon ? n : 1;
    for (size_t r = 0; r < rotations; ++r) {
        pairing p;
        for (size_t i = 0; i < n; ++i) {
            const size_t k = (i + r) % n;
            (s.made[k] ? p.clipped : p.unclipped).widen(compare(m.v[i], s.p.v[k]));
        }
        const double distance = std::max(p.unclipped.window, p.clipped.window);
        if (r == 0 || distance < std::max(d->unclipped.window, d->clipped.window))
            *d = p;
        if (p.within()) {
            *d = p;
            return true;
        }
    }
    return false;
}

// Whether Mesa's triangles `m0`, `m1` and the subset's `s0`, `s1` are one
// quad split along its two diagonals: Mesa's feedback reports a quad
// 0 1 2 3 as 0 1 3 and 1 2 3, where it draws (and the subset makes) 0 1 2
// and 0 2 3. Each side's pair then has the same four corners, and the two
// corners one side's triangles share are the two the other's do not.
// `d` gets the differences of the corners.
bool quad_matches(const primitive &m0, const primitive &m1, const model_primitive &s0,
                  const model_primitive &s1, pairing *d) {
    const auto same = [](const vertex &a, const vertex &b) {
        return compare(a, b).within(kVertexTolerance);
    };
    // The corners of two triangles, each with whether both have it.
    const auto corners = [&](const primitive &t0, const primitive &t1) {
        std::vector<std::pair<const vertex *, bool>> out;
        for (const primitive *t : {&t0, &t1})
            for (const vertex &v : t->v) {
                auto o = std::find_if(out.begin(), out.end(),
                                      [&](const auto &c) { return same(*c.first, v); });
                if (o == out.end())
                    out.emplace_back(&v, false);
                else
                    o->second = o->second || t == &t1;
            }
        return out;
    };
    for (const primitive *p : {&m0, &m1, &s0.p, &s1.p})
        if (p->kind != primitive::polygon || p->v.size() != 3)
            return false;
    if (s0.made.end() != std::find(s0.made.begin(), s0.made.end(), true) ||
        s1.made.end() != std::find(s1.made.begin(), s1.made.end(), true))
        return false;  // a clipped quad's pieces are not its two triangles
    const auto mesa = corners(m0, m1), subset = corners(s0.p, s1.p);
    if (mesa.size() != 4 || subset.size() != 4)
        return false;
    pairing p;
    for (const auto &a : mesa) {
        const auto b = std::find_if(subset.begin(), subset.end(),
                                    [&](const auto &c) { return same(*a.first, *c.first); });
        if (b == subset.end() || a.second == b->second)
            return false;
        p.unclipped.widen(compare(*a.first, *b->first));
    }
    *d = p;
    return true;
}

std::string describe(const primitive &p) {
    std::ostringstream s;
    s << (p.kind == primitive::polygon ? "polygon" : p.kind == primitive::line ? "line" : "point");
    for (const vertex &v : p.v)
        s << " (" << v.x << " " << v.y << " " << v.z << " | " << v.r << " " << v.g << " " << v.b
          << " " << v.a << " | " << v.s << " " << v.t << ")";
    return s.str();
}

// A triangle thinner than kSliverHeight, whose winding and so whose culling
// the last bits of its corners decide (the poles of a sphere, the apex of a
// cone): it covers no pixel, and one side may keep it and the other cull it.
bool sliver(const primitive &p) {
    if (p.kind != primitive::polygon)
        return false;
    float longest = 0;
    for (size_t i = 0; i < 3; ++i) {
        const vertex &a = p.v[i], &b = p.v[(i + 1) % 3];
        longest = std::max(longest, std::hypot(a.x - b.x, a.y - b.y));
    }
    return std::fabs(area(p)) <= kSliverHeight * longest;
}

struct comparison {
    pairing largest;
    size_t slivers = 0;  // kept by one side only
    size_t quads = 0;    // split along the other diagonal by Mesa's feedback
    void widen(const comparison &o) {
        largest.unclipped.widen(o.largest.unclipped);
        largest.clipped.widen(o.largest.clipped);
        slivers += o.slivers;
        quads += o.quads;
    }
    std::string text() const {
        std::ostringstream s;
        s << "largest differences: " << largest.unclipped.text()
          << "; made by clipping: " << largest.clipped.text()
          << "; slivers on one side only: " << slivers << "; quads split apart: " << quads;
        return s.str();
    }
};

// Fails the test at the first primitive that differs.
comparison expect_same(const std::vector<primitive> &mesa,
                       const std::vector<model_primitive> &subset, const std::string &where) {
    comparison c;
    size_t i = 0, j = 0;
    while (i < mesa.size() || j < subset.size()) {
        pairing d;
        if (i < mesa.size() && j < subset.size() && matches(mesa[i], subset[j], &d)) {
            c.largest.unclipped.widen(d.unclipped);
            c.largest.clipped.widen(d.clipped);
            ++i, ++j;
        } else if (i + 1 < mesa.size() && j + 1 < subset.size() &&
                   quad_matches(mesa[i], mesa[i + 1], subset[j], subset[j + 1], &d)) {
            c.largest.unclipped.widen(d.unclipped);
            i += 2, j += 2, ++c.quads;
        } else if (i < mesa.size() && sliver(mesa[i])) {
            ++i, ++c.slivers;
        } else if (j < subset.size() && sliver(subset[j].p)) {
            ++j, ++c.slivers;
        } else {
            ADD_FAILURE() << where << ": Mesa's primitive " << i << " of " << mesa.size()
                          << ", the subset's " << j << " of " << subset.size() << " differ by "
                          << d.unclipped.text() << " (made by clipping: " << d.clipped.text() << ")"
                          << "\n  Mesa:   " << (i < mesa.size() ? describe(mesa[i]) : "none")
                          << "\n  subset: " << (j < subset.size() ? describe(subset[j].p) : "none");
            break;
        }
    }
    return c;
}

class subset_vs_mesa : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        mesa_failure_ = web_gl_mesa::open_context();
        subset_ = load_subset(&subset_failure_);
    }
    void SetUp() override {
        ASSERT_EQ(mesa_failure_, "");
        ASSERT_NE(subset_, nullptr) << subset_failure_;
        while (glGetError() != GL_NO_ERROR) {
        }
    }
    static std::string mesa_failure_, subset_failure_;
    static const web_gl_subset::api *subset_;
};
std::string subset_vs_mesa::mesa_failure_, subset_vs_mesa::subset_failure_;
const web_gl_subset::api *subset_vs_mesa::subset_ = nullptr;

// --- The table of GL cases ----------------------------------------------

class gl_case_test : public subset_vs_mesa, public ::testing::WithParamInterface<std::string> {};

TEST_P(gl_case_test, same_vertices) {
    const std::string name = GetParam();
    const auto &cases = web_gl_drawings::cases();
    const auto drawing =
        std::find_if(cases.begin(), cases.end(),
                     [&](const web_gl_drawings::gl_case &k) { return k.name == name; });
    ASSERT_NE(drawing, cases.end());
    const std::vector<primitive> mesa = gl_feedback::primitives([&] {
        web_gl_drawings::reset();
        drawing->draw();
    });
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << "Mesa";
    ASSERT_FALSE(mesa.empty()) << "the case draws nothing";

    web_gl_subset::recording recorded;
    ASSERT_TRUE(subset_->draw_case(name.c_str(), &recorded));
    EXPECT_EQ(recorded.error, static_cast<unsigned>(GL_NO_ERROR)) << "subset";
    const comparison c = expect_same(mesa, subset_primitives(recorded), name);
    std::printf("%zu primitives; %s\n", mesa.size(), c.text().c_str());
}

std::vector<std::string> case_names() {
    std::vector<std::string> names;
    for (const auto &c : web_gl_drawings::cases())
        names.push_back(c.name);
    return names;
}

INSTANTIATE_TEST_SUITE_P(gl_cases, gl_case_test, ::testing::ValuesIn(case_names()),
                         [](const ::testing::TestParamInfo<std::string> &i) { return i.param; });

// --- The program's scene, frame by frame --------------------------------

// A frame turns the scene by its number in degrees and tilts it by the sine
// of a hundredth of it: 2100 frames hold three whole tilts and turns beyond
// 2000 degrees, where a rotation's radians rounded otherwise than the
// desktop's drift apart by more than the tolerance.
constexpr int kFrames = 2100;

class scene_frames_test : public subset_vs_mesa, public ::testing::WithParamInterface<int> {};

TEST_P(scene_frames_test, same_vertices_in_every_frame) {
    const int family = GetParam();
    std::vector<web_gl_subset::recording> recorded;
    subset_->draw_frames(family, kFrames, &recorded);
    ASSERT_EQ(recorded.size(), static_cast<size_t>(kFrames));

    web_gl_drawings::demo_frames demo(family);
    comparison all;
    size_t primitives = 0;
    for (int frame = 1; frame <= kFrames; ++frame) {
        const std::vector<primitive> mesa = gl_feedback::primitives([&] { demo.draw_next(); });
        ASSERT_FALSE(mesa.empty()) << "frame " << frame << " draws nothing";
        const auto &r = recorded[static_cast<size_t>(frame - 1)];
        ASSERT_EQ(r.error, static_cast<unsigned>(GL_NO_ERROR)) << "subset, frame " << frame;
        const comparison c =
            expect_same(mesa, subset_primitives(r), "frame " + std::to_string(frame));
        all.widen(c);
        primitives += mesa.size();
        if (HasFailure()) {
            // The rest drawn unchecked, so that Mesa's side of the program's
            // frame counter stands where the subset's does for the next test.
            for (int rest = frame + 1; rest <= kFrames; ++rest)
                demo.draw_next();
            break;
        }
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << "Mesa";
    std::printf("%d frames, %zu primitives; %s\n", kFrames, primitives, all.text().c_str());
}

std::string family_name(const ::testing::TestParamInfo<int> &i) {
    const char *const names[] = {"boxes", "spheres", "cones_and_cylinder"};
    return names[i.param];
}

INSTANTIATE_TEST_SUITE_P(scene_frames, scene_frames_test, ::testing::Values(0, 1, 2), family_name);

}  // namespace
