// Shared generator code of both shape families: record counts, count guards
// and the emitters that compute each corner once and hand every triangle to
// the target's CreateFace. shape3d and shape3dK use the same emitters, so a
// two-colour shape has the geometry of its one-colour twin by construction.
// Internal to the library: not part of its interface.
#ifndef KOGL_GENERATORS_H
#define KOGL_GENERATORS_H

#include "ko3d.h"

#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <stdexcept>
#include <vector>

namespace kogl::detail {

using vec = ko3d::vector3d<float>;
using tex = ko3d::mapping<float>;

// pi rounded to float; every angle step derives from it.
constexpr float pi_f = 3.14159265358979323846f;

inline ko3d::color<float> generator_ambient() { return {0.3f, 0.3f, 0.3f, 0.3f}; }
inline ko3d::color<float> generator_specular() { return {1.0f, 1.0f, 1.0f, 1.0f}; }

// Reserves exactly the product of factors records (a negative factor counts
// as 0). The product is checked before it is formed, so a total that cannot
// be stored ends in std::length_error (or std::bad_alloc from the allocator),
// never in a wrapped-around count.
template <typename Record>
void reserve_records(std::vector<Record> &records, std::initializer_list<std::int64_t> factors) {
    std::uint64_t total = 1;
    const std::uint64_t limit = records.max_size();
    for (std::int64_t f : factors) {
        const std::uint64_t u = f > 0 ? std::uint64_t(f) : 0;
        if (u != 0 && total > limit / u)
            throw std::length_error("kogl: record count exceeds what a shape can hold");
        total *= u;
    }
    records.reserve(std::size_t(total));
}

// The count guard of the sphere, the cylinder and the disk: either count 0
// makes both 2; negative counts stay and build nothing.
inline void guard_counts(int &a, int &b) {
    if (a == 0 || b == 0)
        a = b = 2;
}

// The box's size: the largest extent, ties going to the later operand.
inline float largest_extent(float w, float h, float d) {
    if (w > h)
        return w > d ? w : d;
    return h > d ? h : d;
}

struct corner {
    vec p;
    tex m;
};

template <typename Target>
void emit_triangle(Target &target, const corner &a, const corner &b, const corner &c) {
    target.CreateFace(a.p, b.p, c.p, a.m, b.m, c.m);
}

// A grid cell c[r][s] (r, s = 0 or 1 the offsets of the two indices) as two
// triangles, c00 c11 c01 then c00 c10 c11; either may be left out.
template <typename Target>
void emit_cell(Target &target, const corner (&c)[2][2], bool first = true, bool second = true) {
    if (first)
        emit_triangle(target, c[0][0], c[1][1], c[0][1]);
    if (second)
        emit_triangle(target, c[0][0], c[1][0], c[1][1]);
}

// ---- box -------------------------------------------------------------------

struct box_face {
    int axis_a, axis_b, fixed_axis;  // coordinates walked by a and b; the fixed one
    float side;                      // +1 or -1: fixed coordinate = side * half extent
    bool flip_v;                     // v = 1 - b/n instead of b/n
    int tri[2][3];                   // corners: 0 (i,j), 1 (i+1,j), 2 (i,j+1), 3 (i+1,j+1)
};

// Faces in list order +z, -z, +x, -x, +y, -y; x = 0, y = 1, z = 2.
constexpr box_face box_faces[6] = {
    {0, 1, 2, +1.0f, false, {{0, 1, 3}, {3, 2, 0}}},
    {0, 1, 2, -1.0f, true, {{0, 3, 1}, {3, 0, 2}}},
    {2, 1, 0, +1.0f, true, {{1, 0, 2}, {2, 3, 1}}},
    {2, 1, 0, -1.0f, false, {{1, 2, 0}, {2, 1, 3}}},
    {0, 2, 1, +1.0f, true, {{2, 3, 1}, {2, 1, 0}}},
    {0, 2, 1, -1.0f, false, {{2, 1, 3}, {2, 0, 1}}},
};

struct box_grid {
    float half[3];  // half extents
    float step[3];  // full extent / n
    int n;
};

inline box_grid make_box_grid(float width, float height, float depth, int n) {
    box_grid g{};
    const float full[3] = {width, height, depth};
    for (int k = 0; k < 3; ++k) {
        g.half[k] = float(double(full[k]) / 2);
        g.step[k] = float((double(g.half[k]) + g.half[k]) / n);
    }
    g.n = n;
    return g;
}

inline corner box_corner(const box_grid &g, const box_face &f, int a, int b) {
    corner c;
    c.p[f.fixed_axis] = f.side * g.half[f.fixed_axis];
    c.p[f.axis_a] = float(a * double(g.step[f.axis_a]) - g.half[f.axis_a]);
    c.p[f.axis_b] = float(b * double(g.step[f.axis_b]) - g.half[f.axis_b]);
    const double vb = double(b) / g.n;
    c.m = tex(float(double(a) / g.n), float(f.flip_v ? 1.0 - vb : vb));
    return c;
}

// Builds the box; n must already be 1 or more.
template <typename Target>
void emit_box(Target &target, float width, float height, float depth, int n) {
    const box_grid g = make_box_grid(width, height, depth, n);
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            for (const box_face &f : box_faces) {
                const corner c[4] = {box_corner(g, f, i, j), box_corner(g, f, i + 1, j),
                                     box_corner(g, f, i, j + 1), box_corner(g, f, i + 1, j + 1)};
                for (const auto &t : f.tri)
                    emit_triangle(target, c[t[0]], c[t[1]], c[t[2]]);
            }
        }
    }
}

