#include <cmath>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <unordered_map>

#include "indexed_mesh.h"
#include "slivers.h"
#include "topology.h"

namespace kogl::mesh_parts {

std::vector<vec> indexed_mesh::smooth_normals() const {
    std::uint32_t places = 0;
    for (const std::uint32_t p : place)
        places = std::max(places, p + 1);
    std::vector<double> sum(3 * std::size_t(places), 0.0);
    for (std::size_t t = 0; t < face_normals.size(); ++t) {
        const vec &a = positions[index[3 * t]], &b = positions[index[3 * t + 1]],
                  &c = positions[index[3 * t + 2]];
        const double u[3] = {double(b.x) - a.x, double(b.y) - a.y, double(b.z) - a.z};
        const double v[3] = {double(c.x) - a.x, double(c.y) - a.y, double(c.z) - a.z};
        const double w[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2],
                             u[0] * v[1] - u[1] * v[0]};
        for (int k = 0; k < 3; ++k)
            for (int q = 0; q < 3; ++q)
                sum[3 * std::size_t(place[index[3 * t + k]]) + std::size_t(q)] += w[q];
    }
    std::vector<vec> n(positions.size(), vec(0, 1, 0));
    std::vector<bool> set(positions.size(), false);
    for (std::size_t v = 0; v < positions.size(); ++v) {
        const double *s = &sum[3 * std::size_t(place[v])];
        const double l = std::sqrt(s[0] * s[0] + s[1] * s[1] + s[2] * s[2]);
        if (l > 0) {
            n[v] = plus_zero(vec(float(s[0] / l), float(s[1] / l), float(s[2] / l)));
            set[v] = true;
        }
    }
    // A vertex whose triangles' areas cancel takes its first triangle's normal.
    for (std::size_t t = 0; t < face_normals.size(); ++t)
        for (int k = 0; k < 3; ++k)
            if (!set[index[3 * t + k]]) {
                n[index[3 * t + k]] = face_normals[t];
                set[index[3 * t + k]] = true;
            }
    return n;
}

namespace {

inline std::uint64_t mix(std::uint64_t h) {
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdull;
    h ^= h >> 33;
    h *= 0xc4ceb9fe1a85ec53ull;
    return h ^ (h >> 33);
}

// A position's bits, with -0 already made +0: equal keys, equal positions.
struct exact_key {
    std::uint32_t x, y, z;
    bool operator==(const exact_key &o) const { return x == o.x && y == o.y && z == o.z; }
};
struct exact_hash {
    std::size_t operator()(const exact_key &k) const {
        return std::size_t(mix((std::uint64_t(k.x) << 32 | k.y) ^ mix(k.z)));
    }
};
exact_key exact_of(const vec &q) {
    exact_key k;
    std::memcpy(&k.x, &q.x, 4);
    std::memcpy(&k.y, &q.y, 4);
    std::memcpy(&k.z, &q.z, 4);
    return k;
}

struct cell_key {
    std::int64_t x = 0, y = 0, z = 0;
    bool operator==(const cell_key &o) const { return x == o.x && y == o.y && z == o.z; }
};
struct cell_hash {
    std::size_t operator()(const cell_key &k) const {
        return std::size_t(
            mix(std::uint64_t(k.x) ^ mix(std::uint64_t(k.y) ^ mix(std::uint64_t(k.z)))));
    }
};

// Space cut into cubes of 16 tolerances, where positions within the
// tolerance of each other are looked for: a position's own cube, and on each
// axis the neighbour only when the position lies within the tolerance of
// that face.
struct weld_space {
    double tol, cell;

