// The welded built-in shapes at many triangles and at radii from 1e-6 to 1e6,
// counted edge by edge straight from the file: closed (or, for a disk,
// bounded by its rims alone), manifold, consistently wound, of the Euler
// characteristic of their surface, with the positions and triangles their
// grids give and no triangle without area. A weld by position opens the
// dense ones (a full disk of 2000 rings and 4000 slices had 4004 boundary
// edges, its centre's corners lying closer than the tolerance); the largest
// cases run under the label "long".
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "generator_of.h"
#include "shapesdemo/mesh.h"

namespace {

using gen = kogl::mesh_generator;

// What the file's triangles make, counted by position (a two-colour shape's
// vertices are one per position and colour).
struct counts {
    std::int64_t positions = 0, triangles = 0, edges = 0;
    std::int64_t boundary = 0;      // edges of one triangle
    std::int64_t non_manifold = 0;  // edges of more than two, or two wound alike
    std::int64_t no_area = 0;       // triangles whose corners' cross product is 0
    std::int64_t euler() const { return positions - edges + triangles; }
};

std::uint32_t bits(float f) {
    f += 0.0f;  // -0 as +0
    std::uint32_t u;
    std::memcpy(&u, &f, 4);
    return u;
}

// Reads the binary PLY the library writes: float x y z first among the
// vertex's properties, faces as uchar-counted lists of three ints.
counts count_edges(const std::string &bytes) {
    counts c;
    const std::size_t end = bytes.find("end_header\n");
    if (end == std::string::npos)
        return c;
    std::size_t vertices = 0, faces = 0, stride = 0;
    bool in_vertex = false;
    for (std::size_t at = 0; at < end;) {
        const std::size_t next = bytes.find('\n', at);
        const std::string line = bytes.substr(at, next - at);
        at = next + 1;
        if (line.rfind("element vertex ", 0) == 0) {
            vertices = std::stoull(line.substr(15));
            in_vertex = true;
        } else if (line.rfind("element face ", 0) == 0) {
            faces = std::stoull(line.substr(13));
            in_vertex = false;
        } else if (in_vertex && line.rfind("property ", 0) == 0) {
            stride += line.find("uint8") != std::string::npos ||
                              line.find("uchar") != std::string::npos
                          ? 1
                          : 4;
        }
    }
    const char *data = bytes.data() + end + 11;
    if (bytes.size() != end + 11 + vertices * stride + faces * 13) {
        ADD_FAILURE() << "the file's size is not that of its header";
        return c;
    }
    std::vector<float> p(3 * vertices);
    for (std::size_t v = 0; v < vertices; ++v)
        std::memcpy(&p[3 * v], data + v * stride, 12);
    // Each vertex's position number: the vertices sorted by their bits.
    std::vector<std::uint32_t> order(vertices), place(vertices);
    for (std::size_t v = 0; v < vertices; ++v)
        order[v] = std::uint32_t(v);
    const auto key = [&](std::uint32_t v, int a) { return bits(p[3 * std::size_t(v) + a]); };
    std::sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
        for (int k = 0; k < 3; ++k)
            if (key(a, k) != key(b, k))
                return key(a, k) < key(b, k);
        return false;
    });
    for (std::size_t k = 0; k < vertices; ++k) {
        if (k > 0 && (key(order[k], 0) != key(order[k - 1], 0) ||
                      key(order[k], 1) != key(order[k - 1], 1) ||
                      key(order[k], 2) != key(order[k - 1], 2)))
            ++c.positions;
        place[order[k]] = std::uint32_t(c.positions);
    }
    c.positions += vertices > 0;
    // Each edge as its two positions, lower first, and the bit of its way.
    std::vector<std::uint64_t> edges;
    edges.reserve(3 * faces);
    const char *f = data + vertices * stride;
    for (std::size_t t = 0; t < faces; ++t, f += 13) {
        std::int32_t v[3];
        std::memcpy(v, f + 1, 12);
        const float *a = &p[3 * std::size_t(v[0])], *b = &p[3 * std::size_t(v[1])],
                    *d = &p[3 * std::size_t(v[2])];
        const double u[3] = {double(b[0]) - a[0], double(b[1]) - a[1], double(b[2]) - a[2]};
        const double w[3] = {double(d[0]) - a[0], double(d[1]) - a[1], double(d[2]) - a[2]};
        c.no_area += u[1] * w[2] - u[2] * w[1] == 0 && u[2] * w[0] - u[0] * w[2] == 0 &&
                     u[0] * w[1] - u[1] * w[0] == 0;
        for (int k = 0; k < 3; ++k) {
            const std::uint64_t from = place[std::size_t(v[k])],
                                to = place[std::size_t(v[(k + 1) % 3])];
            edges.push_back(from < to ? (from << 32 | to << 1) : (to << 32 | from << 1 | 1));
        }
    }
    c.triangles = std::int64_t(faces);
    std::sort(edges.begin(), edges.end());
    for (std::size_t k = 0; k < edges.size();) {
        std::size_t j = k;
        while (j < edges.size() && edges[j] >> 1 == edges[k] >> 1)
            ++j;
        ++c.edges;
        if (j - k == 1)
            ++c.boundary;
        else if (j - k > 2 || (edges[k] & 1) == (edges[k + 1] & 1))
            ++c.non_manifold;
        k = j;
    }
    return c;
}

