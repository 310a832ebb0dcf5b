// Shared generator code of both shape families: record counts, count guards,
// the material set-up and the emitters that compute each corner once and hand every triangle to
// the target's CreateFace. shape3d and shape3dK use the same emitters, so a
// two-colour shape has the geometry of its one-colour twin by construction.
// Internal to the library: not part of its interface.
#ifndef SHAPESDEMO_GEOMETRY_GENERATORS_H
#define SHAPESDEMO_GEOMETRY_GENERATORS_H

#include <algorithm>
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

// On x86-64 the box's records are written first and their normals filled
// afterwards, a batch at a time, and the sphere, the cylinder and the disk
// form the normals of each run of cells from its two lines of corners before
// they write its records (triangle sets, below); both in as many double lanes
// as the processor has (chosen when first used: eight with AVX-512, four with
// AVX, else two with SSE2 for the box and one by one for the others). The
// 32-bit and browser builds form each pair's normals as they write them
// (face_normals).
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__EMSCRIPTEN__)
#define KOGL_NORMALS_AFTER_RECORDS 1
#else
#define KOGL_NORMALS_AFTER_RECORDS 0
#endif

// Sets of triangles whose corners lie in arrays, one a coordinate. In set s
// of kind i, corner k (0, 1, 2) of triangle t is (x[k][t], y[k][t],
// z[k][t]) of kind[i] moved on by s * corner_step, and its face normal goes
// to (nx[t], ny[t], nz[t]) of kind[i] moved on by s * normal_step (floats).
// A grid of lines makes two kinds, the two triangles of each cell, and one
// set of each kind for each run of cells between two lines.
struct triangle_set {
    const float *x[3], *y[3], *z[3];
    float *nx, *ny, *nz;
};

struct triangle_sets {
    triangle_set kind[2];
    std::size_t kinds, sets, count;  // kinds: 1 or 2; count: triangles a set
    std::size_t corner_step, normal_step;
};

// Sets the normal of every triangle of the sets to face_normal of its
// corners, several triangles at once (face_normals.cpp).
void fill_set_normals(const triangle_sets &sets);

// fill_set_normals' kernels by lane count: 1 (one by one), 4 (AVX) and 8
// (AVX-512), null where this build or processor has no kernel of that width.
using set_normals_kernel = void (*)(const triangle_sets &sets);
set_normals_kernel set_normals_with(int lanes);

#if KOGL_NORMALS_AFTER_RECORDS
// A corner as the 32 bytes of its record after the vtable pointer, its
// normal 0: (x, y, z, 0) and (0, 0, u, v). A triangle's normal goes in as
// (0, 0, 0, nx) and (ny, nz, 0, 0), or'ed in.
struct corner_rows {
    __m128 a, b;
};

// A triangle's normal as the rows its corners' rows are or'ed with.
inline corner_rows normal_rows(float nx, float ny, float nz) {
    return {_mm_setr_ps(0.0f, 0.0f, 0.0f, nx), _mm_setr_ps(ny, nz, 0.0f, 0.0f)};
}

// Corner c with normal n as the 32 bytes from f on: a record's vertex, its
// normal and its map.
inline void store_rows(float *f, const corner_rows &c, const corner_rows &n) {
    _mm_storeu_ps(f, _mm_or_ps(c.a, n.a));
    _mm_storeu_ps(f + 4, _mm_or_ps(c.b, n.b));
}
#endif

// A target that takes a triangle as its corners' rows and its normal
// (CreateFaceRows) gets the sphere's, the cylinder's and the disk's that
// way; any other gets their corners (CreateFace).
template <typename Target, typename = void>
struct takes_rows : std::false_type {};
template <typename Target>
struct takes_rows<Target, std::void_t<decltype(Target::takes_rows)>> : std::true_type {};

// Every corner below is computed once per grid index and carried to the next
// cell that shares it, with the same arithmetic, so each stored float is the
// one the formula of its corner gives.

// ---- lines of corners ------------------------------------------------------
// The sphere, the cylinder and the disk are grids whose cells each lie
// between two neighbouring lines of corners: two rings of the sphere, two
// columns of the cylinder or the disk. Each line is computed once, into a
// block of one array a coordinate (each line's loop is a plain loop over
// arrays, which the compiler vectorises), and serves the cells on both its
// sides. A block holds as many lines as fit, so that the normals of all the
// cells between them are formed together (a few cells' square roots and
// divisions alone wait on each other). A line of more than line_cells
// cells is done in pieces of line_cells, each piece computing both of its
// lines, so that the block stays this size on the stack at any count (the
// mesh command streams shapes of any size in a small memory).
constexpr int line_cells = 256;
constexpr int block_corners = 2 * (line_cells + 1);

