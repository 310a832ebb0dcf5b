// Creased normals of a welded mesh: a corner's normal is the area-weighted
// mean of the triangles at its position whose faces turn from its own by no
// more than the crease angle, so a face meets a sharper edge with its own
// normal and a smooth surface stays smooth. Corners of one vertex whose
// normals differ become vertices of their own: a cube's 8 corners become 24
// with flat faces, a capped cylinder's rims split between side and cap, a
// sphere keeps one vertex a position. Corners whose texture coordinates
// differ (when the mesh holds each corner's) split too, along the UV seams,
// so that a welded file is closed by position and textured correctly. The
// mean is summed in triangle order,
// as smooth_normals() sums it, so a vertex within the angle of all its
// triangles gets the very bits of its smooth normal.
#include <cmath>

#include "indexed_mesh.h"

namespace kogl::mesh_parts {

creased_mesh crease(const indexed_mesh &m, double degrees) {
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
    std::vector<std::uint32_t> first(std::size_t(places) + 1, 0), at(3 * triangles);
    for (const std::uint32_t v : m.index)
        ++first[std::size_t(m.place[v]) + 1];
    for (std::size_t p = 0; p < places; ++p)
        first[p + 1] += first[p];
    std::vector<std::uint32_t> fill(first.begin(), first.end() - 1);
    for (std::size_t k = 0; k < m.index.size(); ++k)
        at[fill[m.place[m.index[k]]]++] = std::uint32_t(k / 3);

    const double least = std::cos(degrees * 3.14159265358979323846 / 180);
    creased_mesh out;
    indexed_mesh &c = out.mesh;
    c.dropped = m.dropped;
    c.face_normals = m.face_normals;
    c.index.resize(m.index.size());
    // Per old vertex, the new vertices made of it so far: (normal, texture
    // coordinate, number).
    struct made_vertex {
        vec n;
        tex uv;
        std::uint32_t number;
    };
    std::vector<std::vector<made_vertex>> made(m.positions.size());
    const bool maps = m.maps.size() == m.index.size();
    for (std::size_t k = 0; k < m.index.size(); ++k) {
        const std::size_t t = k / 3;
        const std::uint32_t v = m.index[k], p = m.place[v];
        const double *own = &unit[3 * t];
        double s[3] = {0, 0, 0};
        for (std::uint32_t i = first[p]; i < first[p + 1]; ++i) {
            const double *o = &unit[3 * std::size_t(at[i])];
            if (own[0] * o[0] + own[1] * o[1] + own[2] * o[2] >= least)
                for (int q = 0; q < 3; ++q)
                    s[q] += cross[3 * std::size_t(at[i]) + std::size_t(q)];
        }
        const double l = std::sqrt(s[0] * s[0] + s[1] * s[1] + s[2] * s[2]);
        const vec n = l > 0 ? plus_zero(vec(float(s[0] / l), float(s[1] / l), float(s[2] / l)))
                            : m.face_normals[t];
        const tex uv = maps ? m.maps[k] : tex(0, 0);
        std::uint32_t number = 0;
        bool found = false;
        for (const made_vertex &seen : made[v])
            if (seen.n.x == n.x && seen.n.y == n.y && seen.n.z == n.z && seen.uv.u == uv.u &&
                seen.uv.v == uv.v) {
                number = seen.number;
                found = true;
                break;
            }
        if (!found) {
            number = std::uint32_t(c.positions.size());
            made[v].push_back({n, uv, number});
            if (maps)
                out.maps.push_back(uv);
            c.positions.push_back(m.positions[v]);
            c.place.push_back(p);
            if (!m.colours.empty())
                c.colours.push_back(m.colours[v]);
            out.normals.push_back(n);
        }
        c.index[k] = number;
    }
    return out;
}

}  // namespace kogl::mesh_parts