std::string welded_file(const gen &g, const kogl::mesh_options &o) {
    std::FILE *file = std::tmpfile();
    if (!file)
        return {};
    kogl::write_mesh(g, kogl::mesh_format::ply_binary, file, o);
    std::string bytes(std::size_t(std::ftell(file)), '\0');
    std::rewind(file);
    const std::size_t got = std::fread(&bytes[0], 1, bytes.size(), file);
    std::fclose(file);
    bytes.resize(got);
    return bytes;
}

struct row {
    std::string name;
    gen g;
    bool caps, placed;
    // What the grid gives: positions, triangles, boundary edges, Euler
    // characteristic.
    std::int64_t positions, triangles, boundary, euler;
};

row sphere(float r, int stacks, int slices, bool two = false) {
    const std::int64_t st = stacks, sl = slices;
    return {"sphere " + std::to_string(stacks) + " x " + std::to_string(slices),
            generator_of(gen::sphere, two, r, 0, 0, stacks, slices), false, false,
            (st - 1) * sl + 2, 2 * sl * (st - 1), 0, 2};
}
// A capped cylinder; a top radius of 0 makes a cone whose tip is one point.
row cylinder(float height, float base, float top, int slices, int stacks, bool two = false) {
    const std::int64_t sl = slices, st = stacks;
    const std::int64_t rings = st + 1 - (base == 0) - (top == 0);
    return {std::string(top == 0 || base == 0 ? "cone " : "cylinder ") + std::to_string(slices) +
                " x " + std::to_string(stacks),
            generator_of(gen::cylinder, two, height, base, top, slices, stacks), true, false,
            rings * sl + (base == 0 ? 1 : 0) + (top == 0 ? 1 : 0) + (base != 0) + (top != 0),
            2 * sl * st - sl * ((base == 0) + (top == 0)) + sl * ((base != 0) + (top != 0)), 0, 2};
}
row disk(float inner, float outer, int slices, int rings) {
    const std::int64_t sl = slices, r = rings;
    const bool full = inner == 0;
    return {std::string(full ? "disk " : "annulus ") + std::to_string(rings) + " rings x " +
                std::to_string(slices),
            generator_of(gen::disk, false, inner, outer, 0, slices, rings), false, false,
            full ? r * sl + 1 : (r + 1) * sl, full ? sl * (2 * r - 1) : 2 * sl * r,
            full ? sl : 2 * sl, full ? 1 : 0};
}
row box(float w, float h, float d, int n, bool two = false) {
    const std::int64_t k = n;
    return {"box " + std::to_string(n), generator_of(gen::box, two, w, h, d, n, 0), false, false,
            6 * k * k + 2, 12 * k * k, 0, 2};
}
row placed(row r) {
    r.name += ", placed";
    r.placed = true;
    r.g.position = {3.5f, -2, 1e-3f};  // times the radius
    r.g.angle[0] = 30;
    r.g.angle[1] = -45;
    r.g.angle[2] = 200;
    return r;
}

void check(const std::vector<row> &rows, const std::vector<float> &radii) {
    for (const row &base : rows)
        for (const float radius : radii) {
            row r = base;
            for (float &s : r.g.size)
                s *= radius;
            r.g.position = {r.g.position.x * radius, r.g.position.y * radius,
                            r.g.position.z * radius};
            SCOPED_TRACE(r.name + ", radius " + std::to_string(radius));
            kogl::mesh_options o;
            o.weld = true;
            o.caps = r.caps;
            o.placed = r.placed;
            o.normals = kogl::mesh_normals::none;  // one vertex a position (and colour)
            const counts c = count_edges(welded_file(r.g, o));
            EXPECT_EQ(c.positions, r.positions);
            EXPECT_EQ(c.triangles, r.triangles);
            EXPECT_EQ(c.boundary, r.boundary);
            EXPECT_EQ(c.non_manifold, 0);
            EXPECT_EQ(c.euler(), r.euler);
            EXPECT_EQ(c.no_area, 0);
        }
}

// Dense enough that a weld by position at the default tolerance opens the
// full disk (its centre's ring has corners 7.9e-7 of the size apart), the
// rest at every radius.
TEST(mesh_dense_weld, closed_and_manifold_at_every_radius) {
    check({disk(0, 1, 4000, 2000)}, {1});
    check({sphere(1, 400, 500), cylinder(2, 1, 1, 500, 400), cylinder(1, 1, 0, 600, 300),
           cylinder(1, 0, 1, 300, 200), disk(0, 1, 900, 300), disk(0.5f, 1, 700, 200),
           box(1, 2, 3, 150), placed(cylinder(1, 1, 0, 300, 300)), sphere(1, 60, 80, true),
           box(1, 1, 1, 40, true), cylinder(2, 1, 0.5f, 70, 50, true)},
          {1e-6f, 1, 1e6f});
}

// The largest: the sphere of 3000 x 3000, the disk of 2000 rings x 4000
// slices and a cone whose tip's ring has corners closer than the tolerance,
// at every radius.
TEST(mesh_dense_weld, largest_counts) {
    check({sphere(1, 3000, 3000), disk(0, 1, 4000, 2000), cylinder(1, 1, 0, 4000, 4000)},
          {1e-6f, 1e6f});
    check({sphere(1, 3000, 3000), cylinder(1, 1, 0, 4000, 4000)}, {1});
}

}  // namespace
