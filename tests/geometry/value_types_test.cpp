// The value types: arithmetic, index fallbacks, Range_err and the record.
#include <cstddef>

#include <gtest/gtest.h>

#include "shapesdemo/ko3d.h"

namespace {

using vec = ko3d::vector3d<float>;
using colour = ko3d::color<float>;

// Comparison is exact, with no tolerance, so expected values must be ones a float holds exactly,
// such as small integers. A component of -0 still equals 0, and a cross product with zero factors
// can give one.
void expect_vec(const vec &v, float x, float y, float z) {
    EXPECT_EQ(v.x, x);
    EXPECT_EQ(v.y, y);
    EXPECT_EQ(v.z, z);
}

TEST(value_types, defaults_are_zero_or_opaque_white) {
    expect_vec(vec(), 0, 0, 0);
    const colour c;
    EXPECT_EQ(c.r + c.g + c.b + c.a, 4.0f);
    const ko3d::mapping<float> m;
    EXPECT_EQ(m.u, 0.0f);
    EXPECT_EQ(m.v, 0.0f);
    const ko3d::angle3d<float> a;
    EXPECT_EQ(a[0] + a[1] + a[2], 0.0f);
}

// Get hands OpenGL a pointer to contiguous components.
TEST(value_types, get_points_at_contiguous_components) {
    vec v(1, 2, 3);
    EXPECT_EQ(v.Get()[2], 3.0f);
    colour c(0.1f, 0.2f, 0.3f, 0.4f);
    EXPECT_EQ(c.Get()[3], 0.4f);
    ko3d::mapping<float> m(5, 6);
    EXPECT_EQ(m.Get()[1], 6.0f);
    // A virtual function or an extra member would enlarge the type, and code stepping through it
    // as a plain run of floats would then read the wrong values. That stops the build here.
    static_assert(sizeof(vec) == 3 * sizeof(float), "vector3d holds only its floats");
    static_assert(sizeof(colour) == 4 * sizeof(float), "color holds only its floats");
}

struct cross_case {
    vec p, q;
    vec expected;
};

// Right-handed cross product; swapped operands negate it.
TEST(value_types, cross_product_is_right_handed) {
    // The last row has no zero component to hide a wrong term: x = 3*7 - 4*6 = -3, y = 4*5 - 2*7 =
    // 6, z = 2*6 - 3*5 = -3.
    const cross_case cases[] = {
        {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
        {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}},
        {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},
        {{2, 3, 4}, {5, 6, 7}, {-3, 6, -3}},
    };
    for (const auto &c : cases) {
        // Copied before the product, so the second check below notices an operator that writes
        // into its left operand.
        const vec p = c.p;
        const vec r = c.p * c.q;
        expect_vec(r, c.expected.x, c.expected.y, c.expected.z);
        expect_vec(p, c.p.x, c.p.y, c.p.z);
    }
}

// The products are formed in double and rounded once: with float products
// 4097 * 4097 - 4096 * 4098 would round 16785409 to 16785408 and give 0.
TEST(value_types, cross_product_rounds_only_the_result) {
    const vec p(0, 4097, 4096);
    const vec q(0, 4098, 4097);
    // x is p.y * q.z - p.z * q.y. Both products lie above 2^24 = 16777216, where neighbouring
    // floats are 2 apart, so a difference of 1 is lost if either is rounded first.
    EXPECT_EQ((p * q).x, 1.0f);
}

TEST(value_types, difference_leaves_operands_alone) {
    const vec p(5, 7, 9), q(1, 2, 3);
    expect_vec(p - q, 4, 5, 6);
    expect_vec(p, 5, 7, 9);
    vec v;
    // Vector stores the second point less the first: (4-1, 5-1, 1-1) = (3, 4, 0), of length 5.
    v.Vector(vec(1, 1, 1), vec(4, 5, 1));
    expect_vec(v, 3, 4, 0);
    EXPECT_EQ(v.Magnitude(), 5.0f);
}

// Normal is the cross product brought to length 1: (2,0,0) x (0,3,0) = (0,0,6) gives (0,0,1).
// Parallel, opposite and zero operands have a zero product with no length to divide by. The result
// must then be zero, and a NaN would fail the comparison.
TEST(value_types, normal_is_unit_or_zero) {
    expect_vec(vec(2, 0, 0).Normal(vec(0, 3, 0)), 0, 0, 1);
    expect_vec(vec(2, 0, 0).Normal(vec(4, 0, 0)), 0, 0, 0);
    expect_vec(vec(2, 0, 0).Normal(vec(-4, 0, 0)), 0, 0, 0);
    expect_vec(vec(0, 0, 0).Normal(vec(1, 2, 3)), 0, 0, 0);
    const vec n = vec(1, 2, 0).Normal(vec(0, 1, 3));
    EXPECT_NEAR(n.Magnitude(), 1.0f, 1e-6f);
}

// Magnitude sums the squares in double: 3e20^2 overflows a float.
TEST(value_types, magnitude_does_not_overflow_in_float) {
    EXPECT_FLOAT_EQ(vec(3e20f, 4e20f, 0).Magnitude(), 5e20f);
}

TEST(value_types, out_of_range_index_falls_back_to_first_component) {
    vec v(1, 2, 3);
    EXPECT_EQ(v[2], 3.0f);
    // Comparing addresses shows that the fallback is a reference to x itself, so the write to v[7]
    // below lands in x.
    EXPECT_EQ(&v[3], &v.x);
    EXPECT_EQ(&v[-1], &v.x);
    v[7] = 9;
    EXPECT_EQ(v.x, 9.0f);
    colour c(1, 2, 3, 4);
    EXPECT_EQ(c[3], 4.0f);
    EXPECT_EQ(&c[4], &c.r);
    EXPECT_EQ(&c[-1], &c.r);
}

TEST(value_types, angle_index_outside_range_throws_range_err) {
    ko3d::angle3d<float> a;
    a[0] = 10;
    a[1] = 20;
    a[2] = 30;
    EXPECT_EQ(a[0] + a[1] + a[2], 60.0f);
    // The nearest bad index on either side. A missing throw is recorded without ending the loop,
    // so the other index is still tried.
    for (int bad : {3, -1}) {
        try {
            a[bad] = 1;
            ADD_FAILURE() << "index " << bad << " did not throw";
        } catch (const ko3d::Range_err &e) {
            EXPECT_EQ(e.index, bad);
        }
    }
}

TEST(value_types, self_assignment_keeps_value) {
    vec v(1, 2, 3);
    vec &same = v;
    EXPECT_EQ(&(v = same), &v);
    expect_vec(v, 1, 2, 3);
    colour c(0.5f, 0.25f, 0.125f, 1);
    colour &c_same = c;
    c = c_same;
    EXPECT_EQ(c.b, 0.125f);
}

TEST(vertex_record, set_returns_the_record_itself) {
    ko3d::body<float> b;
    expect_vec(b.vertex, 0, 0, 0);
    expect_vec(b.normal, 0, 0, 0);
    EXPECT_EQ(b.map.u + b.map.v, 0.0f);
    ko3d::body<float> &r = b.Set(vec(1, 2, 3), vec(0, 1, 0), ko3d::mapping<float>(0.5f, 0.25f));
    EXPECT_EQ(&r, &b);
    expect_vec(b.vertex, 1, 2, 3);
    expect_vec(b.normal, 0, 1, 0);
    EXPECT_EQ(b.map.v, 0.25f);
}

}  // namespace