struct corner_block {
    float x[block_corners], y[block_corners], z[block_corners];
    float u[block_corners], v[block_corners];
#if KOGL_NORMALS_AFTER_RECORDS
    corner_rows rows[block_corners];

    // rows[from, from + count) from the coordinates, four corners at a time.
    void make_rows(int from, int count) {
        const __m128 zero = _mm_setzero_ps();
        int k = from;
        const int end = from + count;
        for (; k + 4 <= end; k += 4) {
            __m128 a0 = _mm_loadu_ps(x + k), a1 = _mm_loadu_ps(y + k), a2 = _mm_loadu_ps(z + k),
                   a3 = zero;
            _MM_TRANSPOSE4_PS(a0, a1, a2, a3);
            __m128 b0 = zero, b1 = zero, b2 = _mm_loadu_ps(u + k), b3 = _mm_loadu_ps(v + k);
            _MM_TRANSPOSE4_PS(b0, b1, b2, b3);
            rows[k] = {a0, b0};
            rows[k + 1] = {a1, b1};
            rows[k + 2] = {a2, b2};
            rows[k + 3] = {a3, b3};
        }
        for (; k < end; ++k)
            rows[k] = {_mm_setr_ps(x[k], y[k], z[k], 0.0f), _mm_setr_ps(0.0f, 0.0f, u[k], v[k])};
    }
#endif

    corner at(int k) const { return {vec(x[k], y[k], z[k]), tex(u[k], v[k])}; }
};

// Where a line's corners go: corner k to x[k], y[k], ...
struct line_out {
    float *x, *y, *z, *u, *v;
};

// The cells of [0, count) in pieces of at most line_cells: piece(from, cells).
template <typename Piece>
void in_pieces(int count, Piece &&piece) {
    for (int from = 0; from < count; from += line_cells)
        piece(from, count - from < line_cells ? count - from : line_cells);
}

// The cells of `bands` runs of `cells` cells, run b between lines b and b + 1
// of the block (line j from corner j * stride on), as two triangles each,
// c00 c11 c01 then c00 c10 c11 (emit_cell), where corner c[p][q] of cell k
// of run b is corner k + q of line b + p, or, Across, corner k + p of line
// b + q. keep(k, first, second) says which of cell k's triangles are made.
template <bool Across, typename Target, typename Keep>
void emit_runs(Target &target, corner_block &block, int stride, int bands, int cells,
               Keep &keep) {
#if KOGL_NORMALS_AFTER_RECORDS
    if constexpr (takes_rows<Target>::value) {
        // Corner (p, q) of cell k of run b: its index in the block.
        const auto index = [stride](int b, int k, int p, int q) {
            return (b + (Across ? q : p)) * stride + k + (Across ? p : q);
        };
        // The normals of every cell's two triangles, then the records.
        float n[2][3][block_corners];
        triangle_sets sets{};
        constexpr int tri[2][3][2] = {{{0, 0}, {1, 1}, {0, 1}}, {{0, 0}, {1, 0}, {1, 1}}};
        for (int i = 0; i < 2; ++i) {
            triangle_set &s = sets.kind[i];
            for (int k = 0; k < 3; ++k) {
                const int at = index(0, 0, tri[i][k][0], tri[i][k][1]);
                s.x[k] = block.x + at;
                s.y[k] = block.y + at;
                s.z[k] = block.z + at;
            }
            s.nx = n[i][0];
            s.ny = n[i][1];
            s.nz = n[i][2];
        }
        sets.kinds = 2;
        // One set a run, or, where that fills the kernels' groups of eight
        // better, one set of all the runs' triangles end to end: the block's
        // lines lie end to end, so that triangle cells of each run is one
        // whose normal nobody takes (it reaches over to the next line).
        const int per_run = (cells + 7) / 8, end_to_end = (bands * stride - 1 + 7) / 8;
        const int normal_step = end_to_end < bands * per_run ? stride : cells;
        sets.sets = normal_step == stride ? 1 : std::size_t(bands);
        sets.count = std::size_t(normal_step == stride ? bands * stride - 1 : cells);
        sets.corner_step = std::size_t(stride);
        sets.normal_step = std::size_t(normal_step);
        fill_set_normals(sets);
        // The records are written through a copy of the target, which lives
        // in registers: the target itself, which the 16-byte stores might
        // alias for all the compiler knows, would be reloaded and stored
        // back around every record.
        Target out = target;
        const corner_rows *rows = block.rows;
        for (int b = 0; b < bands; ++b)
            for (int k = 0; k < cells; ++k) {
                bool first = true, second = true;
                keep(k, first, second);
                const int t = b * normal_step + k;
                if (first)
                    out.CreateFaceRows(rows[index(b, k, 0, 0)], rows[index(b, k, 1, 1)],
                                          rows[index(b, k, 0, 1)], n[0][0][t], n[0][1][t],
                                          n[0][2][t]);
                if (second)
                    out.CreateFaceRows(rows[index(b, k, 0, 0)], rows[index(b, k, 1, 0)],
                                          rows[index(b, k, 1, 1)], n[1][0][t], n[1][1][t],
                                          n[1][2][t]);
            }
        target = out;
    } else
#endif
    {
        // A target that takes corners (CreateFace) only.
        for (int b = 0; b < bands; ++b) {
            // Each line's corners k and k + 1, corner k + 1 carried to the next cell.
            corner at[2][2] = {{block.at(b * stride), {}}, {block.at((b + 1) * stride), {}}};
            for (int k = 0; k < cells; ++k) {
                for (int p = 0; p < 2; ++p)
                    at[p][1] = block.at((b + p) * stride + k + 1);
                const corner c[2][2] = {{at[0][0], Across ? at[1][0] : at[0][1]},
                                        {Across ? at[0][1] : at[1][0], at[1][1]}};
                bool first = true, second = true;
                keep(k, first, second);
                emit_cell(target, c, first, second);
                for (int p = 0; p < 2; ++p)
                    at[p][0] = at[p][1];
            }
        }
    }
}

