// Every bit of every record of a wide table of shapes, against hashes recorded
// from the generators as they were before their loops were made to compute
// each corner once. A change of arithmetic, order, rounding, sign of a zero or
// NaN anywhere in a record changes its shape's hash. The table spans every
// generator and its two-colour twin (fixed rand() seed), counts -1, 0, 1, 2,
// 12 and both sides of the sphere's slice table (1024 and 1025 slices), and
// tiny, huge, negative and zero sizes.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "shape_access.h"

namespace {

using colour = ko3d::color<float>;
// The digest of a plain record takes in no colour, so red leaves the hashes of the plain shapes
// alone. For the two-colour shapes both colours matter, through the diffuse values of their
// records.
const colour red(1, 0, 0, 1), blue(0, 0, 1, 1);
// The recorded hashes of the two-colour shapes hold for this seed together with the rand()
// sequence of the C library in use, which the C standard does not fix. Another seed or another
// library can change them while the plain shapes keep theirs.
const unsigned seed = 20261222;

// FNV-1a over the bit patterns of the floats, in record order.
struct digest {
    // The 64-bit FNV offset basis, 0xcbf29ce484222325 in hex. A shape without records leaves it
    // untouched, which is why the sphere, cylinder and disk rows with a count of -1 expect exactly
    // that value.
    std::uint64_t hash = 14695981039346656037ull;
    std::size_t records = 0;

