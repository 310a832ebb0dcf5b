#include "topology.h"

#include <stdexcept>

#include "generators.h"

namespace kogl::mesh_parts {

namespace {

// A ring of the sphere, cylinder or disk as its corners are computed: its
// radius and height, and whether it is one point.
struct ring_shape {
    float radius, height;
    bool point;
};

}  // namespace

grid_places::grid_places(const mesh_generator &g, bool caps, const cylinder_caps &cap) {
    // The lines of one generator from its rings: a point takes one place, a
    // ring its slices; a ring like the one before it is that one.
    const auto lines_of = [&](const std::vector<ring_shape> &rings, int slices) {
        std::vector<line> lines;
        lines.reserve(rings.size());
        for (std::size_t k = 0; k < rings.size(); ++k) {
            const ring_shape &r = rings[k];
            if (k > 0 && r.radius == rings[k - 1].radius && r.height == rings[k - 1].height &&
                r.point == rings[k - 1].point) {
                lines.push_back(lines.back());
                continue;
            }
            lines.push_back({count_, r.point ? 0u : 1u});
            count_ += r.point ? 1u : std::uint32_t(slices);
        }
        return lines;
    };
    const auto point = [&] {
        const line l{count_, 0};
        ++count_;
        return l;
    };
    switch (g.kind) {
        case mesh_generator::box: {
            part p{part::box, {}, g.counts[0] < 1 ? 1 : g.counts[0], 0};
            p.rings = p.slices;
            const std::int64_t n = p.slices;
            count_ = std::uint32_t(6 * n * n + 2);
            parts_.push_back(p);
            break;
        }
        case mesh_generator::sphere: {
            int stacks = g.counts[0], slices = g.counts[1];
            detail::guard_counts(stacks, slices);
            if (stacks <= 0 || slices <= 0)
                break;
            // As emit_sphere computes its rings; both poles are points.
            const float dtheta = float(double(detail::pi_f) / stacks);
            std::vector<ring_shape> rings;
            for (int k = 0; k <= stacks; ++k) {
                const detail::sphere_ring r = detail::sphere_ring_at(k, dtheta, g.size[0], stacks);
                rings.push_back({r.radius, r.height, k == 0 || k == stacks || r.radius == 0});
            }
            part p{part::sphere, lines_of(rings, slices), slices, stacks};
            parts_.push_back(std::move(p));
            break;
        }
        case mesh_generator::cylinder: {
            const cylinder_caps c = caps_of(g);
            if (c.slices <= 0 || c.stacks <= 0)
                break;
            // As emit_cylinder computes its rings: an end ring whose radius
            // is 0 as given is the tip, though the steps may not reach 0.
            const float dh = float(double(c.height) / c.stacks);
            const float dr = float(std::fabs(double(c.base) - double(c.top)) / c.stacks);
            const bool widening = double(c.base) - double(c.top) < 0;
            std::vector<ring_shape> rings;
            for (int l = 0; l <= c.stacks; ++l) {
                const double moved = l * double(dr);
                const float r = float(widening ? c.base + moved : c.base - moved);
                rings.push_back({r, float(l * double(dh)),
                                 r == 0 || (l == 0 && c.base == 0) ||
                                     (l == c.stacks && c.top == 0)});
            }
            part side{part::cylinder, lines_of(rings, c.slices), c.slices, c.stacks};
            parts_.push_back(side);
            if (caps && cap.any()) {
                // Each cap a one-ring disk on the cylinder's end ring, as
                // source.cpp's emit_caps makes it: the base from its rim
                // (ring 0) to its centre, the top from its centre to its rim.
                if (cap.base != 0) {
                    part base{part::disk, {side.lines.front(), point()}, cap.slices, 1};
                    base.last_point = true;
                    parts_.push_back(base);
                }
                if (cap.top != 0) {
                    part top{part::disk, {point(), side.lines.back()}, cap.slices, 1};
                    top.first_point = true;
                    top.last_point = cap.top_radius() == 0;
                    parts_.push_back(top);
                }
            }
            break;
        }
        case mesh_generator::disk: {
            int slices = g.counts[0], rings = g.counts[1];
            detail::guard_counts(slices, rings);
            if (slices <= 0 || rings <= 0)
                break;
            // As emit_disk computes its rings: a ring of radius 0 is the
            // centre, and the generator leaves out the triangles of no area
            // on an end ring of radius 0.
            std::vector<ring_shape> shape;
            for (int l = 0; l <= rings; ++l) {
                const float r = detail::disk_ring_radius(g.size[0], g.size[1], l, rings);
                shape.push_back({r, 0, r == 0});
            }
            part p{part::disk, lines_of(shape, slices), slices, rings};
            p.first_point = shape.front().radius == 0;
            p.last_point = shape.back().radius == 0;
            parts_.push_back(std::move(p));
            break;
        }
    }
}

// The box's points, its lattice (i, j, k) in 0..n on each axis with one of
// them 0 or n: the face x = 0 ((n + 1)^2 points), the face x = n, then for
// each i between them the ring of 4n points round the square of j and k.
std::uint32_t grid_places::box_place(int n, const int (&at)[3]) const {
    const std::uint32_t side = std::uint32_t(n) + 1, i = std::uint32_t(at[0]),
                        j = std::uint32_t(at[1]), k = std::uint32_t(at[2]), u = std::uint32_t(n);
    if (i == 0)
        return j * side + k;
    if (i == u)
        return side * side + j * side + k;
    std::uint32_t round;
    if (j == 0 && k < u)
        round = k;
    else if (k == u && j < u)
        round = u + j;
    else if (j == u && k > 0)
        round = 2 * u + (u - k);
    else
        round = 3 * u + (u - j);
    return 2 * side * side + (i - 1) * 4 * u + round;
}

// Writes the current triangle's places and moves on; false at the end.
bool grid_places::step(std::uint32_t *out) {
    while (part_ < parts_.size()) {
        const part &p = parts_[part_];
        const int outer_count = p.kind == part::sphere ? p.rings : p.slices;
        const int inner_count = p.kind == part::sphere ? p.slices : p.rings;
        bool made = false;
        const int o = outer_, i = inner_;
        switch (p.kind) {
            case part::box: {
                // emit_box: cell (i, j) of every face in turn, corners 0
                // (i, j), 1 (i + 1, j), 2 (i, j + 1), 3 (i + 1, j + 1).
                const detail::box_face &f = detail::box_faces[face_];
                for (int c = 0; c < 3; ++c) {
                    const int q = f.tri[half_][c];
                    int at[3];
                    at[f.axis_a] = o + (q & 1);
                    at[f.axis_b] = i + (q >> 1);
                    at[f.fixed_axis] = f.side > 0 ? p.slices : 0;
                    out[c] = box_place(p.slices, at);
                }
                made = true;
                break;
            }
            case part::sphere:
                // emit_sphere_cells: rings o, o + 1, slices i, i + 1.
                if (half_ == 0) {
                    out[0] = at(p, o, i);
                    out[1] = at(p, o + 1, i + 1);
                    out[2] = at(p, o, i + 1);
                } else {
                    out[0] = at(p, o, i);
                    out[1] = at(p, o + 1, i);
                    out[2] = at(p, o + 1, i + 1);
                }
                made = true;
                break;
            case part::cylinder:
                // emit_cylinder: slices o, o + 1, rings i, i + 1.
                if (half_ == 0) {
                    out[0] = at(p, i, o);
                    out[1] = at(p, i + 1, o + 1);
                    out[2] = at(p, i, o + 1);
                } else {
                    out[0] = at(p, i, o);
                    out[1] = at(p, i + 1, o);
                    out[2] = at(p, i + 1, o + 1);
                }
                made = true;
                break;
            case part::disk:
                // emit_disk: slices o, o + 1, rings i, i + 1; the first
                // triangle left out on a last ring of radius 0, the second
                // on a first one.
                if (half_ == 0 && !(i + 1 == p.rings && p.last_point)) {
                    out[0] = at(p, i, o);
                    out[1] = at(p, i + 1, o + 1);
                    out[2] = at(p, i + 1, o);
                    made = true;
                } else if (half_ == 1 && !(i == 0 && p.first_point)) {
                    out[0] = at(p, i, o);
                    out[1] = at(p, i, o + 1);
                    out[2] = at(p, i + 1, o + 1);
                    made = true;
                }
                break;
        }
        if (++half_ == 2) {
            half_ = 0;
            if (p.kind != part::box || ++face_ == 6) {
                face_ = 0;
                if (++inner_ == inner_count) {
                    inner_ = 0;
                    if (++outer_ == outer_count) {
                        outer_ = 0;
                        ++part_;
                    }
                }
            }
        }
        if (made)
            return true;
    }
    return false;
}

std::size_t grid_places::next(std::uint32_t *out, std::size_t triangles) {
    std::size_t made = 0;
    while (made < triangles && step(out + 3 * made))
        ++made;
    return made;
}

}  // namespace kogl::mesh_parts
