// Draw and DrawWire on a real Mesa context: feedback mode returns the exact
// transformed primitives that survive culling with each vertex's lit colour
// and texture coordinate; the material is read back with glGetMaterialfv.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include <GL/gl.h>

#include "feedback.h"
#include "gl_context.h"
#include "shape_access.h"

namespace {

using fb_primitive = gl_feedback::primitive;
using fb_vertex = gl_feedback::vertex;
using colour = ko3d::color<float>;
using vec = ko3d::vector3d<float>;
const double degrees = 3.14159265358979323846 / 180;

struct dvec {
    double x, y, z;
};

// A vertex turned about z, then y, then x, then moved: T * Rx * Ry * Rz.
dvec rotate(dvec v, const ko3d::angle3d<float> &a) {
    const double cz = std::cos(a[2] * degrees), sz = std::sin(a[2] * degrees);
    v = {v.x * cz - v.y * sz, v.x * sz + v.y * cz, v.z};
    const double cy = std::cos(a[1] * degrees), sy = std::sin(a[1] * degrees);
    v = {v.x * cy + v.z * sy, v.y, -v.x * sy + v.z * cy};
    const double cx = std::cos(a[0] * degrees), sx = std::sin(a[0] * degrees);
    return {v.x, v.y * cx - v.z * sx, v.y * sx + v.z * cx};
}

// What feedback must return for one record drawn by a shape at position p
// turned by a: window coordinates and the colour lit by light 0 along +z.
template <typename Record>
fb_vertex expected_vertex(const Record &b, const colour &d, const vec &p,
                          const ko3d::angle3d<float> &a) {
    const dvec e = rotate({b.vertex.x, b.vertex.y, b.vertex.z}, a);
    const dvec n = rotate({b.normal.x, b.normal.y, b.normal.z}, a);
    const double light = std::max(0.0, n.z);
    const auto lit = [&](float c) { return float(std::min(1.0, c * light)); };
    const double s = gl_test::window_scale, o = gl_test::window_offset;
    return {float((e.x + p.x) * s + o),
            float((e.y + p.y) * s + o),
            float((-(e.z + p.z) / 50 + 1) / 2),
            lit(d.r),
            lit(d.g),
            lit(d.b),
            d.a,
            b.map.u,
            b.map.v};
}

double signed_area(const fb_vertex &a, const fb_vertex &b, const fb_vertex &c) {
    return (double(b.x) - a.x) * (double(c.y) - a.y) - (double(c.x) - a.x) * (double(b.y) - a.y);
}

void expect_vertex(const fb_vertex &got, const fb_vertex &want, const std::string &where) {
    SCOPED_TRACE(where);
    EXPECT_NEAR(got.x, want.x, 1e-3);
    EXPECT_NEAR(got.y, want.y, 1e-3);
    EXPECT_NEAR(got.z, want.z, 1e-5);
    EXPECT_NEAR(got.r, want.r, 1e-4);
    EXPECT_NEAR(got.g, want.g, 1e-4);
    EXPECT_NEAR(got.b, want.b, 1e-4);
    EXPECT_NEAR(got.a, want.a, 1e-4);
    EXPECT_NEAR(got.s, want.s, 1e-6);
    EXPECT_NEAR(got.t, want.t, 1e-6);
}

// Expected feedback of Draw (front-facing triangles only) or DrawWire
// (records paired 0-1, 2-3, ...; an odd last one dropped; no culling).
template <typename Records, typename Diffuse>
std::vector<fb_primitive> expected(const Records &r, Diffuse diffuse_of, const ko3d::shape &s,
                                   bool wire) {
    std::vector<fb_vertex> v;
    for (size_t k = 0; k < r.size(); ++k)
        v.push_back(expected_vertex(r[k], diffuse_of(k), s.GetPosition(), s.GetAngle()));
    std::vector<fb_primitive> out;
    if (wire) {
        for (size_t k = 0; k + 1 < v.size(); k += 2)
            out.push_back({fb_primitive::line, {v[k], v[k + 1]}});
        return out;
    }
    for (size_t k = 0; k + 2 < v.size(); k += 3)
        if (signed_area(v[k], v[k + 1], v[k + 2]) > 0)
            out.push_back({fb_primitive::polygon, {v[k], v[k + 1], v[k + 2]}});
    return out;
}

void expect_primitives(const std::vector<fb_primitive> &got,
                       const std::vector<fb_primitive> &want) {
    ASSERT_EQ(got.size(), want.size());
    for (size_t p = 0; p < got.size(); ++p) {
        ASSERT_EQ(got[p].kind, want[p].kind) << "primitive " << p;
        ASSERT_EQ(got[p].v.size(), want[p].v.size()) << "primitive " << p;
        for (size_t k = 0; k < got[p].v.size(); ++k)
            expect_vertex(got[p].v[k], want[p].v[k],
                          "primitive " + std::to_string(p) + " vertex " + std::to_string(k));
    }
}

// Junk current normal and texture coordinate: a record whose vertex went out
// before its normal or texture coordinate would show them.
void spoil_current_vertex_state() {
    glNormal3f(0, 0, -1);
    glTexCoord2f(9, 9);
    const GLfloat green[] = {0, 1, 0, 1};
    glMaterialfv(GL_FRONT, GL_DIFFUSE, green);
}

using draw_test = gl_test::context_test;

// Translation then rotations x, y, z; normals, texture coordinates and the
// diffuse material reach every vertex; back faces (wrong winding) are culled.
TEST_F(draw_test, triangles_are_transformed_lit_and_culled) {
    const colour tan(0.8f, 0.6f, 0.4f, 1);
    kogl::cube box(6, 4, 2, tan, 40, 2);
    box.GetPosition() = vec(3, -2, 1);  // written through the reference
    box.GetAngle()[0] = 30;
    box.GetAngle()[1] = 40;
    box.GetAngle()[2] = 50;
    spoil_current_vertex_state();
    const auto got = gl_feedback::primitives([&] { box.Draw(); });
    const auto want = expected(
        peek::records(box), [&](size_t) { return tan; }, box, false);
    EXPECT_EQ(want.size(), 24u) << "three faces of the box should face the viewer";
    expect_primitives(got, want);
}

TEST_F(draw_test, two_colour_vertices_carry_their_own_diffuse) {
    std::srand(7);
    kogl::sphereK ball(6, 4, 6, colour(1, 0.2f, 0, 1), colour(0, 0.5f, 1, 1), 40);
    ball.GetAngle()[0] = 20;
    ball.GetAngle()[1] = -35;
    ball.SetPosition(vec(-1, 2, 0));
    spoil_current_vertex_state();
    const auto &r = peek::records(ball);
    const auto got = gl_feedback::primitives([&] { ball.Draw(); });
    const auto want = expected(
        r, [&](size_t k) { return r[k].diffuse; }, ball, false);
    EXPECT_GT(want.size(), 10u);
    expect_primitives(got, want);
}

// Lines pair the records regardless of triangles, drop an odd last record,
// and ignore culling: both triangles face away from the viewer (normals
// towards -z, so the lines are lit black), and Draw culls them.
TEST_F(draw_test, wire_draws_record_pairs_as_segments) {
    kogl::shape3d list;
    const ko3d::mapping<float> m1(0.1f, 0.2f), m2(0.3f, 0.4f), m3(0.5f, 0.6f);
    list.CreateFace(vec(0, 0, 0), vec(0, 5, 0), vec(5, 0, 0), m1, m2, m3);
    kogl::shape3d one = list;
    list.CreateFace(vec(1, 1, 0), vec(1, 4, 2), vec(3, 1, 1), m3, m1, m2);
    for (kogl::shape3d *s : {&one, &list}) {
        const auto got = gl_feedback::primitives([&] { s->DrawWire(); });
        const auto want = expected(
            peek::records(*s), [](size_t) { return colour(); }, *s, true);
        EXPECT_EQ(want.size(), peek::records(*s).size() / 2);
        expect_primitives(got, want);
        const auto filled = gl_feedback::primitives([&] { s->Draw(); });
        EXPECT_EQ(filled.size(), 0u) << "back faces were not culled";
    }
}

TEST_F(draw_test, two_colour_wire_blends_its_endpoints) {
    std::srand(3);
    kogl::cubeK box(4, 4, 4, colour(1, 0, 0, 1), colour(0, 0, 1, 1), 40, 1);
    box.GetAngle()[0] = 25;
    box.GetAngle()[1] = 25;
    const auto &r = peek::records(box);
    const auto got = gl_feedback::primitives([&] { box.DrawWire(); });
    expect_primitives(got, expected(
                               r, [&](size_t k) { return r[k].diffuse; }, box, true));
}

std::vector<GLfloat> material(GLenum face, GLenum what) {
    std::vector<GLfloat> v(4, -1);
    glGetMaterialfv(face, what, v.data());
    if (what == GL_SHININESS)
        v.resize(1);
    return v;
}

std::vector<GLfloat> values(const colour &c) { return {c.r, c.g, c.b, c.a}; }

// Front material only, left in effect after the call; nothing enabled or
// disabled; the matrix stack as it was.
TEST_F(draw_test, material_is_set_on_front_faces_and_state_is_left_alone) {
    const GLfloat back[] = {0.25f, 0.5f, 0.75f, 1};
    for (GLenum what : {GL_AMBIENT, GL_DIFFUSE, GL_SPECULAR})
        glMaterialfv(GL_BACK, what, back);
    glMatrixMode(GL_MODELVIEW);
    glTranslatef(1, 2, 3);
    GLfloat before[16], after[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, before);
    GLint depth_before = 0, depth_after = 0;
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depth_before);