// A grid of `bands` runs of `cells` cells between lines 0 to bands (see
// emit_runs). prepare(from, count) readies what the corners from..from +
// count - 1 of every line share (the rings of the cylinder and the disk),
// fill(j, out, from, count) computes those corners of line j into out, and
// keep(k, first, second) says which triangles of cell from + k are made.
template <bool Across, typename Target, typename Prepare, typename Fill, typename Keep>
KOGL_EMITTER void emit_grid(Target &target, int bands, int cells, Prepare &&prepare, Fill &&fill,
                            Keep &&keep) {
    corner_block block;
    const auto line = [&](int j, int slot, int stride, int from) {
        const int at = slot * stride;
        fill(j, line_out{block.x + at, block.y + at, block.z + at, block.u + at, block.v + at},
             from, stride);
#if KOGL_NORMALS_AFTER_RECORDS
        if constexpr (takes_rows<Target>::value)
            block.make_rows(at, stride);
#endif
    };
    if (cells > line_cells) {
        for (int b = 0; b < bands; ++b)
            in_pieces(cells, [&](int from, int n) {
                prepare(from, n + 1);
                line(b, 0, n + 1, from);
                line(b + 1, 1, n + 1, from);
                emit_runs<Across>(target, block, n + 1, 1, n, keep);
            });
        return;
    }
    const int stride = cells + 1, most = block_corners / stride - 1;
    prepare(0, stride);
    line(0, 0, stride, 0);
    for (int b = 0; b < bands;) {
        const int runs = bands - b < most ? bands - b : most;
        for (int j = 1; j <= runs; ++j)
            line(b + j, j, stride, 0);
        emit_runs<Across>(target, block, stride, runs, cells, keep);
        b += runs;
        if (b == bands)
            break;
        // The block's last line is the next block's first.
        const int last = runs * stride;
        std::copy(block.x + last, block.x + last + stride, block.x);
        std::copy(block.y + last, block.y + last + stride, block.y);
        std::copy(block.z + last, block.z + last + stride, block.z);
        std::copy(block.u + last, block.u + last + stride, block.u);
        std::copy(block.v + last, block.v + last + stride, block.v);
#if KOGL_NORMALS_AFTER_RECORDS
        if constexpr (takes_rows<Target>::value)
            std::copy(block.rows + last, block.rows + last + stride, block.rows);
#endif
    }
}

inline void keep_both(int, bool &, bool &) {}
inline void nothing_shared(int, int) {}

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

// Slices 0 to `slices` of the sphere: sin and cos of slice l's angle
// l * dphi, and its u (a float, held as a double), one array each.
class sphere_slices {
public:
    sphere_slices(float dphi, float texRepeat, int slices) {
        double *all = on_stack_;
        const std::size_t count = std::size_t(slices) + 1;
        if (slices > sphere_table_slices) {
            on_heap_.reset(new double[3 * count]);
            all = on_heap_.get();
        }
        sin_phi = all;
        cos_phi = all + count;
        u = all + 2 * count;
        for (int l = 0; l <= slices; ++l) {
            const double phi = l * double(dphi);
            sin_phi[l] = std::sin(phi);
            cos_phi[l] = std::cos(phi);
            u[l] = float(l * double(texRepeat) / slices);
        }
    }