// ---- sphere ----------------------------------------------------------------

template <typename Target>
void emit_sphere(Target &target, float radius, int stacks, int slices, float texRepeat) {
    const float dtheta = float(double(pi_f) / stacks);
    const float dphi = float(2.0 * double(pi_f) / slices);
    for (int i = 0; i < stacks; ++i) {
        float ring[2], height[2];
        for (int k = 0; k < 2; ++k) {
            const double theta = (i + k) * double(dtheta);
            ring[k] = float(std::sin(theta) * radius);
            height[k] = float(std::cos(theta) * radius);
        }
        for (int j = 0; j < slices; ++j) {
            corner c[2][2];
            for (int k = 0; k < 2; ++k) {
                for (int l = 0; l < 2; ++l) {
                    const double phi = (j + l) * double(dphi);
                    c[k][l].p = vec(float(std::sin(phi) * ring[k]), height[k],
                                    float(std::cos(phi) * ring[k]));
                    c[k][l].m = tex(float((j + l) * double(texRepeat) / slices),
                                    float(1.0 - double(i + k) / stacks));
                }
            }
            emit_cell(target, c);
        }
    }
}

// ---- cylinder --------------------------------------------------------------

template <typename Target>
void emit_cylinder(Target &target, float height, float baseRadius, float topRadius, int slices,
                   int stacks, float texRepeat) {
    const float dphi = float(2.0 * double(pi_f) / slices);
    const float dh = float(double(height) / stacks);
    const float dr = float(std::fabs(double(baseRadius) - double(topRadius)) / stacks);
    const bool widening = double(baseRadius) - double(topRadius) < 0;
    for (int i = 0; i < slices; ++i) {
        for (int j = 0; j < stacks; ++j) {
            corner c[2][2];  // c[band offset][segment offset]
            for (int l = 0; l < 2; ++l) {
                const double moved = (j + l) * double(dr);
                const float r = float(widening ? baseRadius + moved : baseRadius - moved);
                const float y = float((j + l) * double(dh));
                for (int k = 0; k < 2; ++k) {
                    const double phi = (i + k) * double(dphi);
                    c[l][k].p = vec(float(std::cos(phi) * r), y, float(std::sin(phi) * r));
                    c[l][k].m = tex(float(1.0 - (i + k) * double(texRepeat) / slices),
                                    float(double(j + l) / stacks));
                }
            }
            emit_cell(target, c);
        }
    }
}

