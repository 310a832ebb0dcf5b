// The two-colour family: one rand() per record in record order, and the two
// colour animations.
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>

#include <gtest/gtest.h>

#include "shape_access.h"

namespace {

using colour = ko3d::color<float>;
using vec = ko3d::vector3d<float>;
const colour red(1, 0, 0, 1), blue(0, 0, 1, 1);
const double pi = 3.14159265358979323846;

bool same(const colour &a, const colour &b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

struct draw_row {
    const char *name;
    std::function<kogl::shape3dK *()> make;
    size_t records;
};

// Odd values give colorA, even ones colorB; degenerate faces (the sphere's
// pole, the cone's apex) draw like any other, and the shape takes exactly one
// value per record: the next rand() after it is the sequence's next value.
TEST(two_colour_random, one_draw_per_record_in_record_order) {
    const colour green(0, 1, 0, 1);
    const draw_row rows[] = {
        {"cubeK", [] { return new kogl::cubeK(10, 5, 10, red, blue, 40, 2); }, 144},
        {"sphereK with poles", [] { return new kogl::sphereK(4, 2, 4, red, blue, 40); }, 48},
        {"cone with apex", [] { return new kogl::cylinderK(10, 5, 0, 10, 10, red, blue, 40); },
         600},
        {"equal colours", [green] { return new kogl::sphereK(1, 3, 3, green, green, 40); }, 54},
        {"negative count", [] { return new kogl::cylinderK(10, 5, 5, -2, 3, red, blue, 40); }, 0},
    };
    for (const draw_row &row : rows) {
        SCOPED_TRACE(row.name);
        std::srand(20240611);
        const std::unique_ptr<kogl::shape3dK> s(row.make());
        const int after = std::rand();
        const auto &r = peek::records(*s);
        ASSERT_EQ(r.size(), row.records);
        const colour a = peek::of_shape3dK::colorA_of(*s), b = peek::of_shape3dK::colorB_of(*s);
        std::srand(20240611);
        size_t odd = 0;
        for (size_t k = 0; k < r.size(); ++k) {
            const bool is_odd = std::rand() % 2 != 0;
            odd += is_odd;
            ASSERT_TRUE(same(r[k].diffuse, is_odd ? a : b)) << "record " << k;
        }
        EXPECT_EQ(std::rand(), after) << "the shape took another number of values than its records";
        if (row.records > 100) {
            EXPECT_GT(odd, 0u);
            EXPECT_LT(odd, r.size());
        }
    }
}

TEST(two_colour_random, create_face_keeps_the_face_normal_of_the_one_colour_list) {
    kogl::shape3dK k;
    kogl::shape3d one;
    const ko3d::mapping<float> m1(0, 0), m2(1, 0), m3(0, 1);
    k.CreateFace(vec(0, 0, 0), vec(0, 2, 0), vec(0, 0, 3), m1, m2, m3);
    one.CreateFace(vec(0, 0, 0), vec(0, 2, 0), vec(0, 0, 3), m1, m2, m3);
    EXPECT_TRUE(peek::same_geometry(peek::records(k), peek::records(one)));
    EXPECT_EQ(peek::records(k)[2].normal.x, 1.0f);
    EXPECT_EQ(peek::of_shape3dK::shininess_of(k), 40);
    EXPECT_TRUE(same(peek::of_shape3dK::colorA_of(k), colour()));
}

void expect_colour(const colour &c, double r, double g, double b, double tolerance) {
    EXPECT_NEAR(c.r, r, tolerance);
    EXPECT_NEAR(c.g, g, tolerance);
    EXPECT_NEAR(c.b, b, tolerance);
    EXPECT_EQ(c.a, 1.0f);
}

// Records 0, 3, 4, 7, 8, 11, ... take the phase t; 1, 2, 5, 6, 9, 10, ... t + pi.
bool phase_t(size_t k) { return k % 4 == 0 || k % 4 == 3; }

// Records taking the phase t have (red, 0, blue); the others the two swapped.
void expect_split(const kogl::record_array<kogl::bodyK<float>> &r, double t, double red, double blue) {
    for (size_t k = 0; k < r.size(); ++k) {
        SCOPED_TRACE("t = " + std::to_string(t) + ", record " + std::to_string(k));
        if (phase_t(k))
            expect_colour(r[k].diffuse, red, 0, blue, 1e-6);
        else
            expect_colour(r[k].diffuse, blue, 0, red, 1e-6);
    }
}

TEST(two_colour_animate, red_blue_swing_splits_records_by_index) {
    kogl::sphereK s(1, 1, 2, colour(0.2f, 0.7f, 0.1f, 0.5f), colour(0.9f, 0.3f, 0.4f, 0.2f), 40);
    ASSERT_EQ(peek::records(s).size(), 12u);
    struct phase_row {
        double t, red_for_t, blue_for_t;
    };
    const double sin_t_pi = std::sin(double(0.3f) + double(float(pi)));
    const phase_row rows[] = {
        {pi / 2, 1, 0},
        {3 * pi / 2, 0, 1},
        {0.3, 0.5 * std::sin(double(0.3f)) + 0.5, 0.5 * sin_t_pi + 0.5},
    };
    for (const phase_row &row : rows) {
        s.Animate(float(row.t));
        expect_split(peek::records(s), row.t, row.red_for_t, row.blue_for_t);
    }
    // The shape's own two colours are left as they were.
    EXPECT_EQ(peek::of_shape3dK::colorA_of(s).g, 0.7f);
    kogl::shape3dK empty;
    empty.Animate(1.0f);
    EXPECT_TRUE(peek::records(empty).empty());
}

// cubeK: channel = colorA (1 + sin p) + colorB (1 + sin q), alpha 1.
TEST(two_colour_animate, box_mixes_its_two_colours) {
    kogl::cubeK box(10, 5, 10, red, blue, 40, 1);
    struct phase_row {
        double t;
        double r_t, b_t;  // red and blue of the records taking the phase t
    };
    const double s1 = std::sin(1.0);
    const phase_row rows[] = {
        {0, 1, 1},
        {pi / 2, 2, 0},
        {-pi / 2, 0, 2},
        {1, 1 + s1, 1 - s1},
    };
    for (const phase_row &row : rows) {
        box.Animate(float(row.t));
        box.Animate(float(row.t));  // twice gives what once gives
        expect_split(peek::records(box), row.t, row.r_t, row.b_t);
    }
    // Alphas other than 1, and mixed channels: the formula per channel.
    kogl::cubeK tinted(1, 1, 1, colour(0.2f, 0.4f, 0.6f, 0.5f), colour(0.5f, 0.1f, 0.3f, 0.25f), 40,
                       1);
    tinted.Animate(0.7f);
    const auto &first = peek::records(tinted)[0].diffuse;
    const double p = std::sin(double(0.7f)), q = std::sin(double(0.7f) + double(float(pi)));
    EXPECT_FLOAT_EQ(first.r, float(0.2f * (1 + p) + 0.5f * (1 + q)));
    EXPECT_FLOAT_EQ(first.g, float(0.4f * (1 + p) + 0.1f * (1 + q)));
    EXPECT_FLOAT_EQ(first.b, float(0.6f * (1 + p) + 0.3f * (1 + q)));
    EXPECT_EQ(first.a, 1.0f);
}

// Through the shape interface: cubeK's own Animate, not the family's swing.
TEST(two_colour_animate, dispatch_through_shape_pointer) {
    const std::unique_ptr<ko3d::shape> box(new kogl::cubeK(1, 1, 1, red, blue, 40, 1));
    box->Animate(float(pi / 2));
    expect_colour(peek::records(static_cast<kogl::shape3dK &>(*box))[0].diffuse, 2, 0, 0, 1e-6);
    const std::unique_ptr<ko3d::shape> ball(new kogl::sphereK(1, 2, 2, red, blue, 40));
    ball->Animate(float(pi / 2));
    expect_colour(peek::records(static_cast<kogl::shape3dK &>(*ball))[0].diffuse, 1, 0, 0, 1e-6);
}

}  // namespace