    double *sin_phi, *cos_phi, *u;

private:
    double on_stack_[3 * (sphere_table_slices + 1)];
    std::unique_ptr<double[]> on_heap_;
};

// Ring k of the sphere: its radius, height and v.
struct sphere_ring {
    float radius, height, v;
};

// Ring k from the sine and cosine of its angle k * dtheta.
inline sphere_ring sphere_ring_of(double sin_theta, double cos_theta, int k, float radius,
                                  int stacks) {
    return {float(sin_theta * radius), float(cos_theta * radius), float(1.0 - double(k) / stacks)};
}

inline sphere_ring sphere_ring_at(int k, float dtheta, float radius, int stacks) {
    const double theta = k * double(dtheta);
    return sphere_ring_of(std::sin(theta), std::cos(theta), k, radius, stacks);
}

template <typename Target>
void emit_sphere(Target &target, float radius, int stacks, int slices, float texRepeat) {
    if (stacks <= 0 || slices <= 0)
        return;
    const float dtheta = float(double(pi_f) / stacks);
    const float dphi = float(2.0 * double(pi_f) / slices);
    const sphere_slices table(dphi, texRepeat, slices);
    // Line k: ring k's corners on slices from..from + count - 1.
    // Where dphi is exactly twice dtheta (as when the counts are equal),
    // slice l's angle l * dphi is ring 2l's angle 2l * dtheta, to the bit
    // (doubling commutes with rounding), and the ring takes the slice's sine
    // and cosine: at 8 x 8 the sines and cosines were a third of the time.
    const bool ring_on_slice = double(dphi) == 2.0 * double(dtheta);
    const auto ring = [&](int k, const line_out &out, int from, int count) {
        const sphere_ring r = ring_on_slice && k % 2 == 0 && k / 2 <= slices
                                  ? sphere_ring_of(table.sin_phi[k / 2], table.cos_phi[k / 2], k,
                                                   radius, stacks)
                                  : sphere_ring_at(k, dtheta, radius, stacks);
        const double *sin_phi = table.sin_phi + from, *cos_phi = table.cos_phi + from,
                     *u = table.u + from;
        for (int l = 0; l < count; ++l) {
            out.x[l] = float(sin_phi[l] * r.radius);
            out.y[l] = r.height;
            out.z[l] = float(cos_phi[l] * r.radius);
            out.u[l] = float(u[l]);
            out.v[l] = r.v;
        }
    };
    // c[ring offset][slice offset]
    emit_grid<false>(target, stacks, slices, nothing_shared, ring, keep_both);
}

// ---- cylinder --------------------------------------------------------------

// Segment edge k of the cylinder or the disk: cos and sin of its angle k * dphi.
struct segment_edge {
    double cos_phi, sin_phi;
};

inline segment_edge segment_edge_at(int k, float dphi) {
    const double phi = k * double(dphi);
    return {std::cos(phi), std::sin(phi)};
}

// Segment edges 0 to slices, asked for in order (a line of more than
// line_cells cells asks for edges k and k + 1 once a piece): they are
// computed 64 at a time, so that the sines and cosines run back to back,
// apart from the lines' loops. The disk at 8 x 8 took 0.60 us a shape
// instead of 0.64 (one core, shapesdemo_generation_parts); the cylinder,
// whose lines are cheaper, gained nothing, and computes each edge with its
// line.
class segment_edges {
public:
    segment_edges(float dphi, int slices) : dphi_(dphi), slices_(slices) {}

    const segment_edge &operator[](int k) {
        if (k < from_ || k >= from_ + table_size) {
            from_ = k;
            const int count = slices_ - k + 1 < table_size ? slices_ - k + 1 : table_size;
            for (int i = 0; i < count; ++i)
                table_[i] = segment_edge_at(k + i, dphi_);
        }
        return table_[k - from_];
    }

private:
    static constexpr int table_size = 64;
    float dphi_;
    int slices_;
    int from_ = -table_size;
    segment_edge table_[table_size];
};

// Rings `from` on of the cylinder, each ring's radius, height and v.
struct cylinder_rings {
    float r[line_cells + 1], y[line_cells + 1], v[line_cells + 1];
};

