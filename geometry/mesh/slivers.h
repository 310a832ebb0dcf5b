// The triangles an unwelded glTF or STL file leaves out: those whose corners
// the weld would join (the slivers of a sphere's poles and of a cone's tip,
// whose corners differ by float rounding, if at all), and in glTF those
// without a unit normal. Both files say how many triangles follow before the
// first one, so a pass over the source counts the kept ones first (an STL
// going to a regular file patches its count in place instead: stl.cpp).
#ifndef SHAPESDEMO_MESH_SLIVERS_H
#define SHAPESDEMO_MESH_SLIVERS_H

#include <algorithm>
#include <limits>
#include <cstddef>
#include <vector>

#include "source.h"

namespace kogl::mesh_parts {

// The squared distance of a triangle's two closest corners.
inline double closest_corners(const vec &a, const vec &b, const vec &c) {
    const auto d2 = [](const vec &p, const vec &q) {
        const double dx = double(q.x) - p.x, dy = double(q.y) - p.y, dz = double(q.z) - p.z;
        return dx * dx + dy * dy + dz * dz;
    };
    return std::min(std::min(d2(a, b), d2(b, c)), d2(a, c));
}
template <typename Record>
double closest_corners(const Record *t) {
    return closest_corners(t[0].vertex, t[1].vertex, t[2].vertex);
}
inline double closest_corners(const outline &t) {
    return closest_corners(t.corner[0], t.corner[1], t.corner[2]);
}

// The box of n outlines' corners.
inline bounds box_of(const outline *t, std::size_t n) {
    bounds b;
    if (n == 0)
        return b;
#if defined(__SSE2__)
    // Each corner's fourth lane (the next corner's x, or the flag) is left out.
    __m128 l = _mm_loadu_ps(&t[0].corner[0].x), h = l;
    for (std::size_t k = 0; k < n; ++k)
        for (int c = 0; c < 3; ++c) {
            const __m128 p = _mm_loadu_ps(&t[k].corner[c].x);
            l = _mm_min_ps(l, p);
            h = _mm_max_ps(h, p);
        }
    float lo4[4], hi4[4];
    _mm_storeu_ps(lo4, l);
    _mm_storeu_ps(hi4, h);
    b.add(vec(lo4[0], lo4[1], lo4[2]));
    b.add(vec(hi4[0], hi4[1], hi4[2]));
#else
    for (std::size_t k = 0; k < n; ++k)
        for (const vec &p : t[k].corner)
            b.add(p);
#endif
    return b;
}

// A triangle kept: no two corners within `reach` of each other and, when
// asked, a unit normal. A distance, not an area, tells the slivers from the
// real thin triangles next to the poles of a finely divided sphere, which
// are smaller than the slivers.
template <typename Record>
bool keeps(const Record *t, double reach, bool unit_normals) {
    return (!unit_normals || unit_length(t[0].normal)) && closest_corners(t) > reach * reach;
}

// What a file's header needs before its data: the triangles kept, their
// bounds, and the reach (the weld tolerance times the whole shape's size).
struct kept_triangles {
    double reach = 0;
    std::int64_t triangles = 0, kept = 0;
    bounds box;
    // The triangles left out by their number in the source (from 0, in
    // order), when they were few enough to hold: the writing pass then
    // leaves them out without judging every triangle again.
    bool dropped_known = false;
    std::vector<std::int64_t> dropped;

