// The order of the OpenGL calls of Draw and DrawWire, which a context cannot
// report: the one-colour list sets its whole material (shininess through the
// integer call) before glBegin; the two-colour list sets ambient and specular
// before glBegin and each record's diffuse inside it, before its normal,
// texture coordinate and vertex. Translation comes before the rotations x, y, z.
#include <cstdlib>

#include <gtest/gtest.h>

#include "gl_recorder.h"
#include "shapesdemo/shape3d.h"
#include "shapesdemo/shape3dk.h"

namespace {

using colour = ko3d::color<float>;
using vec = ko3d::vector3d<float>;
using calls_t = std::vector<std::string>;

const ko3d::mapping<float> m1(0.25f, 0.5f), m2(0.75f, 1), m3(0, 0.125f);

template <typename Shape>
void place_and_fill(Shape &s) {
    s.SetPosition(vec(1, 2, 3));
    s.GetAngle()[0] = 10;
    s.GetAngle()[1] = 20;
    s.GetAngle()[2] = 30;
    s.CreateFace(vec(0, 0, 0), vec(2, 0, 0), vec(0, 2, 0), m1, m2, m3);
}

const calls_t placement = {"glPushMatrix", "glTranslatef 1 2 3", "glRotatef 10 1 0 0",
                           "glRotatef 20 0 1 0", "glRotatef 30 0 0 1"};

calls_t concat(std::initializer_list<calls_t> parts) {
    calls_t out;
    for (const calls_t &p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

calls_t record_calls(const std::string &diffuse = "") {
    const std::string corners[3][2] = {{"glTexCoord2fv 0.25 0.5", "glVertex3fv 0 0 0"},
                                       {"glTexCoord2fv 0.75 1", "glVertex3fv 2 0 0"},
                                       {"glTexCoord2fv 0 0.125", "glVertex3fv 0 2 0"}};
    calls_t out;
    for (const auto &c : corners) {
        if (!diffuse.empty())
            out.push_back(diffuse);
        out.insert(out.end(), {"glNormal3fv 0 0 1", c[0], c[1]});
    }
    return out;
}

template <typename Shape>
calls_t calls_of(Shape &s, const std::string &mode) {
    gl_recorder::calls().clear();
    if (mode == "TRIANGLES")
        s.Draw();
    else
        s.DrawWire();
    return gl_recorder::calls();
}

TEST(call_order, one_colour_list_sets_its_material_before_begin) {
    kogl::shape3d s;
    place_and_fill(s);
    for (const char *mode : {"TRIANGLES", "LINES"}) {
        const calls_t want =
            concat({placement,
                    {"glMateriali FRONT SHININESS 40", "glMaterialfv FRONT AMBIENT 1 1 1 1",
                     "glMaterialfv FRONT DIFFUSE 1 1 1 1", "glMaterialfv FRONT SPECULAR 1 1 1 1",
                     std::string("glBegin ") + mode},
                    record_calls(),
                    {"glEnd", "glPopMatrix"}});
        EXPECT_EQ(calls_of(s, mode), want) << mode;
    }
}

TEST(call_order, two_colour_list_sends_each_records_diffuse_inside_begin) {
    kogl::shape3dK s;
    std::srand(1);
    place_and_fill(s);
    for (const char *mode : {"TRIANGLES", "LINES"}) {
        // colorA and colorB are both white in a bare shape3dK.
        const calls_t want =
            concat({placement,
                    {"glMateriali FRONT SHININESS 40", "glMaterialfv FRONT AMBIENT 1 1 1 1",
                     "glMaterialfv FRONT SPECULAR 1 1 1 1", std::string("glBegin ") + mode},
                    record_calls("glMaterialfv FRONT DIFFUSE 1 1 1 1"),
                    {"glEnd", "glPopMatrix"}});
        EXPECT_EQ(calls_of(s, mode), want) << mode;
    }
}

// Generators draw through the list's own calls: the box's material values.
TEST(call_order, generator_material_goes_out_as_set) {
    kogl::cube box(1, 1, 1, colour(0.5f, 0.25f, 0, 1), 12, 1);
    gl_recorder::calls().clear();
    box.Draw();
    const calls_t &c = gl_recorder::calls();
    ASSERT_GE(c.size(), 10u);
    EXPECT_EQ(c[5], "glMateriali FRONT SHININESS 12");
    EXPECT_EQ(c[6], "glMaterialfv FRONT AMBIENT 0.3 0.3 0.3 0.3");
    EXPECT_EQ(c[7], "glMaterialfv FRONT DIFFUSE 0.5 0.25 0 1");
    EXPECT_EQ(c[8], "glMaterialfv FRONT SPECULAR 1 1 1 1");
    EXPECT_EQ(c.size(), 5 + 4 + 1 + 36 * 3 + 2u);
}

}  // namespace