template <typename Target>
void emit_cylinder(Target &target, float height, float baseRadius, float topRadius, int slices,
                   int stacks, float texRepeat) {
    if (slices <= 0 || stacks <= 0)
        return;
    const float dphi = float(2.0 * double(pi_f) / slices);
    const float dh = float(double(height) / stacks);
    const float dr = float(std::fabs(double(baseRadius) - double(topRadius)) / stacks);
    const bool widening = double(baseRadius) - double(topRadius) < 0;
    cylinder_rings rings;
    const auto ring_values = [&](int from, int count) {
        for (int k = 0; k < count; ++k) {
            const int l = from + k;
            const double moved = l * double(dr);
            rings.r[k] = float(widening ? baseRadius + moved : baseRadius - moved);
            rings.y[k] = float(l * double(dh));
            rings.v[k] = float(double(l) / stacks);
        }
    };
    // Line k: the corners of segment edge k on the rings in `rings`.
    const auto column = [&](int k, const line_out &out, int, int count) {
        const segment_edge e = segment_edge_at(k, dphi);
        const float u = float(1.0 - k * double(texRepeat) / slices);
        for (int j = 0; j < count; ++j) {
            out.x[j] = float(e.cos_phi * rings.r[j]);
            out.y[j] = rings.y[j];
            out.z[j] = float(e.sin_phi * rings.r[j]);
            out.u[j] = u;
            out.v[j] = rings.v[j];
        }
    };
    // c[band offset][segment offset]
    emit_grid<true>(target, slices, stacks, ring_values, column, keep_both);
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
    if (slices <= 0 || rings <= 0)
        return;
    const float dphi = float(2.0 * double(pi_f) / slices);
    // The rim, the larger radius, touches the unit square's edges.
    const double across =
        2 * std::fmax(std::fabs(double(innerRadius)), std::fabs(double(outerRadius)));
    float radius[line_cells + 1];
    // The cells of the piece whose first and whose second triangle are
    // left out (see keep), or -1.
    int drop_first = -1, drop_second = -1;
    const auto radii = [&](int from, int count) {
        for (int k = 0; k < count; ++k)
            radius[k] = disk_ring_radius(innerRadius, outerRadius, from + k, rings);
        drop_first = outerRadius == 0 ? rings - 1 - from : -1;
        drop_second = innerRadius == 0 && from == 0 ? 0 : -1;
    };
    // Line k: the corners of segment edge k on the rings in `radius`.
    segment_edges edges(dphi, slices);
    const auto column = [&](int k, const line_out &out, int, int count) {
        const segment_edge e = edges[k];
        for (int j = 0; j < count; ++j) {
            const double x = e.cos_phi * radius[j];
            const double z = e.sin_phi * radius[j];
            out.x[j] = float(x);
            out.y[j] = 0.0f;
            out.z[j] = float(z);
            out.u[j] = across > 0 ? float(0.5 + x / across) : 0.5f;
            out.v[j] = across > 0 ? float(0.5 - z / across) : 0.5f;
        }
    };
    // The first triangle of a cell has two corners on ring l+1, the second
    // two on ring l: on an end ring of radius 0 they would have no area. A
    // ring of radius 0 between the ends (radii of opposite signs) keeps its
    // triangles, as the record count counts them. The two cells are found
    // once a piece: testing the radii cell by cell took 3 % of the disk's
    // time at 8 x 8.
    const auto keep = [&](int k, bool &first, bool &second) {
        first = k != drop_first;
        second = k != drop_second;
    };
    // c[sector offset][ring offset]
    emit_grid<false>(target, slices, rings, radii, column, keep);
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

    // A triangle whose normal the emitter formed: its records written whole,
    // each as two 16-byte stores after the vtable pointer.
    static constexpr bool takes_rows = true;

    void CreateFaceRows(const corner_rows &c1, const corner_rows &c2, const corner_rows &c3,
                        float nx, float ny, float nz) {
        const corner_rows n = normal_rows(nx, ny, nz);
        whole(out_, c1, n);
        whole(out_ + 1, c2, n);
        whole(out_ + 2, c3, n);
        out_ += 3;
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

    void whole(Record *at, const corner_rows &c, const corner_rows &n) {
        make_(at, vec(), vec(), tex());
        store_rows(&at->vertex.x, c, n);
    }

    void fill_normals() {
        Record *first = out_ - 3 * pending_;
        unsigned char *bytes = reinterpret_cast<unsigned char *>(first);
        // The record's layout, read from a record already built: the normal
        // follows the vertex, the map the normal (the records are written as
        // rows of all three).
        const auto at = [&](const void *field) {
            return std::size_t(static_cast<const unsigned char *>(field) - bytes);
        };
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