    explicit weld_space(double tolerance) : tol(tolerance), cell(16 * tolerance) {}
    std::int64_t index(double v) const {
        const double c = std::floor(v / cell);
        constexpr double limit = 4.0e18;
        return std::int64_t(c < -limit ? -limit : c > limit ? limit : c);
    }
    cell_key cell_of(const vec &q) const { return {index(q.x), index(q.y), index(q.z)}; }
    // The cubes to look in for positions near `q`, lo to hi on each axis.
    void range(const vec &q, std::int64_t lo[3], std::int64_t hi[3]) const {
        const double v[3] = {q.x, q.y, q.z};
        for (int a = 0; a < 3; ++a) {
            const std::int64_t at = index(v[a]);
            lo[a] = index(v[a] - tol) < at ? at - 1 : at;
            hi[a] = index(v[a] + tol) > at ? at + 1 : at;
        }
    }
    bool near(const vec &a, const vec &b) const {
        const double d[3] = {double(a.x) - b.x, double(a.y) - b.y, double(a.z) - b.z};
        return d[0] * d[0] + d[1] * d[1] + d[2] * d[2] <= tol * tol;
    }
};

constexpr std::uint32_t none = 0xffffffffu;

// Positions within `tolerance` (Euclidean) of a position already made join
// the first made of them. A position met before bit for bit (as most corners
// are: the generators repeat a shared corner's floats) is found at once;
// another is looked for in the cubes of weld_space near it.
class welder {
public:
    // `expected`: about as many positions as are likely, so that the maps
    // are not rehashed as they grow (a welded 2048 x 2048 sphere's STL file
    // took 8.3 s growing them, 5.0 s with them reserved).
    welder(double tolerance, std::size_t expected) : space_(tolerance) {
        exact_.reserve(expected);
        if (tolerance > 0)
            cells_.reserve(expected);
        positions_.reserve(expected);
    }

    // The number of the position `p` joins, or of a new one.
    std::uint32_t add(const vec &p) {
        const vec q = plus_zero(p);
        const exact_key e = exact_of(q);
        const auto seen = exact_.find(e);
        if (seen != exact_.end())
            return seen->second;
        const std::uint32_t v = made(q);
        exact_.emplace(e, v);
        return v;
    }
    const vec &position(std::uint32_t v) const { return positions_[v]; }

private:
    std::uint32_t made(const vec &q) {
        if (space_.tol > 0) {
            const std::uint32_t v = near_one(q);
            if (v != none)
                return v;
        }
        const std::uint32_t fresh = std::uint32_t(positions_.size());
        positions_.push_back(q);
        if (space_.tol > 0) {
            const auto [head, added] = cells_.try_emplace(space_.cell_of(q), fresh);
            next_.push_back(added ? none : head->second);
            head->second = fresh;
        }
        return fresh;
    }
    // The first position within the tolerance, looked for cube by cube.
    std::uint32_t near_one(const vec &q) const {
        std::int64_t lo[3], hi[3];
        space_.range(q, lo, hi);
        for (std::int64_t x = lo[0]; x <= hi[0]; ++x)
            for (std::int64_t y = lo[1]; y <= hi[1]; ++y)
                for (std::int64_t z = lo[2]; z <= hi[2]; ++z) {
                    const auto head = cells_.find({x, y, z});
                    if (head == cells_.end())
                        continue;
                    for (std::uint32_t p = head->second; p != none; p = next_[p])
                        if (space_.near(positions_[p], q))
                            return p;
                }
        return none;
    }

