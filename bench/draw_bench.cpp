// Draw plus DrawWire of each shape of the scene (and of a disk, which the
// scene does not use), in the program's window under the demo's view, four
// ways:
//   ours           the shape's own Draw and DrawWire (immediate mode, as the
//                  program is defined to draw)
//   glu            GLU's quadric of the same tessellation, GLU_FILL then
//                  GLU_LINE, flat normals and texture coordinates, as the
//                  records carry both; the box has none, and a two-colour
//                  shape's GLU twin is drawn in its first colour, GLU having
//                  no colour per vertex
//   client_arrays  the same records from client vertex arrays with
//                  glDrawArrays as GL_TRIANGLES then GL_LINES (a two-colour
//                  shape's colours through glColorMaterial): another way to
//                  send them each time, not the renderer's limit
//   buffer         the same records from one buffer object uploaded once:
//                  the limit line of this renderer, for reference only (the
//                  program never keeps its records on the OpenGL side)
// An iteration draws the pair pairs_per_finish times and then waits with
// glFinish, so the time is the renderer's whole work for the drawing, not
// only the calls that queue it. The wait has a fixed cost of its own (the
// renderer's flush of the whole window), measured alone by draw/finish_only;
// spread over the pairs of one iteration it is small beside them.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <GL/gl.h>
#include <GL/glu.h>

#include "benchmarks.h"
#include "gl_arrays.h"
#include "scene.h"