    // Shifting takes the bytes from low to high, so the hash does not depend on the byte order of
    // the machine. 1.0f has the bits 0x3f800000 and feeds 00, 00, 80, 3f. Hashing bits instead of
    // values is what tells 0 from -0 and one NaN pattern from another.
    void add(float f) {
        std::uint32_t bits;
        // memcpy reads the representation within the language rules; reading the float through a
        // cast integer pointer would break the aliasing rules.
        std::memcpy(&bits, &f, sizeof bits);
        for (int k = 0; k < 4; ++k) {
            // The xor comes before the multiplication, as FNV-1a has it; the other order is FNV-1
            // and gives different hashes. The product wraps modulo 2^64, which is well defined for
            // unsigned types.
            hash ^= (bits >> (8 * k)) & 0xffu;
            hash *= 1099511628211ull;
        }
    }
    // Feeds eight floats, or 32 bytes, per record: position, normal, then texture coordinates.
    // Each step depends on the hash so far, so this order is part of the recorded figures and
    // cannot change without recording them anew.
    void add(const ko3d::body<float> &b) {
        for (int k = 0; k < 3; ++k)
            add(b.vertex[k]);
        for (int k = 0; k < 3; ++k)
            add(b.normal[k]);
        add(b.map.u);
        add(b.map.v);
        // Counted here and not in the bodyK overload, which passes through this one; counting in
        // both would double the figure for two-colour shapes.
        ++records;
    }
    // The cast selects the overload for the base record. Without it the call would resolve to this
    // same overload and recurse without end. The four diffuse components follow, making 12 floats
    // per record.
    void add(const kogl::bodyK<float> &b) {
        add(static_cast<const ko3d::body<float> &>(b));
        for (int k = 0; k < 4; ++k)
            add(b.diffuse[k]);
    }
};

// Works for both families of shapes: peek::records is chosen by the base class of the shape, and
// digest::add by the type of record that comes back.
template <typename Shape>
digest digest_of(const Shape &s) {
    digest d;
    for (const auto &r : peek::records(s))
        d.add(r);
    return d;
}

// Builds a shape with rand() seeded, as the two-colour shapes draw from it.
template <typename Shape, typename... Args>
std::function<digest()> make(Args... args) {
    // The arguments are captured by copy because the closure outlives this call. The shape is
    // built when the closure runs and dies when it returns, so the table holds no geometry, not
    // even for the sphere of 6291456 records.
    return [=] {
        // Seeding right before construction makes the result independent of which tests ran
        // earlier and of how many numbers they drew.
        std::srand(seed);
        const Shape s(args...);
        return digest_of(s);
    };
}

// One test case: how to build the shape, and what its digest must come to.
struct hash_row {
    // Becomes part of the test's name, so it must be unique in the table and keep to letters,
    // digits and underscores.
    std::string name;
    std::function<digest()> build;
    // Kept beside the hash so that a failure shows whether the number of records changed or just
    // their contents.
    std::size_t records;
    std::uint64_t hash;
};

// Three ends of the float range. The square of 1e-30 underflows to zero in float, 3e-44 lies below
// the smallest normal float (about 1.18e-38), and doubling 3e38 overflows to infinity.
const float tiny = 1e-30f, denormal = 3e-44f, huge = 3e38f;

std::vector<hash_row> rows() {
    using kogl::cube, kogl::cubeK, kogl::sphere, kogl::sphereK, kogl::cylinder, kogl::cylinderK,
        kogl::disk;
    return {
        // The box: divisions below 1, small and larger grids, degenerate,
        // mirrored, tiny and overflowing extents.
        {"cube_10_5_10_dm1", make<cube>(10.f, 5.f, 10.f, red, 40, -1), 36, 0x920b537dea927125ull},
        {"cube_10_5_10_d0", make<cube>(10.f, 5.f, 10.f, red, 40, 0), 36, 0x920b537dea927125ull},
        {"cube_10_5_10_d1", make<cube>(10.f, 5.f, 10.f, red, 40, 1), 36, 0x920b537dea927125ull},
        {"cube_10_5_10_d2", make<cube>(10.f, 5.f, 10.f, red, 40, 2), 144, 0x8f165e97e1ffaac5ull},
        {"cube_10_5_10_d12", make<cube>(10.f, 5.f, 10.f, red, 40, 12), 5184, 0xe0195085cd701e7dull},
        {"cube_3_7_11_d100", make<cube>(3.f, 7.f, 11.f, red, 40, 100), 360000,
         0xfc5bfbf803e1564dull},
        {"cube_zero_width_d3", make<cube>(0.f, 4.f, 4.f, red, 40, 3), 324, 0x104cdc6edcbf2a6dull},
        {"cube_negative_d5", make<cube>(-3.f, 2.f, -7.f, red, 40, 5), 900, 0x2bff0d7055362d49ull},
        {"cube_tiny_d4", make<cube>(tiny, 2 * tiny, denormal, red, 40, 4), 576,
         0xc3331943c830ce29ull},
        {"cube_huge_d3", make<cube>(huge, 1e38f, -2e38f, red, 40, 3), 324, 0xdaae4bfa0d8685edull},
        {"cubeK_10_5_10_d1", make<cubeK>(10.f, 5.f, 10.f, red, blue, 40, 1), 36,
         0x46401badeb88d725ull},
        {"cubeK_10_5_10_d5", make<cubeK>(10.f, 5.f, 10.f, red, blue, 40, 5), 900,
         0x746d6f41bc4a26d5ull},
        {"cubeK_10_5_10_d12", make<cubeK>(10.f, 5.f, 10.f, red, blue, 40, 12), 5184,
         0x068250bf445910bdull},
        {"cubeK_negative_dm1", make<cubeK>(-3.f, 0.f, 7.f, red, blue, 40, -1), 36,
         0x27bc060d1bf10425ull},
        {"cubeK_huge_d2", make<cubeK>(huge, tiny, 1.f, red, blue, 40, 2), 144,
         0xf3452278139f6e49ull},

        // The sphere: count guards, single bands and slices, both sides of
        // the slice table, and odd radii.
        {"sphere_m1_12", make<sphere>(4.f, -1, 12, red, 40), 0, 0xcbf29ce484222325ull},
        {"sphere_12_m1", make<sphere>(4.f, 12, -1, red, 40), 0, 0xcbf29ce484222325ull},
        {"sphere_0_12", make<sphere>(4.f, 0, 12, red, 40), 24, 0xb828ef7faca81ce7ull},
        {"sphere_12_0", make<sphere>(4.f, 12, 0, red, 40), 24, 0xb828ef7faca81ce7ull},
        {"sphere_1_1", make<sphere>(4.f, 1, 1, red, 40), 6, 0xd6e87052f7693f31ull},
        {"sphere_1_2", make<sphere>(4.f, 1, 2, red, 40), 12, 0x9b399237675d214full},
        {"sphere_2_1", make<sphere>(4.f, 2, 1, red, 40), 12, 0x028ed7e3cb4952deull},
        {"sphere_2_4", make<sphere>(4.f, 2, 4, red, 40), 48, 0x9112d8085a89a8abull},
        {"sphere_12_12", make<sphere>(4.f, 12, 12, red, 40), 864, 0xa4b6c308bdf0d806ull},
        {"sphere_3_1024", make<sphere>(4.f, 3, 1024, red, 40), 18432, 0x9e5a904502ca9f84ull},
        {"sphere_3_1025", make<sphere>(4.f, 3, 1025, red, 40), 18450, 0xeda6e94abccdebeaull},
        {"sphere_1024_3", make<sphere>(4.f, 1024, 3, red, 40), 18432, 0xc090b4123efccfe2ull},
        {"sphere_1025_3", make<sphere>(4.f, 1025, 3, red, 40), 18450, 0xb41e031843414a1aull},
        {"sphere_64_1024", make<sphere>(2.5f, 64, 1024, red, 40), 393216, 0xe8c6f79ae328d93dull},
        {"sphere_40_1025", make<sphere>(2.5f, 40, 1025, red, 40), 246000, 0xe33bb70daf5e789full},
        {"sphere_1024_1024", make<sphere>(4.f, 1024, 1024, red, 40), 6291456,
         0xc2e1f6fa11d048ffull},
        {"sphereK_64_1025", make<sphereK>(4.f, 64, 1025, red, blue, 40), 393600,
         0xfa68f2d1be65ae25ull},
        {"sphere_r0_5_7", make<sphere>(0.f, 5, 7, red, 40), 210, 0xbb284463799a3e79ull},
        {"sphere_negative_5_7", make<sphere>(-4.f, 5, 7, red, 40), 210, 0x2a6f9f6ffeb0ccdeull},
        {"sphere_tiny_5_7", make<sphere>(tiny, 5, 7, red, 40), 210, 0x7ec108aec5f23dc3ull},
        {"sphere_denormal_3_3", make<sphere>(denormal, 3, 3, red, 40), 54, 0x857e822520250985ull},
        {"sphere_huge_5_7", make<sphere>(huge, 5, 7, red, 40), 210, 0x330540d1ad6918c5ull},
        {"sphereK_12_12", make<sphereK>(4.f, 12, 12, red, blue, 40), 864, 0x11b85c2a09ee3d26ull},
        {"sphereK_0_5", make<sphereK>(4.f, 0, 5, red, blue, 40), 24, 0xbbaa3597da41d4e7ull},
        {"sphereK_2_1025", make<sphereK>(4.f, 2, 1025, red, blue, 40), 12300,
         0x5c725b51e443f70cull},
        {"sphereK_huge_3_4", make<sphereK>(huge, 3, 4, red, blue, 40), 72, 0xdc8652653ceaf850ull},

        // The cylinder: straight, cones both ways, flat, upside down,
        // negative radius, tiny and huge, count guards.
        {"cylinder_m1_10", make<cylinder>(10.f, 5.f, 5.f, -1, 10, red, 40), 0,
         0xcbf29ce484222325ull},
        {"cylinder_10_m1", make<cylinder>(10.f, 5.f, 5.f, 10, -1, red, 40), 0,
         0xcbf29ce484222325ull},
        {"cylinder_0_7", make<cylinder>(10.f, 5.f, 5.f, 0, 7, red, 40), 24, 0xa85a363b0000e7e5ull},
        {"cylinder_7_0", make<cylinder>(10.f, 5.f, 5.f, 7, 0, red, 40), 24, 0xa85a363b0000e7e5ull},
        {"cylinder_1_1", make<cylinder>(10.f, 5.f, 5.f, 1, 1, red, 40), 6, 0x64f3d75a40766178ull},
        {"cylinder_2_1", make<cylinder>(10.f, 5.f, 5.f, 2, 1, red, 40), 12, 0x89f0e9ec7b6f5b42ull},
        {"cylinder_12_12", make<cylinder>(10.f, 5.f, 5.f, 12, 12, red, 40), 864,
         0xae7cc99f0d501ccdull},
        {"cone_10_10", make<cylinder>(10.f, 5.f, 0.f, 10, 10, red, 40), 600, 0xa162775eaa39a271ull},
        {"cone_down_10_10", make<cylinder>(10.f, 0.f, 5.f, 10, 10, red, 40), 600,
         0xebfbe5896868ed95ull},
        {"cone_7_3_1_7_3", make<cylinder>(7.f, 3.f, 1.f, 7, 3, red, 40), 126,
         0xcc511ac0f4db58f2ull},
        {"cylinder_1024_3", make<cylinder>(10.f, 5.f, 2.f, 1024, 3, red, 40), 18432,
         0xcc945da2851301f7ull},
        {"cylinder_3_1025", make<cylinder>(10.f, 5.f, 2.f, 3, 1025, red, 40), 18450,
         0x70d337168f403151ull},
        {"cylinder_1025_2", make<cylinder>(10.f, 2.f, 5.f, 1025, 2, red, 40), 12300,
         0xf767def4e92a508bull},
        {"cylinder_flat", make<cylinder>(0.f, 3.f, 5.f, 6, 4, red, 40), 144, 0x3733fc545042f385ull},
        {"cylinder_negative_h", make<cylinder>(-10.f, 5.f, 3.f, 6, 4, red, 40), 144,
         0x4a9ba1cc81f365f9ull},
        {"cylinder_negative_r", make<cylinder>(10.f, -3.f, 4.f, 6, 4, red, 40), 144,
         0x2ceb0968ab7ced95ull},
        {"cylinder_tiny", make<cylinder>(tiny, denormal, tiny, 5, 3, red, 40), 90,
         0xc189178110f20ca8ull},
        {"cylinder_huge", make<cylinder>(huge, huge, -huge, 5, 3, red, 40), 90,
         0xaa521004621e834aull},
        {"cylinderK_10_10", make<cylinderK>(10.f, 5.f, 5.f, 10, 10, red, blue, 40), 600,
         0x096a3207f2da2341ull},
        {"cylinderK_cone_12_12", make<cylinderK>(10.f, 5.f, 0.f, 12, 12, red, blue, 40), 864,
         0x033a65b302a991c6ull},
        {"cylinderK_7_0", make<cylinderK>(10.f, 5.f, 5.f, 7, 0, red, blue, 40), 24,
         0x4e872eaf941d86e5ull},
        {"cylinderK_1025_1", make<cylinderK>(3.f, 1.f, 2.f, 1025, 1, red, blue, 40), 6150,
         0x0bdc3fdeda40dc15ull},

        // The disk: rings of radius 0 at either end or between them, the
        // reversed ring, count guards, tiny and huge radii.
        {"disk_m1_4", make<disk>(1.f, 5.f, -1, 4, red, 40), 0, 0xcbf29ce484222325ull},
        {"disk_4_m1", make<disk>(1.f, 5.f, 4, -1, red, 40), 0, 0xcbf29ce484222325ull},
        {"disk_0_4", make<disk>(1.f, 5.f, 0, 4, red, 40), 24, 0x8e0380960c9fc99dull},
        {"disk_1_1", make<disk>(1.f, 5.f, 1, 1, red, 40), 6, 0x55ae56e5b54c4038ull},
        {"disk_10_10", make<disk>(1.f, 5.f, 10, 10, red, 40), 600, 0x559dc37ed043bbf6ull},
        {"disk_inner0_10_10", make<disk>(0.f, 5.f, 10, 10, red, 40), 570, 0x7cfec49839186871ull},
        {"disk_outer0_10_10", make<disk>(5.f, 0.f, 10, 10, red, 40), 570, 0xc388785e65b09459ull},
        {"disk_both0_3_2", make<disk>(0.f, 0.f, 3, 2, red, 40), 18, 0x0e3be87919625985ull},
        {"disk_both0_3_1", make<disk>(0.f, 0.f, 3, 1, red, 40), 0, 0xcbf29ce484222325ull},
        {"disk_signs_12_4", make<disk>(-2.f, 2.f, 12, 4, red, 40), 288, 0xf5e9a5dfddc5908cull},
        {"disk_1024_2", make<disk>(1.f, 5.f, 1024, 2, red, 40), 12288, 0xbbb56ff7f3b0efbaull},
        {"disk_2_1025", make<disk>(1.f, 5.f, 2, 1025, red, 40), 12300, 0xffba475abd9edb53ull},
        {"disk_tiny", make<disk>(denormal, tiny, 5, 3, red, 40), 90, 0x72cf37e9e2f04d4eull},
        // Both sides of the longest line computed whole (256 cells; longer
        // lines go in pieces), and the disk's left-out triangles of end rings
        // of radius 0 in a line done in pieces.
        {"sphere_2_256", make<sphere>(4.f, 2, 256, red, 40), 3072, 0xbe6c0feb9190a258ull},
        {"sphere_2_257", make<sphere>(4.f, 2, 257, red, 40), 3084, 0x1ec72afe66f07317ull},
        {"cylinder_3_256", make<cylinder>(10.f, 5.f, 2.f, 3, 256, red, 40), 4608,
         0x07f05dd1ae60068eull},
        {"cylinder_3_257", make<cylinder>(10.f, 5.f, 2.f, 3, 257, red, 40), 4626,
         0x1bf0bef2ea42194eull},
        {"disk_3_257", make<disk>(1.f, 5.f, 3, 257, red, 40), 4626, 0x2dcc021bcb2955caull},
        {"disk_inner0_3_257", make<disk>(0.f, 5.f, 3, 257, red, 40), 4617, 0x42ad0af6903902c6ull},
        {"disk_outer0_3_257", make<disk>(5.f, 0.f, 3, 257, red, 40), 4617, 0x0fba2f805e35db92ull},
        {"disk_huge", make<disk>(1.f, huge, 5, 3, red, 40), 90, 0x3e677704c74ce13eull},
        {"disk_tiny_outer", make<disk>(3.f, denormal, 5, 3, red, 40), 90, 0x1edff5fb0eac558cull},
    };
}

// GoogleTest finds this by argument-dependent lookup when it prints a parameter. Without it the
// row would be shown as raw bytes, since it has no stream operator.
void PrintTo(const hash_row &row, std::ostream *out) { *out << row.name; }

class record_hash : public ::testing::TestWithParam<hash_row> {};

// A different hash means some bit of some record changed; the message gives
// the new figures so that an intended change can be recorded knowingly.
TEST_P(record_hash, every_bit_of_every_record_unchanged) {
    const hash_row &row = GetParam();
    // The shape is generated here, inside the running test, so filtering tests also skips the cost
    // of the large shapes.
    const digest d = row.build();
    // The text takes 21 characters, for the prefix, 16 hex digits and the suffix, plus the
    // terminator.
    char got[64];
    // Written as a literal in the form the table uses, with leading zeros. The cast matches %llx
    // on platforms where uint64_t is unsigned long.
    std::snprintf(got, sizeof got, "0x%016llxull", static_cast<unsigned long long>(d.hash));
    // EXPECT instead of ASSERT, so that a wrong count does not hide the new hash reported next.
    EXPECT_EQ(d.records, row.records);
    EXPECT_EQ(d.hash, row.hash) << row.name << " now hashes to " << got;
}

// Building the table for registration creates closures and no shapes.
INSTANTIATE_TEST_SUITE_P(generators, record_hash, ::testing::ValuesIn(rows()),
                         [](const ::testing::TestParamInfo<hash_row> &info) {
                             return info.param.name;
                         });

}  // namespace
