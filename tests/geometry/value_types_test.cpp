// The value types: arithmetic, index fallbacks, Range_err, the record, and
// the shape interface as a shape outside the library sees it.
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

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

// What each plain value holds: its defaults, after assigning it to itself
// (written through the result, which must be the value itself), and a record
// after Set (written through Set's result, which must be the record itself).
struct held_case {
    const char *what;
    std::function<std::vector<float>()> held;
    std::vector<float> want;
};

TEST(value_types, hold_their_defaults_and_what_they_are_given) {
    const held_case cases[] = {
        {"vector3d()", [] { const vec v; return std::vector<float>{v.x, v.y, v.z}; }, {0, 0, 0}},
        {"color()",
         [] {
             const colour c;
             return std::vector<float>{c.r, c.g, c.b, c.a};
         },
         {1, 1, 1, 1}},
        {"mapping()",
         [] {
             const ko3d::mapping<float> m;
             return std::vector<float>{m.u, m.v};
         },
         {0, 0}},
        {"angle3d()",
         [] {
             const ko3d::angle3d<float> a;
             return std::vector<float>{a[0], a[1], a[2]};
         },
         {0, 0, 0}},
        {"body()",
         [] {
             const ko3d::body<float> b;
             return std::vector<float>{b.vertex.x, b.vertex.y, b.vertex.z, b.normal.x,
                                       b.normal.y, b.normal.z, b.map.u,    b.map.v};
         },
         {0, 0, 0, 0, 0, 0, 0, 0}},
        {"vector3d assigned to itself",
         [] {
             vec v(1, 2, 3);
             const vec &same = v;
             (v = same).z = 9;
             return std::vector<float>{v.x, v.y, v.z};
         },
         {1, 2, 9}},
        {"color assigned to itself",
         [] {
             colour c(0.5f, 0.25f, 0.125f, 1);
             const colour &same = c;
             (c = same).a = 0.75f;
             return std::vector<float>{c.r, c.g, c.b, c.a};
         },
         {0.5f, 0.25f, 0.125f, 0.75f}},
        {"angle3d assigned to itself",
         [] {
             ko3d::angle3d<float> a;
             a[0] = 10;
             a[1] = 20;
             a[2] = 30;
             const ko3d::angle3d<float> &same = a;
             (a = same)[1] = 25;
             return std::vector<float>{a[0], a[1], a[2]};
         },
         {10, 25, 30}},
        {"body after Set",
         [] {
             ko3d::body<float> b;
             b.Set(vec(1, 2, 3), vec(0, 1, 0), ko3d::mapping<float>(0.5f, 0.25f)).vertex.x = 7;
             return std::vector<float>{b.vertex.x, b.vertex.y, b.vertex.z, b.normal.x,
                                       b.normal.y, b.normal.z, b.map.u,    b.map.v};
         },
         {7, 2, 3, 0, 1, 0, 0.5f, 0.25f}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.held(), c.want) << c.what;
}

// A shape written to the library's documented interface: non-const Draw,
// DrawWire and Clone, Animate(float) and Optimize. It must override every
// one of them (else it stays abstract and this does not compile) and be
// reached through a shape pointer.
class written_to_the_interface : public ko3d::shape {
public:
    std::vector<std::string> *calls;
    explicit written_to_the_interface(std::vector<std::string> *log) : calls(log) { SetSize(2); }

    void Draw() override { calls->push_back("Draw"); }
    void DrawWire() override { calls->push_back("DrawWire"); }
    void Animate(float t) override { calls->push_back("Animate " + std::to_string(t)); }
    ko3d::shape *Clone() override {
        calls->push_back("Clone");
        return new written_to_the_interface(*this);
    }
    void Optimize() override { calls->push_back("Optimize"); }
};

TEST(shape_interface, a_shape_written_to_the_documented_signatures_overrides) {
    std::vector<std::string> calls;
    std::unique_ptr<ko3d::shape> s(new written_to_the_interface(&calls));
    vec where(1, 2, 3);
    void (ko3d::shape::*set_position)(vec &) = &ko3d::shape::SetPosition;
    (s.get()->*set_position)(where);
    s->Draw();
    s->DrawWire();
    s->Animate(0.5f);
    s->Optimize();
    const std::unique_ptr<ko3d::shape> copy(s->Clone());
    EXPECT_EQ(calls, (std::vector<std::string>{"Draw", "DrawWire", "Animate 0.500000", "Optimize",
                                               "Clone"}));
    ASSERT_NE(dynamic_cast<written_to_the_interface *>(copy.get()), nullptr);
    expect_vec(copy->GetPosition(), 1, 2, 3);
    EXPECT_EQ(copy->GetSize(), 2.0f);
    expect_vec(where, 1, 2, 3);
}

// The value types' operations that take a vector by plain reference, as
// documented, leave it as it was.
TEST(value_types, operations_on_a_plain_reference_leave_it_alone) {
    vec (vec::*cross)(vec &) const = &vec::operator*;
    vec (vec::*normal)(vec &) const = &vec::Normal;
    const vec p(2, 0, 0);
    vec q(0, 3, 0);
    expect_vec((p.*cross)(q), 0, 0, 6);
    expect_vec((p.*normal)(q), 0, 0, 1);
    expect_vec(q, 0, 3, 0);
}

}  // namespace
