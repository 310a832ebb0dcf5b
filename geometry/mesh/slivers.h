// The triangles an unwelded glTF or STL file leaves out: those whose corners
// the weld would join (the slivers of a sphere's poles and of a cone's tip,
// whose corners differ by float rounding, if at all), and in glTF those
// without a unit normal. Both files say how many triangles follow before the
// first one, so a pass over the source counts the kept ones first (an STL
// going to a regular file patches its count in place instead: stl.cpp).
#ifndef SHAPESDEMO_MESH_SLIVERS_H
#define SHAPESDEMO_MESH_SLIVERS_H

#include <limits>
#include <vector>

#include "source.h"

namespace kogl::mesh_parts {

// The squared distance of a triangle's two closest corners.
template <typename Record>
double closest_corners(const Record *t) {
    const auto d2 = [](const vec &a, const vec &b) {
        const double dx = double(b.x) - a.x, dy = double(b.y) - a.y, dz = double(b.z) - a.z;
        return dx * dx + dy * dy + dz * dz;
    };
    return std::min(std::min(d2(t[0].vertex, t[1].vertex), d2(t[1].vertex, t[2].vertex)),
                    d2(t[0].vertex, t[2].vertex));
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
};

// Which triangles are kept depends on the size of the whole shape, known
// only at the end of a pass, so one pass over the records keeps apart the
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
    };
    constexpr std::size_t max_close = 16384;
    std::vector<close_triangle> close;
    bool overflow = false;
    bounds all, far_box;
    std::int64_t triangles = 0, far = 0;
    double far_least = std::numeric_limits<double>::infinity();
    s.for_each_chunk(
        [&](const Record *r, std::size_t n) {
            for (const Record *t = r; t != r + 3 * n; t += 3) {
                ++triangles;
                for (int c = 0; c < 3; ++c)
                    all.add(t[c].vertex);
                if (unit_normals && !unit_length(t[0].normal))
                    continue;
                const double m = closest_corners(t);
                const double near = 2 * tolerance * all.extent();
                if (m <= near * near) {
                    if (close.size() < max_close)
                        close.push_back({m, {t[0].vertex, t[1].vertex, t[2].vertex}});
                    else
                        overflow = true;
                    continue;
                }
                far_least = std::min(far_least, m);
                ++far;
                for (int c = 0; c < 3; ++c)
                    far_box.add(plus_zero(t[c].vertex));
            }
        },
        false);
    kept_triangles k;
    k.reach = tolerance * all.extent();
    k.triangles = triangles;
    const double r2 = k.reach * k.reach;
    if (!overflow && far_least > r2) {
        k.kept = far;
        k.box = far_box;
        for (const close_triangle &c : close)
            if (c.least > r2) {
                ++k.kept;
                for (const vec &p : c.corners)
                    k.box.add(plus_zero(p));
            }
        return k;
    }
    s.for_each_chunk(
        [&](const Record *r, std::size_t n) {
            for (const Record *t = r; t != r + 3 * n; t += 3)
                if (keeps(t, k.reach, unit_normals)) {
                    ++k.kept;
                    for (int c = 0; c < 3; ++c)
                        k.box.add(plus_zero(t[c].vertex));
                }
        },
        false);
    return k;
}

}  // namespace kogl::mesh_parts

#endif  // SHAPESDEMO_MESH_SLIVERS_H
