// The face normals of triangles already written as records (generators.h's
// record_writer, for the box) and of triangles whose corners lie in arrays
// (the triangle sets of the sphere's, the cylinder's and the disk's lines),
// several triangles at once, one triangle a lane. Every lane gives exactly
// face_normal's bits: the same operations in the same order, rounded where
// face_normal rounds, with the same correctly rounded square root, and no
// contraction (the library is built with -ffp-contract=off).
#include "generators.h"

#include <algorithm>
#include <cstring>

#if defined(__x86_64__) && defined(__GNUC__) && !defined(__EMSCRIPTEN__)
#define KOGL_NORMALS_CHOSEN_AT_RUN_TIME 1
#include <immintrin.h>
// GCC 12 takes the undefined pass-through operand inside its own AVX-512
// intrinsics for an uninitialised variable (fixed in GCC 13).
#if defined(__GNUC__) && !defined(__clang__) && __GNUC__ < 13
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#endif

namespace kogl::detail {

namespace {

vec vertex_at(const unsigned char *record, std::size_t vertex) {
    float f[3];
    std::memcpy(f, record + vertex, sizeof f);
    return vec(f[0], f[1], f[2]);
}

void set_normal(unsigned char *record, std::size_t vertex, const vec &n) {
    const float f[3] = {n.x, n.y, n.z};
    std::memcpy(record + vertex + sizeof f, f, sizeof f);
}

// Triangles [from, to) one by one (the scalar code itself), or two at once
// where face_normals pairs them with SSE2.
void fill_pairs(unsigned char *first, std::size_t stride, std::size_t vertex, std::size_t from,
                std::size_t to) {
    const std::size_t triangle = 3 * stride;
    std::size_t t = from;
    for (; t + 2 <= to; t += 2) {
        unsigned char *a = first + t * triangle, *b = a + triangle;
        vec na, nb;
        face_normals(vertex_at(a, vertex), vertex_at(a + stride, vertex),
                     vertex_at(a + 2 * stride, vertex), vertex_at(b, vertex),
                     vertex_at(b + stride, vertex), vertex_at(b + 2 * stride, vertex), na, nb);
        for (int k = 0; k < 3; ++k) {
            set_normal(a + k * stride, vertex, na);
            set_normal(b + k * stride, vertex, nb);
        }
    }
    for (; t < to; ++t) {
        unsigned char *a = first + t * triangle;
        const vec n = face_normal(vertex_at(a, vertex), vertex_at(a + stride, vertex),
                                  vertex_at(a + 2 * stride, vertex));
        for (int k = 0; k < 3; ++k)
            set_normal(a + k * stride, vertex, n);
    }
}

void fill_sse2(unsigned char *first, std::size_t stride, std::size_t vertex,
               std::size_t triangles) {
    fill_pairs(first, stride, vertex, 0, triangles);
}

// Set q of the sets (kind q % kinds of set q / kinds): its corners' arrays
// and its normals' arrays, each moved on to triangle t.
struct one_set {
    const float *x[3], *y[3], *z[3];
    float *nx, *ny, *nz;
};

inline __attribute__((always_inline)) one_set set_at(const triangle_sets &sets, std::size_t q,
                                                     std::size_t t) {
    const std::size_t s = sets.kinds == 2 ? q >> 1 : q;
    const triangle_set &kind = sets.kind[q - s * sets.kinds];
    const std::size_t corners = s * sets.corner_step + t, normals = s * sets.normal_step + t;
    one_set o;
    for (int k = 0; k < 3; ++k) {
        o.x[k] = kind.x[k] + corners;
        o.y[k] = kind.y[k] + corners;
        o.z[k] = kind.z[k] + corners;
    }
    o.nx = kind.nx + normals;
    o.ny = kind.ny + normals;
    o.nz = kind.nz + normals;
    return o;
}

// Triangles [from, count) of every set one by one.
void fill_sets_one_by_one(const triangle_sets &sets, std::size_t from) {
    for (std::size_t q = 0; q < sets.kinds * sets.sets; ++q) {
        const one_set c = set_at(sets, q, 0);
        for (std::size_t t = from; t < sets.count; ++t) {
            const vec n = face_normal(vec(c.x[0][t], c.y[0][t], c.z[0][t]),
                                      vec(c.x[1][t], c.y[1][t], c.z[1][t]),
                                      vec(c.x[2][t], c.y[2][t], c.z[2][t]));
            c.nx[t] = n.x;
            c.ny[t] = n.y;
            c.nz[t] = n.z;
        }
    }
}

void fill_sets_scalar(const triangle_sets &sets) { fill_sets_one_by_one(sets, 0); }

#if defined(KOGL_NORMALS_CHOSEN_AT_RUN_TIME)

// Corner k of four triangles, one triangle a lane: the rows (x y z, the
// normal's x) of their records, transposed into x, y and z.
struct corners4 {
    __m128 x, y, z;
};

__attribute__((target("avx"))) inline corners4 load4(const unsigned char *at,
                                                     std::size_t triangle) {
    __m128 r0 = _mm_loadu_ps(reinterpret_cast<const float *>(at));
    __m128 r1 = _mm_loadu_ps(reinterpret_cast<const float *>(at + triangle));
    __m128 r2 = _mm_loadu_ps(reinterpret_cast<const float *>(at + 2 * triangle));
    __m128 r3 = _mm_loadu_ps(reinterpret_cast<const float *>(at + 3 * triangle));
    _MM_TRANSPOSE4_PS(r0, r1, r2, r3);
    return {r0, r1, r2};
}

// Writes z and the normal (the 16 bytes from the vertex's z on) of corner k
// of four triangles: z is the value read, stored back unchanged.
__attribute__((target("avx"))) inline void store4(unsigned char *at, std::size_t triangle,
                                                  __m128 z, __m128 nx, __m128 ny, __m128 nz) {
    _MM_TRANSPOSE4_PS(z, nx, ny, nz);
    _mm_storeu_ps(reinterpret_cast<float *>(at), z);
    _mm_storeu_ps(reinterpret_cast<float *>(at + triangle), nx);
    _mm_storeu_ps(reinterpret_cast<float *>(at + 2 * triangle), ny);
    _mm_storeu_ps(reinterpret_cast<float *>(at + 3 * triangle), nz);
}

// Both kernels below work through up to this many triangles in three
// passes: the cross products of every group of lanes, then each group's
// square root and divisions, then the stores. One pass per group from load
// to store was a chain of about 150 cycles that the processor did not
// overlap with the next group's (2.9 against 4.4 ns a triangle with eight
// lanes).
constexpr std::size_t pass_triangles = 64;

// Where the scalar code rounds a double made from two floats to float (the
// edges p2 - p1 and p3 - p1, and the normal's w / m), the kernels compute in
// float: for +, -, x, / and the square root, rounding to double (53 bits)
// and then to float (24) gives the float operation's own result, because
// 53 >= 2 * 24 + 2 (double rounding is innocuous then); NaNs come out with
// the same bits either way. The cross product's and the length's sums of
// products stay in double, as in the scalar code. Each float operation
// does the work of two conversions and a double one.

__attribute__((target("avx"))) inline __m256d wide(__m128 v) { return _mm256_cvtps_pd(v); }

// A group's cross products (p2 - p1) x (p3 - p1), each lane's rounded to
// float, and the double sums of their squares; corner k of the lanes is
// (x[k], y[k], z[k]).
struct cross4 {
    __m128 x, y, z;
    __m256d squares;
};

__attribute__((target("avx"))) inline cross4 cross_of(const __m128 (&x)[3], const __m128 (&y)[3],
                                                      const __m128 (&z)[3]) {
    const __m256d e1x = wide(_mm_sub_ps(x[1], x[0])), e1y = wide(_mm_sub_ps(y[1], y[0])),
                  e1z = wide(_mm_sub_ps(z[1], z[0]));
    const __m256d e2x = wide(_mm_sub_ps(x[2], x[0])), e2y = wide(_mm_sub_ps(y[2], y[0])),
                  e2z = wide(_mm_sub_ps(z[2], z[0]));
    cross4 w;
    w.x = _mm256_cvtpd_ps(_mm256_sub_pd(_mm256_mul_pd(e1y, e2z), _mm256_mul_pd(e1z, e2y)));
    w.y = _mm256_cvtpd_ps(_mm256_sub_pd(_mm256_mul_pd(e1z, e2x), _mm256_mul_pd(e1x, e2z)));
    w.z = _mm256_cvtpd_ps(_mm256_sub_pd(_mm256_mul_pd(e1x, e2y), _mm256_mul_pd(e1y, e2x)));
    const __m256d wx = wide(w.x), wy = wide(w.y), wz = wide(w.z);
    w.squares = _mm256_add_pd(_mm256_add_pd(_mm256_mul_pd(wx, wx), _mm256_mul_pd(wy, wy)),
                              _mm256_mul_pd(wz, wz));
    return w;
}

// The lengths of a group's cross products rounded to float, 1 where 0.
__attribute__((target("avx"))) inline __m128 length_of(__m256d squares) {
    const __m128 m = _mm256_cvtpd_ps(_mm256_sqrt_pd(squares));
    return _mm_blendv_ps(m, _mm_set1_ps(1.0f), _mm_cmpeq_ps(m, _mm_setzero_ps()));
}

// Four triangles a group in four double lanes. This kernel and the next
// have the same passes; each is its own function because each is compiled
// for its own instruction set (a template would take one target for both).
__attribute__((target("avx"))) void fill_avx(unsigned char *first, std::size_t stride,
                                             std::size_t vertex, std::size_t triangles) {
    constexpr std::size_t lanes = 4, most = pass_triangles / lanes;
    const std::size_t triangle = 3 * stride;
    __m256d squares[most];
    __m128 z[most][3], wx[most], wy[most], wz[most], nx[most], ny[most], nz[most];
    std::size_t t = 0;
    while (t + lanes <= triangles) {
        const std::size_t groups = std::min((triangles - t) / lanes, most);
        unsigned char *base = first + t * triangle + vertex;
        for (std::size_t g = 0; g < groups; ++g) {
            const unsigned char *at = base + g * lanes * triangle;
            const corners4 c1 = load4(at, triangle), c2 = load4(at + stride, triangle),
                           c3 = load4(at + 2 * stride, triangle);
            const cross4 w = cross_of({c1.x, c2.x, c3.x}, {c1.y, c2.y, c3.y}, {c1.z, c2.z, c3.z});
            wx[g] = w.x;
            wy[g] = w.y;
            wz[g] = w.z;
            squares[g] = w.squares;
            z[g][0] = c1.z;
            z[g][1] = c2.z;
            z[g][2] = c3.z;
        }
        for (std::size_t g = 0; g < groups; ++g) {
            const __m128 m = length_of(squares[g]);
            nx[g] = _mm_div_ps(wx[g], m);
            ny[g] = _mm_div_ps(wy[g], m);
            nz[g] = _mm_div_ps(wz[g], m);
        }
        for (std::size_t g = 0; g < groups; ++g)
            for (std::size_t k = 0; k < 3; ++k)
                store4(base + g * lanes * triangle + k * stride + 8, triangle, z[g][k], nx[g],
                       ny[g], nz[g]);
        t += groups * lanes;
    }
    fill_pairs(first, stride, vertex, t, triangles);
}

#define KOGL_AVX512 __attribute__((target("avx512f,avx512vl")))

KOGL_AVX512 inline __m256 narrow(__m512d v) { return _mm512_cvtpd_ps(v); }
KOGL_AVX512 inline __m512d wide(__m256 v) { return _mm512_cvtps_pd(v); }

struct cross8 {
    __m256 x, y, z;
    __m512d squares;
};

// As cross_of and length_of above, eight lanes.
KOGL_AVX512 inline cross8 cross_of(const __m256 (&x)[3], const __m256 (&y)[3],
                                   const __m256 (&z)[3]) {
    const __m512d e1x = wide(_mm256_sub_ps(x[1], x[0])), e1y = wide(_mm256_sub_ps(y[1], y[0])),
                  e1z = wide(_mm256_sub_ps(z[1], z[0]));
    const __m512d e2x = wide(_mm256_sub_ps(x[2], x[0])), e2y = wide(_mm256_sub_ps(y[2], y[0])),
                  e2z = wide(_mm256_sub_ps(z[2], z[0]));
    cross8 w;
    w.x = narrow(_mm512_sub_pd(_mm512_mul_pd(e1y, e2z), _mm512_mul_pd(e1z, e2y)));
    w.y = narrow(_mm512_sub_pd(_mm512_mul_pd(e1z, e2x), _mm512_mul_pd(e1x, e2z)));
    w.z = narrow(_mm512_sub_pd(_mm512_mul_pd(e1x, e2y), _mm512_mul_pd(e1y, e2x)));
    const __m512d wx = wide(w.x), wy = wide(w.y), wz = wide(w.z);
    w.squares = _mm512_add_pd(_mm512_add_pd(_mm512_mul_pd(wx, wx), _mm512_mul_pd(wy, wy)),
                              _mm512_mul_pd(wz, wz));
    return w;
}

KOGL_AVX512 inline __m256 length_of(__m512d squares) {
    const __m256 m = narrow(_mm512_sqrt_pd(squares));
    return _mm256_mask_blend_ps(_mm256_cmp_ps_mask(m, _mm256_setzero_ps(), _CMP_EQ_OQ), m,
                                _mm256_set1_ps(1.0f));
}

// Corner k of eight triangles, one triangle a lane: the rows (x y z, the
// normal's x) of their records, four to a register, picked apart by two
// two-register permutations a coordinate.
struct corners8 {
    __m256 x, y, z;
};

KOGL_AVX512 inline __m512 rows4(const unsigned char *at, std::size_t triangle) {
    __m512 r = _mm512_castps128_ps512(_mm_loadu_ps(reinterpret_cast<const float *>(at)));
    r = _mm512_insertf32x4(r, _mm_loadu_ps(reinterpret_cast<const float *>(at + triangle)), 1);
    r = _mm512_insertf32x4(r, _mm_loadu_ps(reinterpret_cast<const float *>(at + 2 * triangle)), 2);
    return _mm512_insertf32x4(r, _mm_loadu_ps(reinterpret_cast<const float *>(at + 3 * triangle)),
                              3);
}

KOGL_AVX512 inline corners8 load8(const unsigned char *at, std::size_t triangle) {
    const __m512 lo = rows4(at, triangle), hi = rows4(at + 4 * triangle, triangle);
    const __m512i x = _mm512_setr_epi32(0, 4, 8, 12, 16, 20, 24, 28, 0, 0, 0, 0, 0, 0, 0, 0);
    const __m512i one = _mm512_set1_epi32(1);
    const __m512i y = _mm512_add_epi32(x, one), z = _mm512_add_epi32(y, one);
    return {_mm512_castps512_ps256(_mm512_permutex2var_ps(lo, x, hi)),
            _mm512_castps512_ps256(_mm512_permutex2var_ps(lo, y, hi)),
            _mm512_castps512_ps256(_mm512_permutex2var_ps(lo, z, hi))};
}

// Eight triangles a group in eight double lanes.
KOGL_AVX512 void fill_avx512(unsigned char *first, std::size_t stride, std::size_t vertex,
                             std::size_t triangles) {
    constexpr std::size_t lanes = 8, most = pass_triangles / lanes;
    const std::size_t triangle = 3 * stride;
    __m512d squares[most];
    __m256 wx[most], wy[most], wz[most], nx[most], ny[most], nz[most];
    // Row i of four triangles from `from` on: (any, nx, ny, nz) of triangle
    // from + i, from (nx | ny) and nz.
    const __m512i rows_lo = _mm512_setr_epi32(0, 0, 8, 16, 1, 1, 9, 17, 2, 2, 10, 18, 3, 3, 11, 19);
    const __m512i rows_hi = _mm512_add_epi32(rows_lo, _mm512_set1_epi32(4));
    std::size_t t = 0;
    while (t + lanes <= triangles) {
        const std::size_t groups = std::min((triangles - t) / lanes, most);
        unsigned char *base = first + t * triangle + vertex;
        for (std::size_t g = 0; g < groups; ++g) {
            const unsigned char *at = base + g * lanes * triangle;
            const corners8 c1 = load8(at, triangle), c2 = load8(at + stride, triangle),
                           c3 = load8(at + 2 * stride, triangle);
            const cross8 w = cross_of({c1.x, c2.x, c3.x}, {c1.y, c2.y, c3.y}, {c1.z, c2.z, c3.z});
            wx[g] = w.x;
            wy[g] = w.y;
            wz[g] = w.z;
            squares[g] = w.squares;
        }
        for (std::size_t g = 0; g < groups; ++g) {
            const __m256 m = length_of(squares[g]);
            nx[g] = _mm256_div_ps(wx[g], m);
            ny[g] = _mm256_div_ps(wy[g], m);
            nz[g] = _mm256_div_ps(wz[g], m);
        }
        // Each record's normal, the three floats after its vertex's z: the
        // triangle's row (any, nx, ny, nz) with the record's z read back,
        // stored from the z on (a masked store of the three took as long).
        for (std::size_t g = 0; g < groups; ++g) {
            unsigned char *at = base + g * lanes * triangle + 8;
            const __m512 xy = _mm512_castpd_ps(_mm512_insertf64x4(
                _mm512_castpd256_pd512(_mm256_castps_pd(nx[g])), _mm256_castps_pd(ny[g]), 1));
            const __m512 zs = _mm512_castps256_ps512(nz[g]);
            const __m512 four[2] = {_mm512_permutex2var_ps(xy, rows_lo, zs),
                                    _mm512_permutex2var_ps(xy, rows_hi, zs)};
            for (std::size_t h = 0; h < 2; ++h) {
                const __m128 row[4] = {
                    _mm512_castps512_ps128(four[h]), _mm512_extractf32x4_ps(four[h], 1),
                    _mm512_extractf32x4_ps(four[h], 2), _mm512_extractf32x4_ps(four[h], 3)};
                for (std::size_t i = 0; i < 4; ++i)
                    for (std::size_t k = 0; k < 3; ++k) {
                        float *f =
                            reinterpret_cast<float *>(at + (4 * h + i) * triangle + k * stride);
                        _mm_storeu_ps(f, _mm_blend_ps(row[i], _mm_load_ss(f), 1));
                    }
            }
        }
        t += groups * lanes;
    }
    fill_pairs(first, stride, vertex, t, triangles);
}

// The set kernels: the triangles' corners come from arrays, one a
// coordinate, so each group's lanes are loaded straight from them. The
// groups of all the sets go through the same three passes as above, so
// that the square roots and divisions of different groups overlap.
constexpr std::size_t set_pass_groups = 16;

// Four triangles a group; each set's last triangles (below four) one by one.
__attribute__((target("avx"))) void fill_sets_avx(const triangle_sets &sets) {
    constexpr std::size_t lanes = 4;
    const std::size_t per_set = sets.count / lanes, groups = per_set * sets.kinds * sets.sets;
    __m256d squares[set_pass_groups];
    __m128 wx[set_pass_groups], wy[set_pass_groups], wz[set_pass_groups];
    one_set at[set_pass_groups];
    std::size_t q = 0, in_set = 0;  // the next group: set q's group in_set
    for (std::size_t first = 0; first < groups; first += set_pass_groups) {
        const std::size_t n = std::min(groups - first, set_pass_groups);
        for (std::size_t g = 0; g < n; ++g) {
            const one_set &c = at[g] = set_at(sets, q, in_set * lanes);
            if (++in_set == per_set) {
                in_set = 0;
                ++q;
            }
            __m128 x[3], y[3], z[3];
            for (int k = 0; k < 3; ++k) {
                x[k] = _mm_loadu_ps(c.x[k]);
                y[k] = _mm_loadu_ps(c.y[k]);
                z[k] = _mm_loadu_ps(c.z[k]);
            }
            const cross4 w = cross_of(x, y, z);
            wx[g] = w.x;
            wy[g] = w.y;
            wz[g] = w.z;
            squares[g] = w.squares;
        }
        for (std::size_t g = 0; g < n; ++g) {
            const __m128 m = length_of(squares[g]);
            _mm_storeu_ps(at[g].nx, _mm_div_ps(wx[g], m));
            _mm_storeu_ps(at[g].ny, _mm_div_ps(wy[g], m));
            _mm_storeu_ps(at[g].nz, _mm_div_ps(wz[g], m));
        }
    }
    fill_sets_one_by_one(sets, per_set * lanes);
}

// Eight float lanes of a and eight of b as sixteen, and the upper eight.
KOGL_AVX512 inline __m512 join(__m256 a, __m256 b) {
    return _mm512_castpd_ps(_mm512_insertf64x4(_mm512_castpd256_pd512(_mm256_castps_pd(a)),
                                               _mm256_castps_pd(b), 1));
}

KOGL_AVX512 inline __m256 high(__m512 v) {
    return _mm256_castpd_ps(_mm512_extractf64x4_pd(_mm512_castps_pd(v), 1));
}

// Eight triangles a group, each set's last group masked to its triangles.
KOGL_AVX512 void fill_sets_avx512(const triangle_sets &sets) {
    constexpr std::size_t lanes = 8;
    if (sets.count == 0)
        return;
    const std::size_t per_set = (sets.count + lanes - 1) / lanes,
                      groups = per_set * sets.kinds * sets.sets;
    const std::size_t left = sets.count - (per_set - 1) * lanes;  // in a set's last group
    const __mmask8 last = __mmask8((1u << left) - 1);
    __m512d squares[set_pass_groups];
    __m256 wx[set_pass_groups], wy[set_pass_groups], wz[set_pass_groups];
    one_set at[set_pass_groups];
    __mmask8 mask[set_pass_groups];
    std::size_t q = 0, in_set = 0;  // the next group: set q's group in_set
    for (std::size_t first = 0; first < groups; first += set_pass_groups) {
        const std::size_t n = std::min(groups - first, set_pass_groups);
        for (std::size_t g = 0; g < n; ++g) {
            const one_set &c = at[g] = set_at(sets, q, in_set * lanes);
            const __mmask8 m = mask[g] = in_set + 1 == per_set ? last : __mmask8(0xff);
            if (++in_set == per_set) {
                in_set = 0;
                ++q;
            }
            __m256 x[3], y[3], z[3];
            for (int k = 0; k < 3; ++k) {
                x[k] = _mm256_maskz_loadu_ps(m, c.x[k]);
                y[k] = _mm256_maskz_loadu_ps(m, c.y[k]);
                z[k] = _mm256_maskz_loadu_ps(m, c.z[k]);
            }
            const cross8 w = cross_of(x, y, z);
            wx[g] = w.x;
            wy[g] = w.y;
            wz[g] = w.z;
            squares[g] = w.squares;
        }
        // Two groups' divisions a time, in sixteen float lanes: the
        // divider takes them in about the time of eight.
        std::size_t g = 0;
        for (; g + 2 <= n; g += 2) {
            const __m512 m = join(length_of(squares[g]), length_of(squares[g + 1]));
            const __m512 x = _mm512_div_ps(join(wx[g], wx[g + 1]), m),
                         y = _mm512_div_ps(join(wy[g], wy[g + 1]), m),
                         z = _mm512_div_ps(join(wz[g], wz[g + 1]), m);
            _mm256_mask_storeu_ps(at[g].nx, mask[g], _mm512_castps512_ps256(x));
            _mm256_mask_storeu_ps(at[g].ny, mask[g], _mm512_castps512_ps256(y));
            _mm256_mask_storeu_ps(at[g].nz, mask[g], _mm512_castps512_ps256(z));
            _mm256_mask_storeu_ps(at[g + 1].nx, mask[g + 1], high(x));
            _mm256_mask_storeu_ps(at[g + 1].ny, mask[g + 1], high(y));
            _mm256_mask_storeu_ps(at[g + 1].nz, mask[g + 1], high(z));
        }
        if (g < n) {
            const __m256 m = length_of(squares[g]);
            _mm256_mask_storeu_ps(at[g].nx, mask[g], _mm256_div_ps(wx[g], m));
            _mm256_mask_storeu_ps(at[g].ny, mask[g], _mm256_div_ps(wy[g], m));
            _mm256_mask_storeu_ps(at[g].nz, mask[g], _mm256_div_ps(wz[g], m));
        }
    }
}

#endif

}  // namespace

face_normals_kernel face_normals_with(int lanes) {
    if (lanes == 2)
        return fill_sse2;
#if defined(KOGL_NORMALS_CHOSEN_AT_RUN_TIME)
    __builtin_cpu_init();
    if (lanes == 4 && __builtin_cpu_supports("avx"))
        return fill_avx;
    if (lanes == 8 && __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512vl"))
        return fill_avx512;
#endif
    return nullptr;
}

set_normals_kernel set_normals_with(int lanes) {
    if (lanes == 1)
        return fill_sets_scalar;
#if defined(KOGL_NORMALS_CHOSEN_AT_RUN_TIME)
    __builtin_cpu_init();
    if (lanes == 4 && __builtin_cpu_supports("avx"))
        return fill_sets_avx;
    if (lanes == 8 && __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512vl"))
        return fill_sets_avx512;
#endif
    return nullptr;
}

void fill_set_normals(const triangle_sets &sets) {
    // The widest the processor has, chosen on first use.
    static const set_normals_kernel fill = [] {
        for (int lanes : {8, 4})
            if (set_normals_kernel k = set_normals_with(lanes))
                return k;
        return set_normals_with(1);
    }();
    fill(sets);
}

void fill_face_normals(unsigned char *first, std::size_t stride, std::size_t vertex,
                       std::size_t triangles) {
    // The widest the processor has, chosen on first use.
    static const face_normals_kernel fill = [] {
        for (int lanes : {8, 4})
            if (face_normals_kernel k = face_normals_with(lanes))
                return k;
        return face_normals_with(2);
    }();
    fill(first, stride, vertex, triangles);
}

}  // namespace kogl::detail
