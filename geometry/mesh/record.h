// What every part of the mesh files knows of a record: the value types, whether
// it holds a colour, the checks and the small arithmetic the writers share.
#ifndef SHAPESDEMO_MESH_RECORD_H
#define SHAPESDEMO_MESH_RECORD_H

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <type_traits>

#if defined(__SSE2__)
#include <xmmintrin.h>
#endif

#include "mesh.h"

namespace kogl::mesh_parts {

using vec = ko3d::vector3d<float>;
using tex = ko3d::mapping<float>;
using colour = ko3d::color<float>;
using plain_record = ko3d::body<float>;
using colour_record = bodyK<float>;

template <typename Record>
constexpr bool has_colour = std::is_same_v<Record, colour_record>;

[[noreturn]] inline void fail(mesh_error::kind kind, const std::string &what) {
    throw mesh_error(kind, "mesh: " + what);
}

template <typename Record>
bool finite(const Record &r) {
    bool ok = std::isfinite(r.vertex.x) && std::isfinite(r.vertex.y) && std::isfinite(r.vertex.z) &&
              std::isfinite(r.normal.x) && std::isfinite(r.normal.y) && std::isfinite(r.normal.z) &&
              std::isfinite(r.map.u) && std::isfinite(r.map.v);
    if constexpr (has_colour<Record>)
        ok = ok && std::isfinite(r.diffuse.r) && std::isfinite(r.diffuse.g) &&
             std::isfinite(r.diffuse.b) && std::isfinite(r.diffuse.a);
    return ok;
}

inline float plus_zero(float v) { return v + 0.0f; }  // -0 becomes +0, all else stays
inline vec plus_zero(const vec &v) { return vec(plus_zero(v.x), plus_zero(v.y), plus_zero(v.z)); }

// A unit normal as glTF takes it: within a thousandth of length 1. The
// square root is taken only for a squared length near either edge.
inline bool unit_length(const vec &n) {
    const double d = double(n.x) * n.x + double(n.y) * n.y + double(n.z) * n.z;
    if (d > 0.9981 && d < 1.0019)
        return true;
    if (d < 0.998 || d > 1.0021)
        return false;
    return std::fabs(std::sqrt(d) - 1) < 1e-3;
}

// The bounding box of positions.
struct bounds {
    static constexpr float inf = std::numeric_limits<float>::infinity();
    float lo[3] = {inf, inf, inf}, hi[3] = {-inf, -inf, -inf};
    bool any = false;

    void add(const vec &p) {
        lo[0] = std::min(lo[0], p.x);
        lo[1] = std::min(lo[1], p.y);
        lo[2] = std::min(lo[2], p.z);
        hi[0] = std::max(hi[0], p.x);
        hi[1] = std::max(hi[1], p.y);
        hi[2] = std::max(hi[2], p.z);
        any = true;
    }
    // The positions of n records (finite), four lanes at a time where SSE2
    // is there. Which of -0 and +0 a bound of zero keeps is left open: the
    // files take plus_zero of their bounds.
    template <typename Record>
    void add(const Record *r, std::size_t n) {
        if (n == 0)
            return;
#if defined(__SSE2__)
        // The fourth lane (the normal's x, past the vertex) is left out.
        __m128 l = _mm_loadu_ps(&r[0].vertex.x), h = l;
        for (std::size_t k = 1; k < n; ++k) {
            const __m128 p = _mm_loadu_ps(&r[k].vertex.x);
            l = _mm_min_ps(l, p);
            h = _mm_max_ps(h, p);
        }
        float lo4[4], hi4[4];
        _mm_storeu_ps(lo4, l);
        _mm_storeu_ps(hi4, h);
        add(vec(lo4[0], lo4[1], lo4[2]));
        add(vec(hi4[0], hi4[1], hi4[2]));
#else
        for (std::size_t k = 0; k < n; ++k)
            add(r[k].vertex);
#endif
    }
    void add(const bounds &b) {
        if (!b.any)
            return;
        add(vec(b.lo[0], b.lo[1], b.lo[2]));
        add(vec(b.hi[0], b.hi[1], b.hi[2]));
    }
    // The box with each bound of -0 made +0.
    bounds plus_zero() const {
        bounds b = *this;
        for (int a = 0; a < 3; ++a) {
            b.lo[a] = mesh_parts::plus_zero(lo[a]);
            b.hi[a] = mesh_parts::plus_zero(hi[a]);
        }
        return b;
    }
    // The largest extent, 0 for no positions.
    double extent() const {
        double e = 0;
        for (int a = 0; a < 3 && any; ++a)
            e = std::max(e, double(hi[a]) - double(lo[a]));
        return e;
    }
};

}  // namespace kogl::mesh_parts

#endif  // SHAPESDEMO_MESH_RECORD_H