    // Calls write(t) for every triangle of the chunk kept, `first` the
    // number of the chunk's first triangle in the source; the chunks of one
    // pass in order. Judging each triangle again took 25 of 316 ms of the
    // 2048 x 2048 sphere's GLB (to /dev/null, on one core).
    template <typename Record, typename Write>
    void each_kept(const Record *r, std::size_t n, std::int64_t first, bool unit_normals,
                   Write &&write) {
        if (!dropped_known) {
            for (const Record *t = r; t != r + 3 * n; t += 3)
                if (keeps(t, reach, unit_normals))
                    write(t);
            return;
        }
        std::int64_t skip = next_ < dropped.size() ? dropped[next_] - first : -1;
        for (std::size_t t = 0; t < n; ++t) {
            if (std::int64_t(t) == skip) {
                ++next_;
                skip = next_ < dropped.size() ? dropped[next_] - first : -1;
                continue;
            }
            write(r + 3 * t);
        }
    }

private:
    std::size_t next_ = 0;
};

// Which triangles are kept depends on the size of the whole shape, known
// only at the end of a pass, so one pass over the outlines keeps apart the
// triangles whose corners come close for the size seen so far (a few: the
// slivers at poles and tips) and sums up the others; at the end the few are
// judged against the whole size. When a triangle summed up turns out to lie
// within the final distance (the size grew a long way after it), or the few
// are too many to hold, a second pass judges every triangle.
template <typename Record>
kept_triangles count_kept(const source<Record> &s, double tolerance, bool unit_normals) {
    struct close_triangle {
        double least;
        vec corners[3];
        std::int64_t number;
    };
    constexpr std::size_t max_close = 16384;
    std::vector<close_triangle> close;
    std::vector<std::int64_t> not_unit;  // the triangles without a unit normal, while few
    bool overflow = false, not_unit_overflow = false;
    bounds all, far_box;
    std::int64_t triangles = 0, far = 0;
    double far_least = std::numeric_limits<double>::infinity();
    s.for_each_outline([&](const outline *r, std::size_t n) {
        // The chunk's box first: the distance a triangle is judged by then
        // comes from the box of the shape up to the chunk's end (no larger
        // than the final one), and where every triangle of the chunk is far,
        // the chunk's box is theirs.
        const bounds chunk = box_of(r, n);
        all.add(chunk);
        triangles += std::int64_t(n);
        const double near = 2 * tolerance * all.extent();
        const auto is_far = [&](const outline &t, double m) {
            return (!unit_normals || t.unit_normal) && m > near * near;
        };
        std::size_t far_here = 0;
        for (const outline *t = r; t != r + n; ++t) {
            const double m = closest_corners(*t);
            const std::int64_t number = triangles - std::int64_t(n) + (t - r);
            if (is_far(*t, m)) {
                far_least = std::min(far_least, m);
                ++far_here;
            } else if (!unit_normals || t->unit_normal) {
                if (close.size() < max_close)
                    close.push_back({m, {t->corner[0], t->corner[1], t->corner[2]}, number});
                else
                    overflow = true;
            } else if (not_unit.size() < max_close) {
                not_unit.push_back(number);
            } else {
                not_unit_overflow = true;
            }
        }
        far += std::int64_t(far_here);
        if (far_here == n) {
            far_box.add(chunk.plus_zero());
            return;
        }
        for (const outline *t = r; t != r + n && far_here != 0; ++t)
            if (is_far(*t, closest_corners(*t)))
                for (const vec &p : t->corner)
                    far_box.add(plus_zero(p));
    });
    kept_triangles k;
    k.reach = tolerance * all.extent();
    k.triangles = triangles;
    const double r2 = k.reach * k.reach;
    if (!overflow && far_least > r2) {
        k.kept = far;
        k.box = far_box;
        k.dropped = std::move(not_unit);
        for (const close_triangle &c : close)
            if (c.least > r2) {
                ++k.kept;
                for (const vec &p : c.corners)
                    k.box.add(plus_zero(p));
            } else {
                k.dropped.push_back(c.number);
            }
        std::sort(k.dropped.begin(), k.dropped.end());
        k.dropped_known = !not_unit_overflow;
        return k;
    }
    s.for_each_outline([&](const outline *r, std::size_t n) {
        for (const outline *t = r; t != r + n; ++t)
            if ((!unit_normals || t->unit_normal) && closest_corners(*t) > k.reach * k.reach) {
                ++k.kept;
                for (const vec &p : t->corner)
                    k.box.add(plus_zero(p));
            }
    });
    return k;
}

}  // namespace kogl::mesh_parts

#endif  // SHAPESDEMO_MESH_SLIVERS_H