    weld_space space_;
    std::vector<vec> positions_;
    std::unordered_map<exact_key, std::uint32_t, exact_hash> exact_;
    std::unordered_map<cell_key, std::uint32_t, cell_hash> cells_;  // the last made in each cube
    std::vector<std::uint32_t> next_;  // the one made before in the same cube
};

// The vertices of the welded mesh: one a position's place or, when colours
// count, one a place and colour, and when texture coordinates are kept, one
// a place (and colour) and texture coordinate; numbered in the order the
// kept triangles first use them. The vertices of one place are chained (a
// few at most: two colours, two sides of a UV seam), so no look-up table is
// needed.
template <typename Record>
class vertex_numbers {
public:
    vertex_numbers(indexed_mesh &m, bool colours, bool maps, std::size_t places)
        : m_(m), colours_(colours && has_colour<Record>), maps_(maps), head_(places, none) {
        // One vertex a place, more only where colours or texture coordinates
        // split one: reserved at once rather than grown, which copied each
        // array into fresh pages as it grew. 2048 x 2048 sphere, welded STL
        // on one core: 477-506 ms grown, 470-475 ms reserved (the command's
        // page faults 98,800 to 82,500).
        m_.positions.reserve(places);
        m_.place.reserve(places);
        if (colours_)
            m_.colours.reserve(places);
        if (maps_)
            m_.maps.reserve(places);
        if (colours_ || maps_)
            next_.reserve(places);
    }

    // Whether the place has a vertex yet.
    bool made(std::uint32_t place) const { return place < head_.size() && head_[place] != none; }

    // The vertex of corner r at the place; a place's first vertex takes
    // `position_of(place, r)`, any other the first one's position.
    template <typename Position>
    std::uint32_t of(std::uint32_t place, Position &&position_of, const Record &r) {
        if (place >= head_.size())
            head_.resize(std::size_t(place) + 1, none);
        std::uint32_t v = head_[place];
        if (!colours_ && !maps_) {
            if (v == none) {
                v = head_[place] = std::uint32_t(m_.positions.size());
                m_.positions.push_back(position_of(place, r));
                m_.place.push_back(place);
            }
            return v;
        }
        const tex uv(plus_zero(r.map.u), plus_zero(r.map.v));
        for (; v != none; v = next_[v])
            if (same_colour(v, r) && (!maps_ || (m_.maps[v].u == uv.u && m_.maps[v].v == uv.v)))
                return v;
        const vec position = head_[place] == none ? position_of(place, r) : m_.positions[head_[place]];
        v = std::uint32_t(m_.positions.size());
        m_.positions.push_back(position);
        m_.place.push_back(place);
        if constexpr (has_colour<Record>)
            if (colours_)
                m_.colours.push_back(r.diffuse);
        if (maps_)
            m_.maps.push_back(uv);
        next_.push_back(head_[place]);
        head_[place] = v;
        return v;
    }

private:
    bool same_colour(std::uint32_t v, const Record &r) const {
        if constexpr (has_colour<Record>)
            return !colours_ ||
                   std::memcmp(m_.colours[v].Get(), r.diffuse.Get(), 4 * sizeof(float)) == 0;
        (void)v;
        (void)r;
        return true;
    }

