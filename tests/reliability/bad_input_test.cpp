// Bad input for every generator, one table: zero, negative and extreme
// counts, record totals past the address space and past what a vector can
// hold, NaN and infinite sizes, and disks whose radii cross the centre. Each
// row has one defined outcome: a record count (with what the coordinates
// then are), std::bad_alloc or std::length_error. A crash, a hang or a
// sanitizer report fails the row. Ordinary zero and negative counts, inner
// radius above outer and equal radii are rows of the geometry invariants.
#include <climits>
#include <cmath>
#include <functional>
#include <limits>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "shape_access.h"

namespace {

using colour = ko3d::color<float>;
const colour red(1, 0, 0, 1), blue(0, 0, 1, 1);
const float nan_f = std::numeric_limits<float>::quiet_NaN();
const float inf_f = std::numeric_limits<float>::infinity();

enum class outcome { records, bad_alloc, length_error };

// What one coordinate axis of every vertex is: always finite, always NaN,
// or not finite in at least one vertex (NaN and infinities mixed).
enum class axis { finite, all_nan, some_not_finite, any };

struct vertex_data {
    ko3d::vector3d<float> vertex, normal;
    ko3d::mapping<float> map;
};

struct built_shape {
    std::vector<vertex_data> records;
    size_t capacity;  // of the shape's own record array
};

template <typename Shape>
built_shape vertices_of(const Shape &s) {
    built_shape out{{}, peek::records(s).capacity()};
    for (const auto &b : peek::records(s))
        out.records.push_back({b.vertex, b.normal, b.map});
    return out;
}

struct bad_input_row {
    std::string name;
    std::function<built_shape()> build;
    outcome expected;
    size_t records = 0;
    axis x = axis::finite, y = axis::finite, z = axis::finite;
    bool finite_map = true;
};

template <typename Shape, typename... Args>
std::function<built_shape()> make(Args... args) {
    return [=] { return vertices_of(Shape(args...)); };
}

// The two families side by side: every row runs for a shape and its
// two-colour twin (the disk has none).
std::vector<bad_input_row> rows() {
    using namespace kogl;
    const auto both = [](std::vector<bad_input_row> &out, bad_input_row one, bad_input_row two) {
        two.name += "_two_colour";
        out.push_back(one);
        out.push_back(two);
    };
    std::vector<bad_input_row> r;
    const axis F = axis::finite, N = axis::all_nan, S = axis::some_not_finite;
    // Counts past the address space (about 200 TB of records) but within
    // what a vector can hold: the allocator refuses them.
    const int big = 1000000;
    // Counts whose record total is past what a vector can hold: refused
    // before any allocation.
    const int max = INT_MAX;

    // ---- box: divisions below 1 become 1 ----
    both(r,
         {"box_divisions_int_min", make<cube>(1.f, 2.f, 3.f, red, 40, INT_MIN), outcome::records,
          36},
         {"box_divisions_int_min", make<cubeK>(1.f, 2.f, 3.f, red, blue, 40, INT_MIN),
          outcome::records, 36});
    both(r, {"box_past_memory", make<cube>(1.f, 1.f, 1.f, red, 40, big / 2), outcome::bad_alloc},
         {"box_past_memory", make<cubeK>(1.f, 1.f, 1.f, red, blue, 40, big / 2),
          outcome::bad_alloc});
    both(r, {"box_past_int_range", make<cube>(1.f, 1.f, 1.f, red, 40, max), outcome::length_error},
         {"box_past_int_range", make<cubeK>(1.f, 1.f, 1.f, red, blue, 40, max),
          outcome::length_error});
    both(r,
         {"box_nan_width", make<cube>(nan_f, 2.f, 3.f, red, 40, 2), outcome::records, 144, N, F, F},
         {"box_nan_width", make<cubeK>(nan_f, 2.f, 3.f, red, blue, 40, 2), outcome::records, 144, N,
          F, F});
    both(r,
         {"box_infinite_depth", make<cube>(1.f, 2.f, inf_f, red, 40, 2), outcome::records, 144, F,
          F, S},
         {"box_infinite_depth", make<cubeK>(1.f, 2.f, inf_f, red, blue, 40, 2), outcome::records,
          144, F, F, S});
    both(
        r,
        {"box_all_nan", make<cube>(nan_f, nan_f, nan_f, red, 40, 1), outcome::records, 36, N, N, N},
        {"box_all_nan", make<cubeK>(nan_f, nan_f, nan_f, red, blue, 40, 1), outcome::records, 36, N,
         N, N});

    // ---- sphere: either count 0 makes both 2, negative builds nothing ----
    both(r, {"sphere_negative_and_zero", make<sphere>(3.f, -5, 0, red, 40), outcome::records, 24},
         {"sphere_negative_and_zero", make<sphereK>(3.f, -5, 0, red, blue, 40), outcome::records,
          24});
    both(r, {"sphere_int_min", make<sphere>(3.f, INT_MIN, INT_MIN, red, 40), outcome::records, 0},
         {"sphere_int_min", make<sphereK>(3.f, INT_MIN, INT_MIN, red, blue, 40), outcome::records,
          0});
    both(r, {"sphere_past_memory", make<sphere>(1.f, big, big, red, 40), outcome::bad_alloc},
         {"sphere_past_memory", make<sphereK>(1.f, big, big, red, blue, 40), outcome::bad_alloc});
    both(r, {"sphere_past_int_range", make<sphere>(1.f, max, max, red, 40), outcome::length_error},
         {"sphere_past_int_range", make<sphereK>(1.f, max, max, red, blue, 40),
          outcome::length_error});
    both(r,
         {"sphere_nan_radius", make<sphere>(nan_f, 4, 6, red, 40), outcome::records, 144, N, N, N},
         {"sphere_nan_radius", make<sphereK>(nan_f, 4, 6, red, blue, 40), outcome::records, 144, N,
          N, N});
    both(r,
         {"sphere_infinite_radius", make<sphere>(inf_f, 4, 6, red, 40), outcome::records, 144, S, S,
          S},
         {"sphere_infinite_radius", make<sphereK>(inf_f, 4, 6, red, blue, 40), outcome::records,
          144, S, S, S});

    // ---- cylinder ----
    both(r,
         {"cylinder_int_min", make<cylinder>(5.f, 1.f, 2.f, INT_MIN, 3, red, 40), outcome::records,
          0},
         {"cylinder_int_min", make<cylinderK>(5.f, 1.f, 2.f, INT_MIN, 3, red, blue, 40),
          outcome::records, 0});
    both(r,
         {"cylinder_past_memory", make<cylinder>(1.f, 1.f, 1.f, big, big, red, 40),
          outcome::bad_alloc},
         {"cylinder_past_memory", make<cylinderK>(1.f, 1.f, 1.f, big, big, red, blue, 40),
          outcome::bad_alloc});
    both(r,
         {"cylinder_past_int_range", make<cylinder>(1.f, 1.f, 1.f, max, max, red, 40),
          outcome::length_error},
         {"cylinder_past_int_range", make<cylinderK>(1.f, 1.f, 1.f, max, max, red, blue, 40),
          outcome::length_error});
    both(r,
         {"cylinder_nan_height", make<cylinder>(nan_f, 1.f, 2.f, 6, 3, red, 40), outcome::records,
          108, F, N, F},
         {"cylinder_nan_height", make<cylinderK>(nan_f, 1.f, 2.f, 6, 3, red, blue, 40),
          outcome::records, 108, F, N, F});
    both(r,
         {"cylinder_nan_base_radius", make<cylinder>(5.f, nan_f, 2.f, 6, 3, red, 40),
          outcome::records, 108, N, F, N},
         {"cylinder_nan_base_radius", make<cylinderK>(5.f, nan_f, 2.f, 6, 3, red, blue, 40),
          outcome::records, 108, N, F, N});
    both(r,
         {"cylinder_infinite_top_radius", make<cylinder>(5.f, 1.f, inf_f, 6, 3, red, 40),
          outcome::records, 108, S, F, S},
         {"cylinder_infinite_top_radius", make<cylinderK>(5.f, 1.f, inf_f, 6, 3, red, blue, 40),
          outcome::records, 108, S, F, S});

    // ---- disk: no two-colour twin ----
    r.push_back(
        {"disk_int_min", make<disk>(1.f, 2.f, INT_MIN, INT_MIN, red, 40), outcome::records, 0});
    r.push_back({"disk_past_memory", make<disk>(1.f, 2.f, big, big, red, 40), outcome::bad_alloc});
    r.push_back(
        {"disk_past_int_range", make<disk>(1.f, 2.f, max, max, red, 40), outcome::length_error});
    r.push_back({"disk_nan_inner_radius", make<disk>(nan_f, 2.f, 5, 2, red, 40), outcome::records,
                 60, S, F, S, false});
    // A centre of radius 0 stays the centre when the rim is NaN: the
    // centre's triangles are left out as for any disk(0, r).
    r.push_back({"disk_nan_outer_radius_from_the_centre", make<disk>(0.f, nan_f, 5, 2, red, 40),
                 outcome::records, 45, S, F, S, false});
    r.push_back({"disk_nan_both_radii", make<disk>(nan_f, nan_f, 5, 2, red, 40), outcome::records,
                 60, N, F, N, false});
    r.push_back({"disk_infinite_outer_radius", make<disk>(1.f, inf_f, 5, 2, red, 40),
                 outcome::records, 60, S, F, S, false});
    // Radii of opposite signs: the middle ring has radius 0 (not an end
    // ring, so nothing is left out) and its triangles meet at the centre.
    r.push_back({"disk_radii_across_the_centre", make<disk>(-5.f, 5.f, 4, 2, red, 40),
                 outcome::records, 48});
    // An outer radius far below the inner one's rounding: the rim still
    // lies at the outer radius, not at 0, so no triangle is left out.
    r.push_back({"disk_outer_radius_below_rounding",
                 make<disk>(-33554432.f, 2.28645162e-38f, 4, 2, red, 40), outcome::records, 48});
    return r;
}

bool axis_holds(axis rule, const std::vector<float> &values) {
    size_t nan = 0, finite = 0;
    for (float v : values) {
        nan += std::isnan(v);
        finite += std::isfinite(v);
    }
    switch (rule) {
        case axis::finite:
            return finite == values.size();
        case axis::all_nan:
            return nan == values.size();
        case axis::some_not_finite:
            return finite < values.size();
        case axis::any:
            return true;
    }
    return false;
}

void PrintTo(const bad_input_row &row, std::ostream *os) { *os << row.name; }

class bad_input : public ::testing::TestWithParam<bad_input_row> {};

TEST_P(bad_input, gives_its_defined_result) {
    const bad_input_row &row = GetParam();
    if (row.expected == outcome::bad_alloc) {
#if defined(__SANITIZE_ADDRESS__)
        GTEST_SKIP() << "under AddressSanitizer a refused allocation ends the process with an "
                        "out-of-memory report instead of throwing std::bad_alloc";
#else
        EXPECT_THROW(row.build(), std::bad_alloc);
        return;
#endif
    }
    if (row.expected == outcome::length_error) {
        EXPECT_THROW(row.build(), std::length_error);
        return;
    }
    const built_shape built = row.build();
    const std::vector<vertex_data> &v = built.records;
    ASSERT_EQ(v.size(), row.records);
    // The count reserved up front is the count built.
    EXPECT_EQ(built.capacity, v.size());
    std::vector<float> xs, ys, zs;
    for (const vertex_data &d : v) {
        xs.push_back(d.vertex.x);
        ys.push_back(d.vertex.y);
        zs.push_back(d.vertex.z);
        // A normal is unit, zero, or carries the NaN of its triangle: never
        // an infinity and never a finite vector of another length.
        const double len =
            std::sqrt(double(d.normal.x) * d.normal.x + double(d.normal.y) * d.normal.y +
                      double(d.normal.z) * d.normal.z);
        EXPECT_TRUE(std::isnan(len) || len == 0 || std::fabs(len - 1) < 1e-6) << "|n| = " << len;
        if (row.finite_map) {
            EXPECT_TRUE(std::isfinite(d.map.u) && std::isfinite(d.map.v));
        }
    }
    EXPECT_TRUE(axis_holds(row.x, xs)) << "x coordinates";
    EXPECT_TRUE(axis_holds(row.y, ys)) << "y coordinates";
    EXPECT_TRUE(axis_holds(row.z, zs)) << "z coordinates";
}

INSTANTIATE_TEST_SUITE_P(every_generator, bad_input, ::testing::ValuesIn(rows()),
                         [](const auto &info) { return info.param.name; });

}  // namespace
