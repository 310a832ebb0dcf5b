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
    // Each triangle's cross product (twice its area along its normal) and
    // the unit normal it gives.
    std::vector<double> cross(3 * triangles), unit(3 * triangles);
    for (std::size_t t = 0; t < triangles; ++t) {
        const vec &a = m.positions[m.index[3 * t]], &b = m.positions[m.index[3 * t + 1]],
                  &c = m.positions[m.index[3 * t + 2]];
        const double u[3] = {double(b.x) - a.x, double(b.y) - a.y, double(b.z) - a.z};
        const double v[3] = {double(c.x) - a.x, double(c.y) - a.y, double(c.z) - a.z};
        double *w = &cross[3 * t];
        w[0] = u[1] * v[2] - u[2] * v[1];
        w[1] = u[2] * v[0] - u[0] * v[2];
        w[2] = u[0] * v[1] - u[1] * v[0];
        const double l = std::sqrt(w[0] * w[0] + w[1] * w[1] + w[2] * w[2]);
        for (int q = 0; q < 3; ++q)
            unit[3 * t + std::size_t(q)] = l > 0 ? w[q] / l : 0;
    }
    // The triangles at each position, in triangle order.
    // Counted into first[p + 2] and summed, first[p + 1] is where position
    // p's triangles start; filling moves it on to where they end, which is
    // where those of p + 1 start.
    std::vector<std::uint32_t> first(std::size_t(places) + 2, 0), at(3 * triangles);
    for (const std::uint32_t v : m.index)
        ++first[std::size_t(m.place[v]) + 2];
    for (std::size_t p = 0; p < places; ++p)
        first[p + 2] += first[p + 1];
    for (std::size_t k = 0; k < m.index.size(); ++k)
        at[first[std::size_t(m.place[m.index[k]]) + 1]++] = std::uint32_t(k / 3);

    const double least = std::cos(degrees * 3.14159265358979323846 / 180);
    const auto within = [&](std::size_t a, std::size_t b) {
        const double *u = &unit[3 * a], *w = &unit[3 * b];
        return u[0] * w[0] + u[1] * w[1] + u[2] * w[2] >= least;
    };
    const auto sum_of = [&](std::uint32_t p, std::size_t t, bool all) {
        double s[3] = {0, 0, 0};
        for (std::uint32_t i = first[p]; i < first[p + 1]; ++i)
            if (all || within(t, at[i]))
                for (int q = 0; q < 3; ++q)
                    s[q] += cross[3 * std::size_t(at[i]) + std::size_t(q)];
        const double l = std::sqrt(s[0] * s[0] + s[1] * s[1] + s[2] * s[2]);
        return l > 0 ? plus_zero(vec(float(s[0] / l), float(s[1] / l), float(s[2] / l)))
                     : vec(0, 0, 0);
    };
    // Per position, found at its first corner: whether its triangles all lie
    // within the angle of each other (a smooth position: every corner there
    // has the one normal, summed once, bit for bit what each corner's own
    // sum would be), and that normal. Most positions of a smooth surface
    // are, and take far fewer products than a sum for each corner.
    enum : std::uint8_t { unknown, smooth, sharp };
    std::vector<std::uint8_t> kind(places, unknown);
    std::vector<vec> smooth_normal(places);

    creased_mesh out;
    indexed_mesh &c = out.mesh;
    c.dropped = m.dropped;
    c.face_normals = std::move(m.face_normals);
    // Each corner's new vertex number takes the place of its old one.
    c.index = std::move(m.index);
    const std::size_t expected = m.positions.size() + m.positions.size() / 4 + 16;
    c.positions.reserve(expected);
    c.place.reserve(expected);
    out.normals.reserve(expected);
    const bool maps = m.maps.size() == m.positions.size();
    if (maps)
        out.maps.reserve(expected);
    if (!m.colours.empty())
        c.colours.reserve(expected);
    // Per old vertex, the last new vertex made of it; per new vertex, the one
    // made of the same old vertex before it.
    constexpr std::uint32_t none = 0xffffffffu;
    std::vector<std::uint32_t> last(m.positions.size(), none), before;
    before.reserve(expected);
    for (std::size_t k = 0; k < c.index.size(); ++k) {
        const std::size_t t = k / 3;
        const std::uint32_t v = c.index[k], p = m.place[v];
        if (kind[p] == unknown) {
            bool all = true;
            for (std::uint32_t i = first[p]; i < first[p + 1] && all; ++i)
                for (std::uint32_t j = i; j < first[p + 1] && all; ++j)
                    all = within(at[i], at[j]);
            kind[p] = all ? smooth : sharp;
            if (all)
                smooth_normal[p] = sum_of(p, t, true);
        }
        // A sum of no area falls back on the corner's own face.
        vec n = kind[p] == smooth ? smooth_normal[p] : sum_of(p, t, false);
        if (n.x == 0 && n.y == 0 && n.z == 0)
            n = c.face_normals[t];
        std::uint32_t number = last[v];
        for (; number != none; number = before[number]) {
            const vec &seen = out.normals[number];
            if (seen.x == n.x && seen.y == n.y && seen.z == n.z)
                break;
        }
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
    m = indexed_mesh();
    return out;
}

}  // namespace kogl::mesh_parts