    indexed_mesh &m_;
    bool colours_, maps_;
    std::vector<std::uint32_t> head_;  // per place: its last vertex made
    std::vector<std::uint32_t> next_;  // per vertex: the one made before at its place
};

// Turns the source's triangles into the mesh, given each corner's place:
// `places(first, triangles, out)` writes three places a triangle of the
// chunk, `position(place, corner)` is the place's position, asked for when
// the place gets its first vertex. Triangles with two corners on one place,
// or without a unit normal when asked, are left out.
// `kept(t)` sees each triangle kept, `dropped(t, places, numbers)` each left
// out.
template <typename Record, typename Places, typename Position, typename Kept,
          typename Dropped>
void assemble(const source<Record> &s, const index_request &request, std::size_t places,
              indexed_mesh &m, Places &&places_of, Position &&position, Kept &&kept,
              Dropped &&dropped) {
    vertex_numbers<Record> numbers(m, request.by_colour, request.keep_maps, places);
    // Every triangle is likely kept: three vertex numbers and one normal each.
    m.index.reserve(std::size_t(s.records));
    m.face_normals.reserve(std::size_t(s.records / 3));
    std::vector<std::uint32_t> p;
    s.for_each_chunk(
        [&](const Record *r, std::size_t triangles) {
            p.resize(3 * triangles);
            places_of(r, triangles, p.data());
            for (std::size_t t = 0; t < triangles; ++t) {
                const Record *c = r + 3 * t;
                const std::uint32_t *q = &p[3 * t];
                if (q[0] == q[1] || q[1] == q[2] || q[0] == q[2] ||
                    (request.unit_normals && !unit_length(c[0].normal))) {
                    ++m.dropped;
                    dropped(c, q, numbers);
                    continue;
                }
                kept(c);
                for (int k = 0; k < 3; ++k)
                    m.index.push_back(numbers.of(q[k], position, c[k]));
                m.face_normals.push_back(plus_zero(c[0].normal));
            }
        },
        true);
}

// A generator's records, welded by their places on its grid (topology.h).
// A place's position is its first corner's, as the weld by position takes
// the first position of those within the tolerance: the corner that makes
// its first vertex, or one before it in a triangle left out (a pole's),
// which alone are kept aside. An array of every place's position took 12
// bytes a place more: the 2048 x 2048 sphere welded on one core took
// 470-475 ms with it as STL, 407-413 ms without; as PLY 1.06-1.07 s and
// 0.96-0.99 s.
template <typename Record>
indexed_mesh index_by_grid(const source<Record> &s, const index_request &request) {
    grid_places grid(s);
    std::unordered_map<std::uint32_t, vec> left_out;
    indexed_mesh m;
    const auto places = [&](const Record *, std::size_t triangles, std::uint32_t *out) {
        if (grid.next(out, triangles) != triangles)
            throw std::logic_error("mesh: the generator made more triangles than its grid has");
    };
    const auto position = [&](std::uint32_t place, const Record &corner) {
        if (!left_out.empty()) {
            const auto it = left_out.find(place);
            if (it != left_out.end())
                return it->second;
        }
        return plus_zero(corner.vertex);
    };
    const auto dropped = [&](const Record *c, const std::uint32_t *q, const auto &numbers) {
        for (int k = 0; k < 3; ++k)
            if (!numbers.made(q[k]))
                left_out.emplace(q[k], plus_zero(c[k].vertex));
    };
    assemble(s, request, grid.count(), m, places, position, [](const Record *) {}, dropped);
    return m;
}

// Records the library did not make, welded by their positions within the
// tolerance. The shortest edge of a triangle kept tells whether the
// tolerance reached between distinct vertices.
template <typename Record>
indexed_mesh index_by_position(const source<Record> &s, const index_request &request) {
    bounds box;
    s.for_each_chunk(
        [&](const Record *r, std::size_t triangles) {
            for (std::size_t k = 0; k < 3 * triangles; ++k)
                box.add(r[k].vertex);
        },
        false);
    indexed_mesh m;
    m.weld_distance = request.tolerance * box.extent();
    // A closed grid of triangles has about one position for every six corners.
    welder w(m.weld_distance, std::size_t(s.records / 6));
    double shortest = std::numeric_limits<double>::infinity();
    const auto places = [&](const Record *r, std::size_t triangles, std::uint32_t *out) {
        for (std::size_t k = 0; k < 3 * triangles; ++k)
            out[k] = w.add(r[k].vertex);
    };
    assemble(s, request, std::size_t(s.records / 6), m, places,
             [&](std::uint32_t place, const Record &) { return w.position(place); },
             [&](const Record *c) { shortest = std::min(shortest, closest_corners(c)); },
             [](const Record *, const std::uint32_t *, const auto &) {});
    m.shortest_edge = m.triangles() > 0 ? std::sqrt(shortest) : 0;
    return m;
}

}  // namespace

template <typename Record>
indexed_mesh index(const source<Record> &s, const index_request &request) {
    if (s.generator && !request.by_position)
        return index_by_grid(s, request);
    return index_by_position(s, request);
}

template indexed_mesh index(const source<plain_record> &, const index_request &);
template indexed_mesh index(const source<colour_record> &, const index_request &);

}  // namespace kogl::mesh_parts
