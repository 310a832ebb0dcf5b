// Shared generator code of both shape families: record counts, count guards,
// the material set-up and the emitters that compute each corner once and hand every triangle to
// the target's CreateFace. shape3d and shape3dK use the same emitters, so a
// two-colour shape has the geometry of its one-colour twin by construction.
// Internal to the library: not part of its interface.
#ifndef SHAPESDEMO_GEOMETRY_GENERATORS_H
#define SHAPESDEMO_GEOMETRY_GENERATORS_H

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <initializer_list>
#include <limits>
#include <memory>
#include <new>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "ko3d.h"
#include "records.h"
#include "shape3d.h"

namespace kogl::detail {

using vec = ko3d::vector3d<float>;
using tex = ko3d::mapping<float>;

// pi rounded to float; every angle step derives from it.
constexpr float pi_f = 3.14159265358979323846f;

inline ko3d::color<float> generator_ambient() { return {0.3f, 0.3f, 0.3f, 0.3f}; }
inline ko3d::color<float> generator_specular() { return {1.0f, 1.0f, 1.0f, 1.0f}; }

// The product of a generator's record factors: 0 when any factor is 0 or
// negative, INT64_MAX when the product does not fit, the exact product
// otherwise. Every factor is checked before it is multiplied in.
inline std::int64_t record_product(std::initializer_list<std::int64_t> factors) {
    for (std::int64_t f : factors)
        if (f <= 0)
            return 0;
    std::int64_t total = 1;
    for (std::int64_t f : factors) {
        if (total > std::numeric_limits<std::int64_t>::max() / f)
            return std::numeric_limits<std::int64_t>::max();
        total *= f;
    }
    return total;
}

// Makes records an array of exactly count unbuilt records, allocated once,
// and returns its first record. A count the array cannot hold (INT64_MAX
// among them) ends in std::length_error (or std::bad_alloc from the
// allocator), never in a wrapped-around count.
template <typename Record>
Record *size_records(record_array<Record> &records, std::int64_t count) {
    if (count < 0 || std::uint64_t(count) > records.max_size())
        throw std::length_error("kogl: record count exceeds what a shape can hold");
    const unbuilt_records all(static_cast<std::size_t>(count));
    record_array<Record> sized(all.begin(), all.end());
    records.swap(sized);
    return records.data();
}

// The fixed part of every generator's material, in both families: ambient
// and specular, and the shininess argument. The diffuse colour (or the two
// vertex colours) is the generator's own.
inline void set_generator_material(int &shininess, ko3d::color<float> &ambient,
                                   ko3d::color<float> &specular, int shininess_argument) {
    shininess = shininess_argument;
    ambient = generator_ambient();
    specular = generator_specular();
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

// The emitters' loops inline every call in them, the target's CreateFace
// included, so that a corner goes from the registers it was computed in
// straight into its records.
#if defined(__GNUC__)
#define KOGL_EMITTER __attribute__((flatten))
#else
#define KOGL_EMITTER
#endif

struct corner {
    vec p;
    tex m;
};

template <typename Target>
void emit_triangle(Target &target, const corner &a, const corner &b, const corner &c) {
    target.CreateFace(a.p, b.p, c.p, a.m, b.m, c.m);
}

// A target that takes two triangles in one call (CreateFaces) computes their
// normals together; any other gets them one by one, in the same order.
template <typename Target, typename = void>
struct takes_pairs : std::false_type {};
template <typename Target>
struct takes_pairs<Target, std::void_t<decltype(Target::takes_pairs)>> : std::true_type {};

template <typename Target>
void emit_triangles(Target &target, const corner &a0, const corner &a1, const corner &a2,
                    const corner &b0, const corner &b1, const corner &b2) {
    if constexpr (takes_pairs<Target>::value) {
        target.CreateFaces(a0, a1, a2, b0, b1, b2);
    } else {
        emit_triangle(target, a0, a1, a2);
        emit_triangle(target, b0, b1, b2);
    }
}

// A grid cell c[r][s] (r, s = 0 or 1 the offsets of the two indices) as two
// triangles, c00 c11 c01 then c00 c10 c11; either may be left out.
template <typename Target>
void emit_cell(Target &target, const corner (&c)[2][2], bool first = true, bool second = true) {
    if (first && second)
        emit_triangles(target, c[0][0], c[1][1], c[0][1], c[0][0], c[1][0], c[1][1]);
    else if (first)
        emit_triangle(target, c[0][0], c[1][1], c[0][1]);
    else if (second)
        emit_triangle(target, c[0][0], c[1][0], c[1][1]);
}

// Every corner below is computed once per grid index and carried to the next
// cell that shares it, with the same arithmetic, so each stored float is the
// one the formula of its corner gives.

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

// What grid index k gives on every face: the coordinate k * step - half along
// each axis, and the texture coordinates k/n and 1 - k/n.
struct box_index {
    float at[3];
    float t, t_flip;
};

inline box_index box_at(const box_grid &g, int k) {
    box_index c;
    for (int axis = 0; axis < 3; ++axis)
        c.at[axis] = float(k * double(g.step[axis]) - g.half[axis]);
    const double t = double(k) / g.n;
    c.t = float(t);
    c.t_flip = float(1.0 - t);
    return c;
}

// Corner (a, b) of face f, from the values of its two indices. The face is a
// template argument so that its axes are constants in the loop.
template <int F>
corner box_corner(float fixed, const box_index &a, const box_index &b) {
    constexpr box_face f = box_faces[F];
    corner c;
    c.p[f.fixed_axis] = fixed;
    c.p[f.axis_a] = a.at[f.axis_a];
    c.p[f.axis_b] = b.at[f.axis_b];
    c.m = tex(a.t, f.flip_v ? b.t_flip : b.t);
    return c;
}

// The two triangles of cell (i, j) of face F, from the values of i, i+1, j, j+1.
template <int F, typename Target>
void emit_box_cell(Target &target, const float (&fixed)[6], const box_index &a0,
                   const box_index &a1, const box_index &b0, const box_index &b1) {
    constexpr box_face f = box_faces[F];
    const corner c[4] = {box_corner<F>(fixed[F], a0, b0), box_corner<F>(fixed[F], a1, b0),
                         box_corner<F>(fixed[F], a0, b1), box_corner<F>(fixed[F], a1, b1)};
    emit_triangles(target, c[f.tri[0][0]], c[f.tri[0][1]], c[f.tri[0][2]], c[f.tri[1][0]],
                   c[f.tri[1][1]], c[f.tri[1][2]]);
}

// Builds the box; n must already be 1 or more.
template <typename Target>
KOGL_EMITTER void emit_box(Target &target, float width, float height, float depth, int n) {
    const box_grid g = make_box_grid(width, height, depth, n);
    float fixed[6];
    for (int f = 0; f < 6; ++f)
        fixed[f] = box_faces[f].side * g.half[box_faces[f].fixed_axis];
    for (int i = 0; i < n; ++i) {
        const box_index a0 = box_at(g, i), a1 = box_at(g, i + 1);
        box_index b1 = box_at(g, 0);
        for (int j = 0; j < n; ++j) {
            const box_index b0 = b1;
            b1 = box_at(g, j + 1);
            emit_box_cell<0>(target, fixed, a0, a1, b0, b1);
            emit_box_cell<1>(target, fixed, a0, a1, b0, b1);
            emit_box_cell<2>(target, fixed, a0, a1, b0, b1);
            emit_box_cell<3>(target, fixed, a0, a1, b0, b1);
            emit_box_cell<4>(target, fixed, a0, a1, b0, b1);
            emit_box_cell<5>(target, fixed, a0, a1, b0, b1);
        }
    }
}

// ---- sphere ----------------------------------------------------------------

// The sines and cosines of the slice angles are computed once per shape,
// into a table on the stack for up to this many slices (about 24 KB) and on
// the heap for more, for the time the shape is built. Computed again for
// every band, they were a quarter of the 2048 x 2048 sphere's time.
constexpr int sphere_table_slices = 1024;

// Slice l of the sphere: sin and cos of its angle l * dphi, and its u.
struct sphere_slice {
    double sin_phi, cos_phi;
    float u;
};

inline sphere_slice sphere_slice_at(int l, float dphi, float texRepeat, int slices) {
    const double phi = l * double(dphi);
    return {std::sin(phi), std::cos(phi), float(l * double(texRepeat) / slices)};
}

// Ring k of the sphere: its radius, height and v.
struct sphere_ring {
    float radius, height, v;
};

inline sphere_ring sphere_ring_at(int k, float dtheta, float radius, int stacks) {
    const double theta = k * double(dtheta);
    return {float(std::sin(theta) * radius), float(std::cos(theta) * radius),
            float(1.0 - double(k) / stacks)};
}

inline corner sphere_corner(const sphere_ring &r, const sphere_slice &s) {
    return {vec(float(s.sin_phi * r.radius), r.height, float(s.cos_phi * r.radius)), tex(s.u, r.v)};
}

// One band between rings r0 and r1; slice(l) gives slice l.
template <typename Target, typename Slice>
KOGL_EMITTER void emit_sphere_band(Target &target, const sphere_ring &r0, const sphere_ring &r1,
                                   int slices, Slice &&slice) {
    corner c[2][2];  // c[ring offset][slice offset]
    sphere_slice s = slice(0);
    c[0][1] = sphere_corner(r0, s);
    c[1][1] = sphere_corner(r1, s);
    for (int j = 0; j < slices; ++j) {
        c[0][0] = c[0][1];
        c[1][0] = c[1][1];
        s = slice(j + 1);
        c[0][1] = sphere_corner(r0, s);
        c[1][1] = sphere_corner(r1, s);
        emit_cell(target, c);
    }
}

template <typename Target>
void emit_sphere(Target &target, float radius, int stacks, int slices, float texRepeat) {
    if (stacks <= 0 || slices <= 0)
        return;
    const float dtheta = float(double(pi_f) / stacks);
    const float dphi = float(2.0 * double(pi_f) / slices);
    sphere_slice on_stack[sphere_table_slices + 1];
    std::unique_ptr<sphere_slice[]> on_heap;
    sphere_slice *table = on_stack;
    if (slices > sphere_table_slices) {
        on_heap.reset(new sphere_slice[std::size_t(slices) + 1]);
        table = on_heap.get();
    }
    for (int l = 0; l <= slices; ++l)
        table[l] = sphere_slice_at(l, dphi, texRepeat, slices);
    sphere_ring r1 = sphere_ring_at(0, dtheta, radius, stacks);
    for (int i = 0; i < stacks; ++i) {
        const sphere_ring r0 = r1;
        r1 = sphere_ring_at(i + 1, dtheta, radius, stacks);
        emit_sphere_band(target, r0, r1, slices, [&](int l) { return table[l]; });
    }
}

// ---- cylinder --------------------------------------------------------------

template <typename Target>
KOGL_EMITTER void emit_cylinder(Target &target, float height, float baseRadius, float topRadius,
                                int slices, int stacks, float texRepeat) {
    const float dphi = float(2.0 * double(pi_f) / slices);
    const float dh = float(double(height) / stacks);
    const float dr = float(std::fabs(double(baseRadius) - double(topRadius)) / stacks);
    const bool widening = double(baseRadius) - double(topRadius) < 0;
    // Segment edge k: cos and sin of its angle and its u.
    struct edge {
        double cos_phi, sin_phi;
        float u;
    };
    const auto edge_at = [&](int k) {
        const double phi = k * double(dphi);
        return edge{std::cos(phi), std::sin(phi), float(1.0 - k * double(texRepeat) / slices)};
    };
    // Ring l: radius, height and v.
    struct ring {
        float r, y, v;
    };
    const auto ring_at = [&](int l) {
        const double moved = l * double(dr);
        return ring{float(widening ? baseRadius + moved : baseRadius - moved),
                    float(l * double(dh)), float(double(l) / stacks)};
    };
    const auto at = [](const edge &e, const ring &q) {
        return corner{vec(float(e.cos_phi * q.r), q.y, float(e.sin_phi * q.r)), tex(e.u, q.v)};
    };
    edge e1 = slices > 0 ? edge_at(0) : edge{};
    for (int i = 0; i < slices; ++i) {
        const edge e0 = e1;
        e1 = edge_at(i + 1);
        corner c[2][2];  // c[band offset][segment offset]
        ring q = ring_at(0);
        c[1][0] = at(e0, q);
        c[1][1] = at(e1, q);
        for (int j = 0; j < stacks; ++j) {
            c[0][0] = c[1][0];
            c[0][1] = c[1][1];
            q = ring_at(j + 1);
            c[1][0] = at(e0, q);
            c[1][1] = at(e1, q);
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
KOGL_EMITTER void emit_disk(Target &target, float innerRadius, float outerRadius, int slices,
                            int rings) {
    const float dphi = float(2.0 * double(pi_f) / slices);
    // The rim, the larger radius, touches the unit square's edges.
    const double across =
        2 * std::fmax(std::fabs(double(innerRadius)), std::fabs(double(outerRadius)));
    struct edge {
        double cos_phi, sin_phi;
    };
    const auto edge_at = [&](int k) {
        const double phi = k * double(dphi);
        return edge{std::cos(phi), std::sin(phi)};
    };
    const auto at = [&](const edge &e, float r) {
        const double x = e.cos_phi * r;
        const double z = e.sin_phi * r;
        return corner{
            vec(float(x), 0.0f, float(z)),
            across > 0 ? tex(float(0.5 + x / across), float(0.5 - z / across)) : tex(0.5f, 0.5f)};
    };
    edge e1 = slices > 0 ? edge_at(0) : edge{};
    for (int k = 0; k < slices; ++k) {
        const edge e0 = e1;
        e1 = edge_at(k + 1);
        corner c[2][2];  // c[sector offset][ring offset]
        float r[2];
        r[1] = disk_ring_radius(innerRadius, outerRadius, 0, rings);
        c[0][1] = at(e0, r[1]);
        c[1][1] = at(e1, r[1]);
        for (int l = 0; l < rings; ++l) {
            r[0] = r[1];
            c[0][0] = c[0][1];
            c[1][0] = c[1][1];
            r[1] = disk_ring_radius(innerRadius, outerRadius, l + 1, rings);
            c[0][1] = at(e0, r[1]);
            c[1][1] = at(e1, r[1]);
            // The first triangle has two corners on ring l+1, the second two on
            // ring l: on an end ring of radius 0 they would have no area. A ring
            // of radius 0 between the ends (radii of opposite signs) keeps its
            // triangles, as the record count counts them.
            emit_cell(target, c, !(l + 1 == rings && r[1] == 0), !(l == 0 && r[0] == 0));
        }
    }
}

// ---- writing records in place ----------------------------------------------

// The face normal of shape3d::CreateFace: (p2 - p1) Normal (p3 - p1).
inline vec face_normal(const vec &p1, const vec &p2, const vec &p3) {
    vec e1, e2;
    e1.Vector(p1, p2);
    e2.Vector(p1, p3);
    return e1.Normal(e2);
}

// The face normals of two triangles (a1 a2 a3) and (b1 b2 b3), each exactly
// face_normal's. With SSE2 the two are formed side by side, one triangle per
// lane of double pairs: each lane makes the same double operations in the
// same order, rounds to float where the scalar code does, and takes the same
// square root and divisions, so every bit is face_normal's. Square root and
// division are most of a generator's time per record, and a lane pair costs
// about what one of them costs alone.
inline void face_normals(const vec &a1, const vec &a2, const vec &a3, const vec &b1,
                         const vec &b2, const vec &b3, vec &na, vec &nb) {
#if defined(__SSE2__)
    const auto pair = [](float a, float b) { return _mm_set_pd(double(b), double(a)); };
    // A double of each lane rounded to float, held as double again.
    const auto to_float = [](__m128d v) { return _mm_cvtps_pd(_mm_cvtpd_ps(v)); };
    const auto edge = [&](float a0, float b0, float a1, float b1) {
        return to_float(_mm_sub_pd(pair(a1, b1), pair(a0, b0)));
    };
    const __m128d e1x = edge(a1.x, b1.x, a2.x, b2.x), e1y = edge(a1.y, b1.y, a2.y, b2.y),
                  e1z = edge(a1.z, b1.z, a2.z, b2.z);
    const __m128d e2x = edge(a1.x, b1.x, a3.x, b3.x), e2y = edge(a1.y, b1.y, a3.y, b3.y),
                  e2z = edge(a1.z, b1.z, a3.z, b3.z);
    const __m128d wx = to_float(_mm_sub_pd(_mm_mul_pd(e1y, e2z), _mm_mul_pd(e1z, e2y)));
    const __m128d wy = to_float(_mm_sub_pd(_mm_mul_pd(e1z, e2x), _mm_mul_pd(e1x, e2z)));
    const __m128d wz = to_float(_mm_sub_pd(_mm_mul_pd(e1x, e2y), _mm_mul_pd(e1y, e2x)));
    const __m128d squares =
        _mm_add_pd(_mm_add_pd(_mm_mul_pd(wx, wx), _mm_mul_pd(wy, wy)), _mm_mul_pd(wz, wz));
    __m128d m = to_float(_mm_sqrt_pd(squares));
    const __m128d zero = _mm_cmpeq_pd(m, _mm_setzero_pd());
    m = _mm_or_pd(_mm_andnot_pd(zero, m), _mm_and_pd(zero, _mm_set1_pd(1.0)));
    const __m128 nx = _mm_cvtpd_ps(_mm_div_pd(wx, m)), ny = _mm_cvtpd_ps(_mm_div_pd(wy, m)),
                 nz = _mm_cvtpd_ps(_mm_div_pd(wz, m));
    const auto lane1 = [](__m128 v) { return _mm_cvtss_f32(_mm_shuffle_ps(v, v, 1)); };
    na = vec(_mm_cvtss_f32(nx), _mm_cvtss_f32(ny), _mm_cvtss_f32(nz));
    nb = vec(lane1(nx), lane1(ny), lane1(nz));
#else
    na = face_normal(a1, a2, a3);
    nb = face_normal(b1, b2, b3);
#endif
}

// Sets the normal of each of `triangles` triangles written as records from
// first on (three records a triangle, stride bytes apart, each with its
// vertex at byte `vertex` and its normal right after it) to face_normal of
// the triangle's vertices, several triangles at once (face_normals.cpp).
void fill_face_normals(unsigned char *first, std::size_t stride, std::size_t vertex,
                       std::size_t triangles);

// fill_face_normals' kernels by lane count: 2 (SSE2, or one by one where
// there is none), 4 (AVX) and 8 (AVX-512), null where this build or
// processor has no kernel of that width. fill_face_normals uses the widest.
using face_normals_kernel = void (*)(unsigned char *first, std::size_t stride,
                                     std::size_t vertex, std::size_t triangles);
face_normals_kernel face_normals_with(int lanes);

// On x86-64 the generators write each triangle's records first and fill
// their normals afterwards, a batch at a time, in as many double lanes as
// the processor has (chosen when first used: eight with AVX-512, four with
// AVX, else SSE2's two). The 32-bit and browser builds form each pair's
// normals as they write them (face_normals).
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__EMSCRIPTEN__)
#define KOGL_NORMALS_AFTER_RECORDS 1
#else
#define KOGL_NORMALS_AFTER_RECORDS 0
#endif

// The generators' target: builds each triangle's three records in place,
// one after the other, in an array sized once to the exact count (no
// capacity check or size update per record). make(at, p, n, m) builds the
// record for corner p, m with normal n at `at`. finish() completes the
// records written last.
template <typename Record, typename Make>
class record_writer {
public:
#if KOGL_NORMALS_AFTER_RECORDS
    record_writer(Record *first, Make make) : out_(first), make_(std::move(make)) {}

    void CreateFace(const vec &p1, const vec &p2, const vec &p3, const tex &m1, const tex &m2,
                    const tex &m3) {
        unfinished(out_, p1, m1);
        unfinished(out_ + 1, p2, m2);
        unfinished(out_ + 2, p3, m3);
        out_ += 3;
        if (++pending_ == normal_batch)
            fill_normals();
    }

    void finish() {
        if (pending_ > 0)
            fill_normals();
    }
#else
    static constexpr bool takes_pairs = true;

    record_writer(Record *first, Make make) : out_(first), make_(std::move(make)) {}

    void CreateFace(const vec &p1, const vec &p2, const vec &p3, const tex &m1, const tex &m2,
                    const tex &m3) {
        write(p1, p2, p3, m1, m2, m3, face_normal(p1, p2, p3));
    }

    void CreateFaces(const corner &a1, const corner &a2, const corner &a3, const corner &b1,
                     const corner &b2, const corner &b3) {
        vec na, nb;
        face_normals(a1.p, a2.p, a3.p, b1.p, b2.p, b3.p, na, nb);
        write(a1.p, a2.p, a3.p, a1.m, a2.m, a3.m, na);
        write(b1.p, b2.p, b3.p, b1.m, b2.m, b3.m, nb);
    }

    void finish() {}
#endif

    Record *end() const { return out_; }

private:
    void write(const vec &p1, const vec &p2, const vec &p3, const tex &m1, const tex &m2,
               const tex &m3, const vec &n) {
        make_(out_, p1, n, m1);
        make_(out_ + 1, p2, n, m2);
        make_(out_ + 2, p3, n, m3);
        out_ += 3;
    }

#if KOGL_NORMALS_AFTER_RECORDS
    // Triangles a batch: their records (7.5 KiB of one-colour ones) are
    // still in the nearest cache when their normals are filled. With 64
    // the generators took 5-10 % less time than with 32 and 128.
    static constexpr int normal_batch = 64;

    // Builds the record of corner p, m with its normal still to be filled:
    // its vertex, normal and map (32 bytes) written with two 16-byte stores
    // over what make built, which the compiler then leaves out. Written
    // float by float, a record took six stores, and the stores were the
    // generators' limit: the cube's records take 0.52 ns this way before
    // their normals, against 0.70 for the write-only loop's six stores
    // (docs/benchmarks.md).
    void unfinished(Record *at, const vec &p, const tex &m) {
        make_(at, p, vec(), m);
        float *f = &at->vertex.x;
        _mm_storeu_ps(f, _mm_setr_ps(p.x, p.y, p.z, 0.0f));
        _mm_storeu_ps(f + 4, _mm_setr_ps(0.0f, 0.0f, m.u, m.v));
    }

    void fill_normals() {
        Record *first = out_ - 3 * pending_;
        unsigned char *bytes = reinterpret_cast<unsigned char *>(first);
        const auto at = [&](const void *field) {
            return std::size_t(static_cast<const unsigned char *>(field) - bytes);
        };
        // The record's layout: the normal follows the vertex, the map the
        // normal (unfinished writes all three at once).
        const std::size_t vertex = at(&first->vertex);
        if (at(&first->normal) != vertex + sizeof(vec) ||
            at(&first->map) != vertex + 2 * sizeof(vec))
            std::terminate();
        fill_face_normals(bytes, sizeof(Record), vertex, std::size_t(pending_));
        pending_ = 0;
    }

    int pending_ = 0;
#endif
    Record *out_;
    Make make_;
};

// Sizes records to count, runs emit with a writer into it, and checks that
// the emitter wrote every record (the count functions and the emitters
// agree; a shortfall would leave records unbuilt, so it ends the program).
template <typename Record, typename Make, typename Emit>
void write_records(record_array<Record> &records, std::int64_t count, Make &&make, Emit &&emit) {
    Record *first = size_records(records, count);
    if (count == 0)
        return;
    record_writer<Record, std::decay_t<Make>> writer(first, std::forward<Make>(make));
    emit(writer);
    writer.finish();
    if (writer.end() != first + count)
        std::terminate();
}

// ---- whole generators: guard, size once, emit ------------------------------
// Shared by each one-colour generator and its two-colour twin: make builds
// one record of the family (see record_writer). Counts that make no records
// return before any loop runs, however large the other count is.

template <typename Record, typename Make>
void build_box(record_array<Record> &records, Make &&make, float width, float height,
               float depth, int &divisions) {
    if (divisions < 1)
        divisions = 1;
    write_records(records, cube_records(divisions), make,
                  [&](auto &w) { emit_box(w, width, height, depth, divisions); });
}

template <typename Record, typename Make>
void build_sphere(record_array<Record> &records, Make &&make, float radius, int &stacks,
                  int &slices, float texRepeat) {
    guard_counts(stacks, slices);
    write_records(records, sphere_records(stacks, slices), make,
                  [&](auto &w) { emit_sphere(w, radius, stacks, slices, texRepeat); });
}

template <typename Record, typename Make>
void build_cylinder(record_array<Record> &records, Make &&make, float height, float baseRadius,
                    float topRadius, int &slices, int &stacks, float texRepeat) {
    guard_counts(slices, stacks);
    write_records(records, cylinder_records(slices, stacks), make, [&](auto &w) {
        emit_cylinder(w, height, baseRadius, topRadius, slices, stacks, texRepeat);
    });
}

template <typename Record, typename Make>
void build_disk(record_array<Record> &records, Make &&make, float innerRadius, float outerRadius,
                int &slices, int &rings) {
    guard_counts(slices, rings);
    write_records(records, disk_records(innerRadius, outerRadius, slices, rings), make,
                  [&](auto &w) { emit_disk(w, innerRadius, outerRadius, slices, rings); });
}

}  // namespace kogl::detail

#endif  // SHAPESDEMO_GEOMETRY_GENERATORS_H