// ---- disk ------------------------------------------------------------------

// Radius of ring l of rings: exactly innerRadius at l = 0, outerRadius at l = rings.
inline float disk_ring_radius(float innerRadius, float outerRadius, int l, int rings) {
    // Both end rings are the radii themselves: the step below loses an outer
    // radius far smaller than the inner one (inner + (outer - inner) == 0),
    // and a NaN or infinite radius would spread to the other end (0 * inf).
    if (l == 0)
        return innerRadius;
    if (l == rings)
        return outerRadius;
    return float(innerRadius + (double(outerRadius) - innerRadius) * l / rings);
}

// Triangles of the disk (positive counts): two per cell, less one per slice
// for each end ring of radius 0.
inline std::int64_t disk_triangles_per_slice(float innerRadius, float outerRadius, int rings) {
    if (rings <= 0)
        return 0;
    return 2 * std::int64_t(rings) - (disk_ring_radius(innerRadius, outerRadius, 0, rings) == 0) -
           (disk_ring_radius(innerRadius, outerRadius, rings, rings) == 0);
}

template <typename Target>
void emit_disk(Target &target, float innerRadius, float outerRadius, int slices, int rings) {
    const float dphi = float(2.0 * double(pi_f) / slices);
    // The rim, the larger radius, touches the unit square's edges.
    const double across =
        2 * std::fmax(std::fabs(double(innerRadius)), std::fabs(double(outerRadius)));
    for (int k = 0; k < slices; ++k) {
        for (int l = 0; l < rings; ++l) {
            corner c[2][2];  // c[sector offset][ring offset]
            float r[2];
            for (int b = 0; b < 2; ++b) {
                r[b] = disk_ring_radius(innerRadius, outerRadius, l + b, rings);
                for (int a = 0; a < 2; ++a) {
                    const double phi = (k + a) * double(dphi);
                    const double x = std::cos(phi) * r[b];
                    const double z = std::sin(phi) * r[b];
                    c[a][b].p = vec(float(x), 0.0f, float(z));
                    c[a][b].m = across > 0 ? tex(float(0.5 + x / across), float(0.5 - z / across))
                                           : tex(0.5f, 0.5f);
                }
            }
            // The first triangle has two corners on ring l+1, the second two on
            // ring l: on an end ring of radius 0 they would have no area. A ring
            // of radius 0 between the ends (radii of opposite signs) keeps its
            // triangles, as the record count counts them.
            emit_cell(target, c, !(l + 1 == rings && r[1] == 0), !(l == 0 && r[0] == 0));
        }
    }
}

// ---- whole generators: guard, reserve once, emit ---------------------------
// Shared by each one-colour generator and its two-colour twin; Records is the
// target's record array, reserved to the exact count before the first face.

template <typename Target, typename Records>
void build_box(Target &target, Records &records, float width, float height, float depth,
               int &divisions) {
    if (divisions < 1)
        divisions = 1;
    reserve_records(records, {36, divisions, divisions});
    emit_box(target, width, height, depth, divisions);
}

template <typename Target, typename Records>
void build_sphere(Target &target, Records &records, int &stacks, int &slices, float texRepeat) {
    guard_counts(stacks, slices);
    reserve_records(records, {6, stacks, slices});
    emit_sphere(target, target.GetSize(), stacks, slices, texRepeat);
}

template <typename Target, typename Records>
void build_cylinder(Target &target, Records &records, float baseRadius, float topRadius,
                    int &slices, int &stacks, float texRepeat) {
    guard_counts(slices, stacks);
    reserve_records(records, {6, slices, stacks});
    emit_cylinder(target, target.GetSize(), baseRadius, topRadius, slices, stacks, texRepeat);
}

}  // namespace kogl::detail

#endif
