// Invariants of every generator over a table of parameters: the record count,
// finite coordinates, unit-or-zero normals, normals that agree with the winding
// and point away from the centre (box, sphere), from the axis (cylinder) or
// along +y / -y (disk), and two-colour shapes equal to their one-colour twins.
#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "shape_access.h"

namespace {

using colour = ko3d::color<float>;
const colour red(1, 0, 0, 1), blue(0, 0, 1, 1);

enum class away { none, centre, axis, plus_y, minus_y };

struct generator_row {
    std::string name;
    std::function<kogl::shape3d *()> make;
    std::function<kogl::shape3dK *()> make_twin;  // empty for the disk
    size_t records;
    away facing;
    float scale;  // a length of the shape, to tell slivers from real faces
};

std::vector<generator_row> generator_rows() {
    using namespace kogl;
    auto box = [](float w, float h, float d, int n, size_t count, away f) {
        return generator_row{"box(" + std::to_string(w) + ", " + std::to_string(h) + ", " +
                                 std::to_string(d) + ", " + std::to_string(n) + ")",
                             [=] { return new cube(w, h, d, red, 40, n); },
                             [=] { return new cubeK(w, h, d, red, blue, 40, n); },
                             count,
                             f,
                             std::fabs(w) + std::fabs(h) + std::fabs(d)};
    };
    auto ball = [](float r, int st, int sl, size_t count, away f) {
        return generator_row{"sphere(" + std::to_string(r) + ", " + std::to_string(st) + ", " +
                                 std::to_string(sl) + ")",
                             [=] { return new sphere(r, st, sl, red, 40); },
                             [=] { return new sphereK(r, st, sl, red, blue, 40); },
                             count,
                             f,
                             r};
    };
    auto tube = [](float h, float br, float tr, int sl, int st, size_t count, away f) {
        return generator_row{"cylinder(" + std::to_string(h) + ", " + std::to_string(br) + ", " +
                                 std::to_string(tr) + ", " + std::to_string(sl) + ", " +
                                 std::to_string(st) + ")",
                             [=] { return new cylinder(h, br, tr, sl, st, red, 40); },
                             [=] { return new cylinderK(h, br, tr, sl, st, red, blue, 40); },
                             count,
                             f,
                             std::fabs(h) + std::fabs(br) + std::fabs(tr)};
    };
    auto flat = [](float in, float out, int sl, int rg, size_t count, away f) {
        return generator_row{"disk(" + std::to_string(in) + ", " + std::to_string(out) + ", " +
                                 std::to_string(sl) + ", " + std::to_string(rg) + ")",
                             [=] { return new disk(in, out, sl, rg, red, 40); },
                             nullptr,
                             count,
                             f,
                             std::fabs(in) + std::fabs(out)};
    };
    return {
        box(10, 5, 10, 1, 36, away::centre),
        box(10, 5, 10, 5, 900, away::centre),
        box(1, 2, 3, 3, 324, away::centre),
        box(0.1f, 7, 0.3f, 2, 144, away::centre),
        box(0, 5, 10, 1, 36, away::none),     // +-x on x = 0, the other faces flat
        box(-10, 5, 10, 2, 144, away::none),  // mirrored: checked below
        ball(4, 2, 4, 48, away::centre),
        ball(4, 12, 12, 864, away::centre),
        ball(1, 3, 7, 126, away::centre),
        ball(4, 0, 12, 24, away::none),  // flat rhombus
        ball(4, 1, 5, 30, away::none),   // collapsed onto the axis
        ball(4, 5, 1, 30, away::none),   // slivers
        ball(4, -1, 5, 0, away::none),
        tube(10, 5, 0, 10, 10, 600, away::axis),
        tube(10, 0, 5, 10, 10, 600, away::axis),
        tube(10, 5, 5, 10, 10, 600, away::axis),
        tube(10, 3, 7, 5, 4, 120, away::axis),
        tube(7, 1, 0, 6, 3, 108, away::axis),  // apex of rounding size
        tube(10, 5, 5, 0, 7, 24, away::none),  // collapsed into the x-y plane
        tube(0, 5, 2, 6, 3, 108, away::plus_y),
        tube(0, 2, 5, 6, 3, 108, away::minus_y),
        tube(10, 5, 5, 1, 4, 24, away::none),
        tube(10, 5, 5, -3, 4, 0, away::none),
        flat(1, 5, 8, 3, 144, away::plus_y),
        flat(0, 5, 8, 3, 120, away::plus_y),
        flat(0, 5, 0, 3, 18, away::plus_y),
        flat(0.5f, 3, 7, 1, 42, away::plus_y),
        flat(5, 1, 8, 3, 144, away::minus_y),
        flat(3, 0, 6, 2, 54, away::minus_y),
        flat(0, -4, 5, 2, 45, away::plus_y),  // negative radius: disk(0, 4) turned half round
        flat(0, 5, 1, 2, 9, away::plus_y),
        flat(2, 2, 6, 2, 72, away::none),  // equal radii: no area
        flat(0, 0, 4, 1, 0, away::none),
        flat(0, 5, -1, 2, 0, away::none),
    };
}

struct dvec {
    double x, y, z;
};
dvec sub(const ko3d::vector3d<float> &a, const ko3d::vector3d<float> &b) {
    return {double(a.x) - b.x, double(a.y) - b.y, double(a.z) - b.z};
}
dvec cross(const dvec &a, const dvec &b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
double dot(const dvec &a, const ko3d::vector3d<float> &n) {
    return a.x * n.x + a.y * n.y + a.z * n.z;
}

void PrintTo(const generator_row &row, std::ostream *os) { *os << row.name; }

class generator_invariants : public ::testing::TestWithParam<generator_row> {};

TEST_P(generator_invariants, count_finite_unit_normals_and_facing) {
    const generator_row &row = GetParam();
    const std::unique_ptr<kogl::shape3d> s(row.make());
    const auto &r = peek::records(*s);
    ASSERT_EQ(r.size(), row.records);
    EXPECT_EQ(r.capacity(), r.size()) << "the records were not allocated once, exactly";
    for (size_t k = 0; k < r.size(); ++k) {
        const auto &b = r[k];
        for (float c : {b.vertex.x, b.vertex.y, b.vertex.z, b.map.u, b.map.v})
            ASSERT_TRUE(std::isfinite(c)) << "record " << k;
        const double len = std::sqrt(dot({b.normal.x, b.normal.y, b.normal.z}, b.normal));
        EXPECT_TRUE(len == 0 || std::fabs(len - 1) < 1e-6) << "record " << k << " |n| = " << len;
    }
    for (size_t t = 0; t + 2 < r.size(); t += 3) {
        const auto &a = r[t], &b = r[t + 1], &c = r[t + 2];
        const dvec w = cross(sub(b.vertex, a.vertex), sub(c.vertex, a.vertex));
        const double area2 = std::sqrt(w.x * w.x + w.y * w.y + w.z * w.z);
        if (area2 == 0) {
            EXPECT_TRUE(a.normal.x == 0 && a.normal.y == 0 && a.normal.z == 0)
                << "no area but a normal, triangle " << t / 3;
            continue;
        }
        if (area2 < 1e-5 * row.scale * row.scale)
            continue;  // a sliver of rounding size: its normal says nothing
        EXPECT_GT(dot(w, a.normal), 0.0) << "normal against the winding, triangle " << t / 3;
        const dvec centroid = {(double(a.vertex.x) + b.vertex.x + c.vertex.x) / 3,
                               (double(a.vertex.y) + b.vertex.y + c.vertex.y) / 3,
                               (double(a.vertex.z) + b.vertex.z + c.vertex.z) / 3};
        switch (row.facing) {
            case away::centre:
                EXPECT_GT(dot(centroid, a.normal), 0.0) << "triangle " << t / 3 << " faces inwards";
                break;
            case away::axis:
                EXPECT_GT(dot({centroid.x, 0, centroid.z}, a.normal), 0.0)
                    << "triangle " << t / 3 << " faces the axis";
                break;
            case away::plus_y:
            case away::minus_y: {
                const float y = row.facing == away::plus_y ? 1.0f : -1.0f;
                EXPECT_EQ(a.normal.x, 0.0f);
                EXPECT_EQ(a.normal.y, y) << "triangle " << t / 3;
                EXPECT_EQ(a.normal.z, 0.0f);
                break;
            }
            case away::none:
                break;
        }
    }
}

class twin_records : public ::testing::TestWithParam<generator_row> {};

TEST_P(twin_records, two_colour_shape_equals_one_colour_shape) {
    const generator_row &row = GetParam();
    const std::unique_ptr<kogl::shape3d> one(row.make());
    const std::unique_ptr<kogl::shape3dK> two(row.make_twin());
    EXPECT_TRUE(peek::same_geometry(peek::records(*two), peek::records(*one)));
    for (const auto &b : peek::records(*two))
        ASSERT_TRUE((b.diffuse.r == 1 && b.diffuse.b == 0) ||
                    (b.diffuse.r == 0 && b.diffuse.b == 1));
}

std::vector<generator_row> rows_with_twins() {
    std::vector<generator_row> rows;
    for (const generator_row &r : generator_rows())
        if (r.make_twin)
            rows.push_back(r);
    return rows;
}

std::string row_name(const ::testing::TestParamInfo<generator_row> &info) {
    return std::to_string(info.index) + "_" + info.param.name.substr(0, info.param.name.find('('));
}

INSTANTIATE_TEST_SUITE_P(all_generators, generator_invariants,
                         ::testing::ValuesIn(generator_rows()), row_name);
INSTANTIATE_TEST_SUITE_P(all_generators, twin_records, ::testing::ValuesIn(rows_with_twins()),
                         row_name);

// With one or three negative extents the box is mirrored and every face
// points towards the centre.
TEST(generator_invariants, mirrored_box_faces_inwards) {
    for (const kogl::cube &c :
         {kogl::cube(-10, 5, 10, red, 40, 2), kogl::cube(-1, -2, -3, red, 40, 1)}) {
        const auto &r = peek::records(c);
        for (size_t t = 0; t < r.size(); t += 3) {
            const auto &n = r[t].normal;
            const dvec centroid = {
                (double(r[t].vertex.x) + r[t + 1].vertex.x + r[t + 2].vertex.x) / 3,
                (double(r[t].vertex.y) + r[t + 1].vertex.y + r[t + 2].vertex.y) / 3,
                (double(r[t].vertex.z) + r[t + 1].vertex.z + r[t + 2].vertex.z) / 3};
            EXPECT_LT(dot(centroid, n), 0.0) << "triangle " << t / 3;
        }
    }
}

// A record total that cannot be stored ends in an allocation error, never in
// a count that wrapped around into a small allocation.
TEST(generator_invariants, huge_counts_fail_cleanly) {
    const auto fails_to_allocate = [](const std::function<void()> &build) {
        try {
            build();
        } catch (const std::length_error &) {
            return true;
        } catch (const std::bad_alloc &) {
            return true;
        }
        return false;
    };
    EXPECT_TRUE(fails_to_allocate([] { kogl::cube(1, 1, 1, red, 40, 2000000000); }));
    EXPECT_TRUE(fails_to_allocate([] { kogl::cubeK(1, 1, 1, red, blue, 40, 2147483647); }));
    EXPECT_TRUE(fails_to_allocate([] { kogl::sphere(1, 2000000000, 2000000000, red, 40); }));
    EXPECT_TRUE(
        fails_to_allocate([] { kogl::cylinderK(1, 1, 1, 2000000000, 1500000000, red, blue, 40); }));
    EXPECT_TRUE(fails_to_allocate([] { kogl::disk(0, 1, 2000000000, 2000000000, red, 40); }));
}

// The disk's corners stand at the cylinder's angles, so a disk of the same
// radius and slice count meets a cylinder's ring point for point.
TEST(disk_conventions, rim_meets_cylinder_ring) {
    const kogl::cylinder tube(3, 5, 5, 9, 1, red, 40);
    const kogl::disk lid(0, 5, 9, 1, red, 40);
    const auto &c = peek::records(tube);
    const auto &d = peek::records(lid);
    ASSERT_EQ(d.size(), 27u);
    // Cylinder segment i, first triangle: Q(i,0), Q(i+1,1), Q(i+1,0). Disk sector
    // k, its only triangle: centre, D(k+1,1), D(k,1).
    for (int i = 0; i < 9; ++i) {
        const auto &bottom = c[6 * i + 2].vertex;  // Q(i+1, 0)
        const auto &rim = d[3 * i + 1].vertex;     // D(i+1, 1)
        EXPECT_EQ(rim.x, bottom.x) << "slice " << i;
        EXPECT_EQ(rim.z, bottom.z) << "slice " << i;
        EXPECT_EQ(rim.y, 0.0f);
    }
}

// Texture flat on the unit square: u = 0.5 + x / 2R along +x, v = 0.5 - z / 2R
// along -z, the centre at (0.5, 0.5), the rim at the square's edges.
TEST(disk_conventions, texture_coordinates_lie_flat_on_the_unit_square) {
    for (const kogl::disk &d :
         {kogl::disk(0, 4, 12, 3, red, 40), kogl::disk(4, 1, 8, 2, red, 40)}) {
        const auto &r = peek::records(d);
        for (const auto &b : r) {
            EXPECT_NEAR(b.map.u, 0.5 + b.vertex.x / 8.0, 1e-6);
            EXPECT_NEAR(b.map.v, 0.5 - b.vertex.z / 8.0, 1e-6);
        }
    }
    const kogl::disk quarters(0, 4, 4, 1, red, 40);
    const auto &full = peek::records(quarters);
    // Sector 0: centre, D(1,1) = (0, 0, 4), D(0,1) = (4, 0, 0).
    EXPECT_EQ(full[0].map.u, 0.5f);
    EXPECT_EQ(full[0].map.v, 0.5f);
    EXPECT_EQ(full[2].vertex.x, 4.0f);
    EXPECT_EQ(full[2].map.u, 1.0f);
    EXPECT_EQ(full[2].map.v, 0.5f);
    EXPECT_NEAR(full[1].map.v, 0.0f, 1e-7f);  // z = 4 sin(pi/2 as float): 4 less a residue
    EXPECT_NEAR(full[1].map.u, 0.5f, 1e-7f);
}

// Ring l lies at inner + (outer - inner) * l / rings, both ends exactly.
TEST(disk_conventions, rings_divide_the_radius_evenly) {
    const kogl::disk d(1, 4, 3, 3, red, 40);
    EXPECT_EQ(d.GetSize(), 4.0f);
    EXPECT_EQ(d.GetInnerRadius(), 1.0f);
    EXPECT_EQ(d.GetOuterRadius(), 4.0f);
    const auto &r = peek::records(d);
    // Sector 0 of band l: first triangle D(0,l) D(1,l+1) D(0,l+1), on phi = 0.
    for (int l = 0; l < 3; ++l) {
        EXPECT_EQ(r[6 * l].vertex.x, 1.0f + l) << "ring " << l;
        EXPECT_EQ(r[6 * l + 2].vertex.x, 2.0f + l) << "ring " << l + 1;
    }
}

}  // namespace
