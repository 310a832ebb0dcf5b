// The generators' face-normal kernels (two, four and eight lanes, each where
// this processor has it) against face_normal, bit for bit, on triangles
// whose coordinates come from a table of hard values: signed zeros,
// subnormals, the largest floats, infinities, NaNs and values whose
// differences round. The kernels compute edges and quotients in float where
// the scalar code rounds double results to float; any lane, pass or
// remainder that computes differently shows here. Both record types are
// filled (their strides differ), and the positions and maps around each
// normal must come out as they went in.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "generators.h"
#include "shapesdemo/shape3dk.h"

namespace {

using vec = ko3d::vector3d<float>;

std::uint32_t bits(float f) {
    std::uint32_t b;
    std::memcpy(&b, &f, sizeof b);
    return b;
}

// The same bits, or both NaN (a NaN's sign and payload follow the order of
// a product's operands, which is the compiler's choice in the scalar code).
bool same(float a, float b) { return std::isnan(a) ? std::isnan(b) : bits(a) == bits(b); }

float coordinate(std::uint64_t &state) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    static const float hard[] = {0.0f,   -0.0f,    1.0f,     -1.0f,   0.5f,      3.0f,
                                 1e-45f, -1e-40f,  1e-30f,   3e38f,   -3.4e38f,  inf,
                                 -inf,   nan,      1.0000001f, 16777217.0f, 1e20f, -7.25f};
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    const std::uint32_t r = std::uint32_t(state >> 33);
    // Mostly ordinary values, so that most triangles have a real normal.
    if (r % 4 != 0)
        return float(int(r % 20001) - 10000) / 64.0f;
    return hard[(r / 4) % (sizeof hard / sizeof hard[0])];
}

template <typename Record>
void check_kernel(kogl::detail::face_normals_kernel fill, int lanes) {
    // Enough for whole passes, part of a pass and a remainder below a group.
    const std::size_t triangles = 64 + 3 * 8 + 5;
    std::vector<Record> records(3 * triangles);
    std::uint64_t state = 20270102u + std::uint64_t(lanes);
    for (Record &r : records) {
        r.vertex = vec(coordinate(state), coordinate(state), coordinate(state));
        r.normal = vec(7, 7, 7);
        r.map = ko3d::mapping<float>(0.25f, -0.5f);
    }
    const std::vector<Record> before = records;
    unsigned char *first = reinterpret_cast<unsigned char *>(records.data());
    const std::size_t vertex =
        std::size_t(reinterpret_cast<unsigned char *>(&records[0].vertex) - first);
    fill(first, sizeof(Record), vertex, triangles);
    std::size_t differing = 0, changed = 0;
    for (std::size_t t = 0; t < triangles; ++t) {
        const vec n = kogl::detail::face_normal(before[3 * t].vertex, before[3 * t + 1].vertex,
                                                before[3 * t + 2].vertex);
        for (std::size_t k = 3 * t; k < 3 * t + 3; ++k) {
            const Record &r = records[k];
            differing += !same(r.normal.x, n.x) || !same(r.normal.y, n.y) ||
                         !same(r.normal.z, n.z);
            for (int c = 0; c < 3; ++c)
                changed += bits(r.vertex[c]) != bits(before[k].vertex[c]);
            changed += bits(r.map.u) != bits(before[k].map.u) ||
                       bits(r.map.v) != bits(before[k].map.v);
        }
    }
    EXPECT_EQ(differing, 0u) << lanes << " lanes, record of " << sizeof(Record) << " bytes";
    EXPECT_EQ(changed, 0u) << lanes << " lanes, record of " << sizeof(Record) << " bytes";
}

TEST(face_normal_kernels, give_face_normal_bits_in_every_lane) {
    int ran = 0;
    for (int lanes : {2, 4, 8}) {
        const kogl::detail::face_normals_kernel fill = kogl::detail::face_normals_with(lanes);
        if (!fill)
            continue;
        check_kernel<ko3d::body<float>>(fill, lanes);
        check_kernel<kogl::bodyK<float>>(fill, lanes);
        ++ran;
    }
    EXPECT_GE(ran, 1);
}

// The set kernels, on sets laid out as a grid's runs are: two kinds of
// triangles, several sets of each at a step, a count that leaves a part
// group (8 + 5 with eight lanes, three groups and one by one with four).
// The normals between one set's and the next's must stay as they were: a
// lane stored past a set's count would overwrite them.
TEST(face_normal_kernels, set_kernels_give_face_normal_bits_and_store_only_their_triangles) {
    constexpr std::size_t count = 13, sets = 3, corner_step = 17, normal_step = count + 3;
    constexpr float untouched = 7.0f;
    int ran = 0;
    for (int lanes : {1, 4, 8}) {
        const kogl::detail::set_normals_kernel fill = kogl::detail::set_normals_with(lanes);
        if (!fill)
            continue;
        std::uint64_t state = 20270103u + std::uint64_t(lanes);
        std::vector<float> corners[2][3][3];  // [kind][corner][coordinate]
        std::vector<float> normals[2][3];     // [kind][coordinate]
        kogl::detail::triangle_sets all{};
        all.kinds = 2;
        all.sets = sets;
        all.count = count;
        all.corner_step = corner_step;
        all.normal_step = normal_step;
        for (int i = 0; i < 2; ++i) {
            kogl::detail::triangle_set &kind = all.kind[i];
            for (int k = 0; k < 3; ++k)
                for (int c = 0; c < 3; ++c) {
                    std::vector<float> &v = corners[i][k][c];
                    v.resize(sets * corner_step);
                    for (float &f : v)
                        f = coordinate(state);
                    (c == 0 ? kind.x : c == 1 ? kind.y : kind.z)[k] = v.data();
                }
            for (int c = 0; c < 3; ++c)
                normals[i][c].assign(sets * normal_step, untouched);
            kind.nx = normals[i][0].data();
            kind.ny = normals[i][1].data();
            kind.nz = normals[i][2].data();
        }
        fill(all);
        std::size_t differing = 0, overwritten = 0;
        for (int i = 0; i < 2; ++i)
            for (std::size_t s = 0; s < sets; ++s)
                for (std::size_t t = 0; t < normal_step; ++t) {
                    const std::size_t at = s * normal_step + t;
                    if (t >= count) {
                        for (int c = 0; c < 3; ++c)
                            overwritten += bits(normals[i][c][at]) != bits(untouched);
                        continue;
                    }
                    vec p[3];
                    for (int k = 0; k < 3; ++k)
                        for (int c = 0; c < 3; ++c)
                            p[k][c] = corners[i][k][c][s * corner_step + t];
                    const vec n = kogl::detail::face_normal(p[0], p[1], p[2]);
                    differing += !same(normals[i][0][at], n.x) || !same(normals[i][1][at], n.y) ||
                                 !same(normals[i][2][at], n.z);
                }
        EXPECT_EQ(differing, 0u) << lanes << " lanes";
        EXPECT_EQ(overwritten, 0u) << lanes << " lanes";
        ++ran;
    }
    EXPECT_GE(ran, 1);
}

}  // namespace