namespace bench {

namespace {

enum class quadric { none, sphere, cylinder, disk };

struct draw_case {
    const char *name;
    int family;  // -1: the disk, not part of any family
    int index;
    quadric kind;
    float a, b, c;  // sphere: radius; cylinder: base, top, height; disk: inner, outer
    int slices, stacks;
};

const draw_case cases[] = {
    {"cube_d1", 0, 0, quadric::none, 0, 0, 0, 0, 0},
    {"cubeK_d5", 0, 1, quadric::none, 0, 0, 0, 0, 0},
    {"cube_d2", 0, 2, quadric::none, 0, 0, 0, 0, 0},
    {"sphere_2x4", 1, 0, quadric::sphere, 4, 0, 0, 4, 2},
    {"sphereK_12x12", 1, 1, quadric::sphere, 4, 0, 0, 12, 12},
    {"sphere_12x12", 1, 2, quadric::sphere, 4, 0, 0, 12, 12},
    {"cone_up_10x10", 2, 0, quadric::cylinder, 5, 0, 10, 10, 10},
    {"cylinderK_10x10", 2, 1, quadric::cylinder, 5, 5, 10, 10, 10},
    {"cone_down_10x10", 2, 2, quadric::cylinder, 0, 5, 10, 10, 10},
    {"disk_10x10", -1, 0, quadric::disk, 0, 5, 0, 10, 10},
};

const int view_frame = 45;
const ko3d::color<float> red(1, 0, 0, 1);
const ko3d::color<float> blue(0, 0, 1, 1);

std::unique_ptr<ko3d::shape> make_shape(const draw_case &c) {
    if (c.family < 0)
        return std::make_unique<kogl::disk>(c.a, c.b, c.slices, c.stacks, red, 40);
    return std::move(bench_scene::family_shapes(c.family)[static_cast<std::size_t>(c.index)]);
}

// The generators' material with `diffuse`, set as Draw sets it.
void set_material(const ko3d::color<float> &diffuse) {
    const float ambient[] = {0.3f, 0.3f, 0.3f, 0.3f};
    const float specular[] = {1, 1, 1, 1};
    glMateriali(GL_FRONT, GL_SHININESS, 40);
    glMaterialfv(GL_FRONT, GL_AMBIENT, ambient);
    glMaterialfv(GL_FRONT, GL_DIFFUSE, diffuse.Get());
    glMaterialfv(GL_FRONT, GL_SPECULAR, specular);
}

// Pairs drawn per glFinish.
constexpr int pairs_per_finish = 64;

// Runs `draw_one` (filled at x = -10, lines at x = +10) pairs_per_finish
// times per iteration under the demo's view, then finishes the renderer.
void run_pair(benchmark::State &state, std::size_t records,
              const std::function<void(bool wire)> &draw_one) {
    window();
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    demo_view(view_frame);
    const auto pairs = [&] {
        for (int k = 0; k < pairs_per_finish; ++k) {
            glPushMatrix();
            glTranslatef(-10, 0, 0);
            draw_one(false);
            glTranslatef(20, 0, 0);
            draw_one(true);
            glPopMatrix();
        }
        glFinish();
    };
    warm_up(pairs);
    for (auto _ : state)
        pairs();
    state.counters["records"] = static_cast<double>(records);
    state.counters["pairs_per_iteration"] = pairs_per_finish;
}

// The fixed cost of one wait: one triangle of one pixel, then glFinish.
void finish_only(benchmark::State &state) {
    window();
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    demo_view(view_frame);
    const auto step = [] {
        glBegin(GL_TRIANGLES);
        glVertex3f(0, 0, 0);
        glVertex3f(0.01f, 0, 0);
        glVertex3f(0, 0.01f, 0);
        glEnd();
        glFinish();
    };
    warm_up(step);
    for (auto _ : state)
        step();
}

std::size_t record_count(const ko3d::shape &s) {
    if (auto *k = dynamic_cast<const kogl::shape3dK *>(&s))
        return k->GetBodies().size();
    return dynamic_cast<const kogl::shape3d &>(s).GetBodies().size();
}

void draw_ours(benchmark::State &state, const draw_case &c) {
    window();
    const std::unique_ptr<ko3d::shape> s = make_shape(c);
    run_pair(state, record_count(*s), [&](bool wire) {
        if (wire)
            s->DrawWire();
        else
            s->Draw();
    });
}

void draw_glu(benchmark::State &state, const draw_case &c) {
    window();
    const std::unique_ptr<ko3d::shape> s = make_shape(c);
    const ko3d::vector3d<float> p = s->GetPosition();
    GLUquadric *q = gluNewQuadric();
    gluQuadricNormals(q, GLU_FLAT);
    gluQuadricTexture(q, GL_TRUE);
    const ko3d::color<float> &diffuse = c.family >= 0 && c.index == 2 ? blue : red;
    run_pair(state, record_count(*s), [&](bool wire) {
        gluQuadricDrawStyle(q, wire ? GLU_LINE : GLU_FILL);
        glPushMatrix();
        glTranslatef(p.x, p.y, p.z);
        set_material(diffuse);
        switch (c.kind) {
            case quadric::sphere:
                gluSphere(q, c.a, c.slices, c.stacks);
                break;
            case quadric::cylinder:  // GLU's cylinder runs along +z, ours along +y
                glRotatef(-90, 1, 0, 0);
                gluCylinder(q, c.a, c.b, c.c, c.slices, c.stacks);
                break;
            case quadric::disk:  // GLU's disk faces +z, ours +y
                glRotatef(-90, 1, 0, 0);
                gluDisk(q, c.a, c.b, c.slices, c.stacks);
                break;
            case quadric::none:
                break;
        }
        glPopMatrix();
    });
    gluDeleteQuadric(q);
}

// Draws `va` with glDrawArrays from the arrays as enabled.
void run_arrays(benchmark::State &state, const draw_case &c, const ko3d::shape &s,
                const vertex_arrays &va) {
    const ko3d::vector3d<float> p = s.GetPosition();
    const ko3d::color<float> &diffuse = c.family >= 0 && c.index == 2 ? blue : red;
    run_pair(state, static_cast<std::size_t>(va.count), [&](bool wire) {
        glPushMatrix();
        glTranslatef(p.x, p.y, p.z);
        set_material(diffuse);
        glDrawArrays(wire ? GL_LINES : GL_TRIANGLES, 0, va.count);
        glPopMatrix();
    });
}

void draw_client_arrays(benchmark::State &state, const draw_case &c) {
    window();
    const std::unique_ptr<ko3d::shape> s = make_shape(c);
    const vertex_arrays va = arrays_of(*s);
    enable_arrays({va.normals.data(), va.texcoords.data(), va.vertices.data(), va.colours.data()},
                  va.coloured);
    run_arrays(state, c, *s, va);
    disable_arrays();
}

void draw_buffer(benchmark::State &state, const draw_case &c) {
    window();
    const std::unique_ptr<ko3d::shape> s = make_shape(c);
    const vertex_arrays va = arrays_of(*s);
    const record_buffer buffer(va);
    buffer.enable();
    run_arrays(state, c, *s, va);
    disable_arrays();
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

}  // namespace

void register_draw_benchmarks() {
    using runner = void (*)(benchmark::State &, const draw_case &);
    const std::pair<const char *, runner> ways[] = {{"ours", draw_ours},
                                                    {"glu", draw_glu},
                                                    {"client_arrays", draw_client_arrays},
                                                    {"buffer", draw_buffer}};
    for (const draw_case &c : cases) {
        for (const auto &[way, run] : ways) {
            if (c.kind == quadric::none && run == draw_glu)
                continue;
            const std::string name = std::string("draw/") + way + "/" + c.name;
            benchmark::RegisterBenchmark(name.c_str(), run, c)
                ->UseRealTime()
                ->Unit(benchmark::kMicrosecond);
        }
    }
    benchmark::RegisterBenchmark("draw/finish_only", finish_only)
        ->UseRealTime()
        ->Unit(benchmark::kMicrosecond);
}

}  // namespace bench
