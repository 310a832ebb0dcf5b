// The record-count functions against the records the generators build, over
// counts the constructors correct (0, negative), the smallest (1), odd and
// even ones, in both families; their saturation; and counts that make no
// records whatever the other count is.
#include <climits>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "shape_access.h"

namespace {

using colour = ko3d::color<float>;
// At namespace scope, so the lambdas below can use both colours without capturing them, even those
// with an empty capture list.
const colour red(1, 0, 0, 1), blue(0, 0, 1, 1);

const int counts[] = {-3, -1, 0, 1, 2, 3, 7};

// Pairs a computed count with a deferred build: the shape is constructed only when built is
// called, so collecting rows makes no geometry.
struct count_row {
    std::string shape;
    std::int64_t counted;
    std::function<std::size_t()> built;
};

// Shape has to be named by the caller, since it cannot be deduced from a lambda. The closure keeps
// its own copy of make, and the temporary shape lives until its record count has been read.
template <typename Shape>
std::function<std::size_t()> built(std::function<Shape()> make) {
    return [make] { return peek::records(make()).size(); };
}

// Makes 504 rows: 7 counts times 2 cube families, then 49 count pairs times 10 (two spheres, two
// cylinders, five disks with radii and one without). The lambdas capture by value because they run
// after the loop variables are gone.
std::vector<count_row> count_rows() {
    using namespace kogl;
    std::vector<count_row> rows;
    for (int d : counts) {
        const std::string n = std::to_string(d);
        rows.push_back({"cube(" + n + ")", cube_records(d),
                        built<cube>([d] { return cube(1, 2, 3, red, 40, d); })});
        // Checked against the same cube_records(d) as the one-colour box, so both families must
        // build equally many records.
        rows.push_back({"cubeK(" + n + ")", cube_records(d),
                        built<cubeK>([d] { return cubeK(1, 2, 3, red, blue, 40, d); })});
    }
    // Radii that keep every triangle, or lose those on an end ring of radius 0.
    const float radii[][2] = {{1, 5}, {0, 5}, {5, 0}, {0, 0}, {-0.0f, 3}};
    for (int a : counts)
        for (int b : counts) {
            const std::string n = std::to_string(a) + ", " + std::to_string(b);
            rows.push_back({"sphere(" + n + ")", sphere_records(a, b),
                            built<sphere>([=] { return sphere(4, a, b, red, 40); })});
            rows.push_back({"sphereK(" + n + ")", sphere_records(a, b),
                            built<sphereK>([=] { return sphereK(4, a, b, red, blue, 40); })});
            rows.push_back({"cylinder(" + n + ")", cylinder_records(a, b),
                            built<cylinder>([=] { return cylinder(3, 2, 1, a, b, red, 40); })});
            rows.push_back({"cylinderK(" + n + ")", cylinder_records(a, b), built<cylinderK>([=] {
                                return cylinderK(3, 2, 1, a, b, red, blue, 40);
                            })});
            // The -0.0f pair matters because negative zero compares equal to 0 but has other bits;
            // function and generator must agree on it too.
            for (const auto &r : radii) {
                const float in = r[0], out = r[1];
                rows.push_back(
                    {"disk(" + std::to_string(in) + ", " + std::to_string(out) + ", " + n + ")",
                     disk_records(in, out, a, b),
                     built<disk>([=] { return disk(in, out, a, b, red, 40); })});
            }
            // The overload without radii is compared with a disk of radii 1 and 5: neither is
            // zero, so no end ring collapses and no triangle is lost.
            rows.push_back({"disk(1, 5, " + n + ") without radii", disk_records(a, b),
                            built<disk>([=] { return disk(1, 5, a, b, red, 40); })});
        }
    return rows;
}

TEST(record_counts, equal_the_records_built) {
    for (const count_row &row : count_rows())
        EXPECT_EQ(row.counted, std::int64_t(row.built())) << row.shape;
}

// Calls only the count functions and builds no shape, as records in these numbers could not be
// held in memory.
TEST(record_counts, large_counts_are_exact_or_saturate) {
    constexpr std::int64_t most = INT64_MAX;
    // INT_MAX widened to 64 bits, so that products such as 18 * big do not overflow int.
    constexpr std::int64_t big = INT_MAX;
    struct {
        // The cube pair sits on both sides of the limit: 36 * 500000000 squared is 9.0e18, just
        // below INT64_MAX at about 9.22e18, while INT_MAX squared times 36 is far above it. In
        // cylinder(-2, -2) the product of the counts is positive, yet 0 is expected.
        const char *what;
        std::int64_t counted, expected;
    } const cases[] = {
        {"cube(INT_MAX)", kogl::cube_records(INT_MAX), most},
        {"cube(500000000)", kogl::cube_records(500000000), 36 * 500000000LL * 500000000LL},
        {"sphere(INT_MAX, INT_MAX)", kogl::sphere_records(INT_MAX, INT_MAX), most},
        {"sphere(INT_MAX, 1)", kogl::sphere_records(INT_MAX, 1), 6 * big},
        {"cylinder(INT_MAX, 3)", kogl::cylinder_records(INT_MAX, 3), 18 * big},
        {"cylinder(INT_MAX, INT_MIN)", kogl::cylinder_records(INT_MAX, INT_MIN), 0},
        {"cylinder(-2, -2)", kogl::cylinder_records(-2, -2), 0},
        {"disk(0, 5, INT_MAX, INT_MAX)", kogl::disk_records(0, 5, INT_MAX, INT_MAX), most},
        {"disk(0, 5, INT_MAX, 1)", kogl::disk_records(0, 5, INT_MAX, 1), 3 * big},
        {"disk(0, 0, INT_MAX, 1)", kogl::disk_records(0, 0, INT_MAX, 1), 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.counted, c.expected) << c.what;
}

// Each of these once ran its outer loop up to INT_MAX times (tens of seconds)
// to make nothing; now the constructor returns with no records.
TEST(record_counts, counts_that_build_nothing_return_no_records) {
    using namespace kogl;
    // The array holds closures, so each constructor runs only when the loop below calls it. The
    // disk with both radii 0 is the one entry whose counts are both positive; there the radii
    // leave nothing to build.
    const std::function<std::size_t()> empty[] = {
        built<cylinder>([] { return cylinder(10, 5, 0, INT_MAX, -1, red, 40); }),
        built<cylinderK>([] { return cylinderK(10, 5, 0, INT_MAX, -1, red, blue, 40); }),
        built<cylinder>([] { return cylinder(10, 5, 0, INT_MAX, INT_MIN, red, 40); }),
        built<disk>([] { return disk(0, 5, INT_MAX, -1, red, 40); }),
        built<disk>([] { return disk(0, 0, INT_MAX, 1, red, 40); }),
        built<sphere>([] { return sphere(4, INT_MAX, -1, red, 40); }),
        built<sphereK>([] { return sphereK(4, -1, INT_MAX, red, blue, 40); }),
    };
    for (std::size_t k = 0; k < std::size(empty); ++k)
        EXPECT_EQ(empty[k](), 0u) << "case " << k;
}

}  // namespace
