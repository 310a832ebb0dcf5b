// Creased normals of a welded mesh: a corner's normal is the area-weighted
// mean of the triangles at its position whose faces turn from its own by no
// more than the crease angle, so a face meets a sharper edge with its own
// normal and a smooth surface stays smooth. Corners of one vertex whose
// normals differ become vertices of their own: a cube's 8 corners become 24
// with flat faces, a capped cylinder's rims split between side and cap, a
// sphere keeps one vertex a position. A mesh welded with its texture
// coordinates is already split along the UV seams (one vertex a position
// and texture coordinate), so that a welded file is closed by position and
// textured correctly; each new vertex keeps its old one's. The mean is
// summed in triangle order, as smooth_normals() sums it, so a vertex within
// the angle of all its triangles gets the very bits of its smooth normal.
#include <cmath>

#include "indexed_mesh.h"

namespace kogl::mesh_parts {

creased_mesh crease(indexed_mesh &&m, double degrees) {
    const std::size_t triangles = m.triangles();
    std::uint32_t places = 0;
    for (const std::uint32_t p : m.place)
        places = std::max(places, p + 1);
    const double least = std::cos(degrees * 3.14159265358979323846 / 180);
    creased_mesh out;
    indexed_mesh &c = out.mesh;
    c.dropped = m.dropped;
    c.face_normals = std::move(m.face_normals);
    c.index = std::move(m.index);
    // Each corner's new vertex number takes the place of its old one, corner
    // by corner, so that corner j's position is that of new vertex
    // c.index[j] when j is before the corner at work, else of old vertex
    // c.index[j] (the same floats); until a vertex splits (below) the two
    // are one.
    std::size_t done = 0;
    bool split = false;  // whether a vertex has split yet (below)
    const auto position = [&](std::size_t j) -> const vec & {
        return j < done && split ? c.positions[c.index[j]] : m.positions[c.index[j]];
    };
    // A triangle's cross product (twice its area along its normal) and the
    // unit normal it gives, made where they are needed rather than held for
    // every triangle (48 bytes a triangle, more than the rest of the weld).
    const auto face = [&](std::size_t t, double *w, double *u) {
        const vec &a = position(3 * t), &b = position(3 * t + 1), &d = position(3 * t + 2);
        const double e[3] = {double(b.x) - a.x, double(b.y) - a.y, double(b.z) - a.z};
        const double f[3] = {double(d.x) - a.x, double(d.y) - a.y, double(d.z) - a.z};
        w[0] = e[1] * f[2] - e[2] * f[1];
        w[1] = e[2] * f[0] - e[0] * f[2];
        w[2] = e[0] * f[1] - e[1] * f[0];
        const double l = std::sqrt(w[0] * w[0] + w[1] * w[1] + w[2] * w[2]);
        for (int q = 0; q < 3; ++q)
            u[q] = l > 0 ? w[q] / l : 0;
    };
    constexpr std::uint32_t none = 0xffffffffu;
    // The faces made last, by triangle number modulo the size, so that a
    // face is made once though it is asked for at each of its positions: the
    // first pass below makes them in triangle order and compares each with
    // its positions' first triangles', which lie within a band or two of the
    // grid (a 2048-slice sphere's band is 4,096 triangles); any other is made
    // again, with the same bits. 2048 x 2048 sphere welded on one core, three
    // runs: PLY binary 0.90-0.94 s making each face where it is asked for,
    // 0.79-0.81 s with these 16,384 (0.9 MB); GLB 0.94-0.95 s and
    // 0.81-0.82 s.
    constexpr std::size_t recent_size = std::size_t(1) << 14;
    struct recent_face {
        std::uint32_t triangle = none;
        double cross[3], unit[3];
    };
    std::vector<recent_face> recent(recent_size);
    const auto face_of = [&](std::uint32_t t) -> const recent_face & {
        recent_face &r = recent[t & (recent_size - 1)];
        if (r.triangle != t) {
            face(t, r.cross, r.unit);
            r.triangle = t;
        }
        return r;
    };
    // The triangles at each position that needs them listed (below), in
    // triangle order. Counted into first[p + 2] and summed, first[p + 1] is
    // where position p's triangles start; filling moves it on to where they
    // end, which is where those of p + 1 start.
    std::vector<std::uint32_t> first, at;
    // The faces of the listed triangles at the position at work, kept while
    // the next corner is at the same position.
    std::vector<double> cross, unit;
    std::uint32_t held = none;
    const auto hold = [&](std::uint32_t p) {
        if (held == p)
            return;
        const std::size_t n = first[p + 1] - first[p];
        cross.resize(3 * n);
        unit.resize(3 * n);
        for (std::size_t i = 0; i < n; ++i) {
            const recent_face &r = face_of(at[first[p] + i]);
            for (int q = 0; q < 3; ++q) {
                cross[3 * i + std::size_t(q)] = r.cross[q];
                unit[3 * i + std::size_t(q)] = r.unit[q];
            }
        }
        held = p;
    };
    const auto dot = [](const double *u, const double *w) {
        return u[0] * w[0] + u[1] * w[1] + u[2] * w[2];
    };
    const auto normalised = [](const double *s) {
        const double l = std::sqrt(s[0] * s[0] + s[1] * s[1] + s[2] * s[2]);
        return l > 0 ? plus_zero(vec(float(s[0] / l), float(s[1] / l), float(s[2] / l)))
                     : vec(0, 0, 0);
    };
    // The normalised sum of the held triangles' cross products, in triangle
    // order: all of them, or those within the angle of `own`; 0 for none.
    const auto sum_of = [&](const double *own) {
        double s[3] = {0, 0, 0};
        for (std::size_t i = 0; i < cross.size() / 3; ++i)
            if (!own || dot(own, &unit[3 * i]) >= least)
                for (int q = 0; q < 3; ++q)
                    s[q] += cross[3 * i + std::size_t(q)];
        return normalised(s);
    };
    // Per position: whether its triangles all lie within the angle of each
    // other (a smooth position: every corner there has the one normal,
    // summed once, bit for bit what each corner's own sum would be), and
    // that normal. Most positions of a smooth surface are, and take far
    // fewer products than a sum for each corner. Held as one number a
    // position: unknown, sharp, smooth, smooth without area (each corner
    // takes its face's normal), else the new vertex that holds the normal;
    // 4 bytes a position where a flag and a normal of its own took 13.
    // 2048 x 2048 sphere welded on one core, three runs: PLY 0.93-1.06 s
    // with the normal of its own, 0.95-0.96 s without; GLB 1.02-1.06 s and
    // 0.95-0.97 s (page faults 194,000 to 185,000).
    constexpr std::uint32_t unknown = none, sharp = none - 1, no_area = none - 2,
                            smooth = none - 3;
    std::vector<std::uint32_t> kind(places, unknown);

    // A first pass in triangle order finds most smooth positions without
    // listing the triangles at each position: it sums each position's cross
    // products (its smooth normal, summed in the order a list sums them) and
    // sees whether all its triangles' faces lie within half the angle, less
    // a margin, of its first one's. Any two faces of such a position lie
    // within the angle (the margin, 1e-6 radians, far above the rounding of
    // the products), so it is smooth; only the other positions' triangles
    // are listed and compared pair by pair, and those of a mesh whose angle
    // is below a thousandth of a radian (with no sums, each position listed).
    // The sums take 24 bytes a position where the lists of every position
    // took 4 a corner and 4 a position.
    // 2048 x 2048 sphere welded on one core, three runs: PLY binary 0.93-0.97
    // s listing every position, 0.77-0.81 s so; GLB 0.96-0.98 s and
    // 0.79-0.81 s (peak 482 MB to 466 MB). In this pass kind[p] is p's first
    // triangle, or sharp once a face lies outside the half angle; then
    // unknown for those to list, smooth for the others.
    const double angle = std::acos(least);
    const bool halves = angle >= 1e-3;
    const double near = std::cos(angle / 2 - 1e-6);
    std::vector<double> sum;
    std::size_t listed = places;
    if (halves) {
        sum.assign(3 * std::size_t(places), 0.0);
        for (std::size_t t = 0; t < triangles; ++t) {
            const recent_face &f = face_of(std::uint32_t(t));
            const double w[3] = {f.cross[0], f.cross[1], f.cross[2]};
            const double u[3] = {f.unit[0], f.unit[1], f.unit[2]};
            for (int q = 0; q < 3; ++q) {
                const std::uint32_t p = m.place[c.index[3 * t + std::size_t(q)]];
                for (int e = 0; e < 3; ++e)
                    sum[3 * std::size_t(p) + std::size_t(e)] += w[e];
                std::uint32_t &k = kind[p];
                if (k == unknown)
                    k = std::uint32_t(t);
                if (k != sharp && !(dot(u, face_of(k).unit) >= near))
                    k = sharp;
            }
        }
        listed = 0;
        for (std::uint32_t &k : kind)
            if (k == sharp) {
                k = unknown;
                ++listed;
            } else if (k != unknown) {
                k = smooth;
            }
    }
    if (listed > 0) {
        first.assign(std::size_t(places) + 2, 0);
        for (const std::uint32_t v : c.index)
            if (kind[m.place[v]] == unknown)
                ++first[std::size_t(m.place[v]) + 2];
        for (std::size_t p = 0; p < places; ++p)
            first[p + 2] += first[p + 1];
        at.resize(first[std::size_t(places) + 1]);
        for (std::size_t k = 0; k < c.index.size(); ++k)
            if (kind[m.place[c.index[k]]] == unknown)
                at[first[std::size_t(m.place[c.index[k]]) + 1]++] = std::uint32_t(k / 3);
    }

    const std::size_t expected = m.positions.size() + m.positions.size() / 4 + 16;
    out.normals.reserve(expected);
    const bool maps = m.maps.size() == m.positions.size();
    // Until a vertex splits, each new vertex is its old one with the same
    // number (both are numbered in the order the triangles first use them),
    // so the old arrays are kept and only the normals made; at the first
    // split the new arrays are made, from copies of the old ones' vertices so
    // far. A smooth surface (a sphere, its UV seam already split) never
    // splits: 2048 x 2048 sphere welded on one core, four runs, PLY binary
    // 1.02 s making the new arrays from the start, 0.95-0.96 s so; GLB
    // 1.01-1.03 s and 0.95-0.97 s (peak 613 MB to 482 MB, page faults
    // 185,000 to 152,000).
    // Per old vertex, the last new vertex made of it; per new vertex, the one
    // made of the same old vertex before it (once split).
    std::vector<std::uint32_t> last, before;
    const auto split_now = [&] {
        const std::size_t made = out.normals.size();
        c.positions.reserve(expected);
        c.positions.assign(m.positions.begin(), m.positions.begin() + std::ptrdiff_t(made));
        c.place.reserve(expected);
        c.place.assign(m.place.begin(), m.place.begin() + std::ptrdiff_t(made));
        if (maps) {
            out.maps.reserve(expected);
            out.maps.assign(m.maps.begin(), m.maps.begin() + std::ptrdiff_t(made));
        }
        if (!m.colours.empty()) {
            c.colours.reserve(expected);
            c.colours.assign(m.colours.begin(), m.colours.begin() + std::ptrdiff_t(made));
        }
        last.assign(m.positions.size(), none);
        for (std::size_t v = 0; v < made; ++v)
            last[v] = std::uint32_t(v);
        before.reserve(expected);
        before.assign(made, none);
        split = true;
    };
    for (std::size_t k = 0; k < c.index.size(); ++k, done = k) {
        const std::size_t t = k / 3;
        const std::uint32_t v = c.index[k], p = m.place[v];
        vec n(0, 0, 0);
        bool first_smooth = false;
        if (kind[p] == smooth) {
            n = normalised(&sum[3 * std::size_t(p)]);
            first_smooth = !(n.x == 0 && n.y == 0 && n.z == 0);
            kind[p] = first_smooth ? unknown : no_area;
        } else if (kind[p] == unknown) {
            hold(p);
            bool all = true;
            const std::size_t count = cross.size() / 3;
            for (std::size_t i = 0; i < count && all; ++i)
                for (std::size_t j = i; j < count && all; ++j)
                    all = dot(&unit[3 * i], &unit[3 * j]) >= least;
            kind[p] = sharp;
            if (all) {
                n = sum_of(nullptr);
                first_smooth = !(n.x == 0 && n.y == 0 && n.z == 0);
                kind[p] = first_smooth ? unknown : no_area;
            }
        }
        if (kind[p] == sharp) {
            hold(p);
            const recent_face &r = face_of(std::uint32_t(t));
            const double own[3] = {r.unit[0], r.unit[1], r.unit[2]};
            n = sum_of(own);
        } else if (!first_smooth && kind[p] != no_area) {
            n = out.normals[kind[p]];
        }
        // A sum of no area falls back on the corner's own face.
        if (n.x == 0 && n.y == 0 && n.z == 0)
            n = c.face_normals[t];
        const auto same = [&](std::uint32_t number) {
            const vec &seen = out.normals[number];
            return seen.x == n.x && seen.y == n.y && seen.z == n.z;
        };
        std::uint32_t number = v;
        if (!split) {
            // Vertices first used in order are v itself or the next one.
            if (v == out.normals.size())
                out.normals.push_back(n);
            else if (v > out.normals.size() || !same(v))
                split_now();
        }
        if (split) {
            number = last[v];
            while (number != none && !same(number))
                number = before[number];
            if (number == none) {
                number = std::uint32_t(c.positions.size());
                before.push_back(last[v]);
                last[v] = number;
                if (maps)
                    out.maps.push_back(m.maps[v]);
                c.positions.push_back(m.positions[v]);
                c.place.push_back(p);
                if (!m.colours.empty())
                    c.colours.push_back(m.colours[v]);
                out.normals.push_back(n);
            }
            c.index[k] = number;
        }
        if (first_smooth)
            kind[p] = number;
    }
    if (!split) {
        c.positions = std::move(m.positions);
        c.place = std::move(m.place);
        c.colours = std::move(m.colours);
        if (maps)
            out.maps = std::move(m.maps);
    }
    m = indexed_mesh();
    return out;
}

}  // namespace kogl::mesh_parts