    const colour plum(0.5f, 0.1f, 0.4f, 0.9f);
    kogl::disk d(1, 3, 5, 2, plum, 17);
    d.SetPosition(vec(4, 4, 4));
    d.GetAngle()[2] = 90;
    kogl::shape3d empty;
    std::srand(11);
    kogl::cylinderK tube(3, 1, 1, 4, 2, colour(1, 0, 0, 1), colour(0, 1, 0, 1), 23);
    const auto &tube_records = peek::records(tube);

    struct material_row {
        const char *name;
        std::function<void()> draw;
        std::vector<GLfloat> ambient, diffuse, specular;
        GLfloat shininess;
    };
    const material_row rows[] = {
        {"disk Draw", [&] { d.Draw(); }, {0.3f, 0.3f, 0.3f, 0.3f}, values(plum), {1, 1, 1, 1}, 17},
        {"disk DrawWire",
         [&] { d.DrawWire(); },
         {0.3f, 0.3f, 0.3f, 0.3f},
         values(plum),
         {1, 1, 1, 1},
         17},
        {"empty shape3d", [&] { empty.Draw(); }, {1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}, 40},
        {"cylinderK Draw: the last record's diffuse",
         [&] { tube.Draw(); },
         {0.3f, 0.3f, 0.3f, 0.3f},
         values(tube_records.back().diffuse),
         {1, 1, 1, 1},
         23},
        {"cylinderK DrawWire",
         [&] { tube.DrawWire(); },
         {0.3f, 0.3f, 0.3f, 0.3f},
         values(tube_records.back().diffuse),
         {1, 1, 1, 1},
         23},
    };
    for (const material_row &row : rows) {
        SCOPED_TRACE(row.name);
        const GLfloat grey[] = {0.6f, 0.6f, 0.6f, 0.6f};
        for (GLenum what : {GL_AMBIENT, GL_DIFFUSE, GL_SPECULAR})
            glMaterialfv(GL_FRONT, what, grey);
        glMaterialf(GL_FRONT, GL_SHININESS, 5);
        row.draw();
        EXPECT_EQ(material(GL_FRONT, GL_AMBIENT), row.ambient);
        EXPECT_EQ(material(GL_FRONT, GL_DIFFUSE), row.diffuse);
        EXPECT_EQ(material(GL_FRONT, GL_SPECULAR), row.specular);
        EXPECT_EQ(material(GL_FRONT, GL_SHININESS), std::vector<GLfloat>{row.shininess});
        for (GLenum what : {GL_AMBIENT, GL_DIFFUSE, GL_SPECULAR})
            EXPECT_EQ(material(GL_BACK, what), std::vector<GLfloat>(back, back + 4));
        glGetFloatv(GL_MODELVIEW_MATRIX, after);
        glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depth_after);
        EXPECT_TRUE(std::equal(before, before + 16, after)) << "modelview matrix changed";
        EXPECT_EQ(depth_after, depth_before);
        EXPECT_TRUE(glIsEnabled(GL_LIGHTING) && glIsEnabled(GL_CULL_FACE) &&
                    !glIsEnabled(GL_DEPTH_TEST));
        EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    }
}

// The disk faces +y: seen from above it shows every triangle, from below none.
TEST_F(draw_test, disk_faces_upwards) {
    kogl::disk d(0, 10, 12, 3, colour(1, 1, 1, 1), 40);
    const size_t triangles = peek::records(d).size() / 3;
    d.GetAngle()[0] = 90;  // +y turned towards the viewer on +z
    EXPECT_EQ(gl_feedback::primitives([&] { d.Draw(); }).size(), triangles);
    d.GetAngle()[0] = -90;
    EXPECT_EQ(gl_feedback::primitives([&] { d.Draw(); }).size(), 0u);
    kogl::disk under(10, 0, 12, 3, colour(1, 1, 1, 1), 40);  // inner above outer: faces -y
    under.GetAngle()[0] = -90;
    EXPECT_EQ(gl_feedback::primitives([&] { under.Draw(); }).size(), triangles);
}

}  // namespace
