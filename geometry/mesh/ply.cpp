// PLY, ASCII or binary little-endian: x y z, nx ny nz, s t and, for the
// two-colour shapes, red green blue alpha as bytes (each float times 255,
// rounded, clamped to 0-255) or, on request, as the records' floats; faces as lists of three int indices.
// Welded: x y z, the normals given (creased or smooth) unless none, s t when
// given (with creased normals), the colour.
#include "writers.h"

namespace kogl::mesh_parts {

namespace {

void header(byte_sink &out, bool binary, std::int64_t vertices, std::int64_t faces,
            std::initializer_list<const char *> floats, bool colours, mesh_colours as) {
    out.put(binary ? "ply\nformat binary_little_endian 1.0\n" : "ply\nformat ascii 1.0\n");
    out.put("comment shapesdemo mesh\nelement vertex " + std::to_string(vertices) + "\n");
    for (const char *p : floats)
        out.put(std::string("property float ") + p + "\n");
    // Bytes are named uint8, not uchar: both mean an unsigned byte, but
    // Debian's meshio (7.0) reads a binary uchar as a signed one (255 as -1),
    // while VTK, three.js and assimp read either as 0-255.
    if (colours)
        for (const char *p : {"red", "green", "blue", "alpha"})
            out.put(std::string(as == mesh_colours::bytes ? "property uint8 " : "property float ") +
                    p + "\n");
    out.put("element face " + std::to_string(faces) +
            "\nproperty list uchar int vertex_indices\nend_header\n");
}

std::uint8_t colour_byte(float c) {
    const double scaled = std::round(double(c) * 255);
    return std::uint8_t(scaled < 0 ? 0 : scaled > 255 ? 255 : scaled);
}

constexpr std::size_t vertex_room = 12 * (decimal_room + 1) + 1;

// One vertex: n floats, then the colour (if any) as bytes or floats.
char *vertex(char *at, bool binary, const float *v, int n, const colour *c, mesh_colours as) {
    const float rgba[4] = {c ? c->r : 0, c ? c->g : 0, c ? c->b : 0, c ? c->a : 0};
    if (binary) {
        for (int i = 0; i < n; ++i)
            at = store(at, v[i]);
        if (c && as == mesh_colours::floats)
            for (const float f : rgba)
                at = store(at, f);
        else if (c)
            for (const float f : rgba)
                *at++ = char(colour_byte(f));
        return at;
    }
    at = decimals(at, v, n);
    if (c)
        for (const float f : rgba) {
            *at++ = ' ';
            at = as == mesh_colours::floats ? decimal(at, f)
                                            : decimal(at, std::int64_t(colour_byte(f)));
        }
    *at++ = '\n';
    return at;
}

void face(byte_sink &out, bool binary, std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    char *at = out.claim(4 + 3 * (decimal_room + 1));
    if (binary) {
        *at = 3;
        out.commit(store(store(store(at + 1, a), b), c));
        return;
    }
    *at++ = '3';
    for (const std::uint32_t i : {a, b, c}) {
        *at++ = ' ';
        at = decimal(at, std::int64_t(i));
    }
    *at++ = '\n';
    out.commit(at);
}

}  // namespace

template <typename Record>
void write_ply(const source<Record> &s, bool binary, mesh_colours as, byte_sink &out) {
    header(out, binary, s.records, s.records / 3, {"x", "y", "z", "nx", "ny", "nz", "s", "t"},
           has_colour<Record>, as);
    s.for_each_chunk(
        [&](const Record *r, std::size_t triangles) {
            for (const Record *t = r; t != r + 3 * triangles; t += 3) {
                char *at = out.claim(3 * vertex_room);
                for (int c = 0; c < 3; ++c) {
                    const float v[8] = {t[c].vertex.x, t[c].vertex.y, t[c].vertex.z,
                                        t[c].normal.x, t[c].normal.y, t[c].normal.z,
                                        t[c].map.u,    t[c].map.v};
                    const colour *col = nullptr;
                    if constexpr (has_colour<Record>)
                        col = &t[c].diffuse;
                    at = vertex(at, binary, v, 8, col, as);
                }
                out.commit(at);
            }
        },
        true);
    for (std::uint32_t k = 0; k < std::uint64_t(s.records); k += 3)
        face(out, binary, k, k + 1, k + 2);
}

void write_ply(const indexed_mesh &m, bool binary, mesh_colours as, const std::vector<vec> *n,
               const std::vector<tex> *maps, byte_sink &out) {
    const bool normals = n != nullptr;
    const bool colours = !m.colours.empty();
    const std::int64_t vertices = std::int64_t(m.positions.size());
    const std::int64_t faces = std::int64_t(m.triangles());
    if (normals && maps)
        header(out, binary, vertices, faces, {"x", "y", "z", "nx", "ny", "nz", "s", "t"}, colours,
               as);
    else if (normals)
        header(out, binary, vertices, faces, {"x", "y", "z", "nx", "ny", "nz"}, colours, as);
    else if (maps)
        header(out, binary, vertices, faces, {"x", "y", "z", "s", "t"}, colours, as);
    else
        header(out, binary, vertices, faces, {"x", "y", "z"}, colours, as);
    for (std::size_t v = 0; v < m.positions.size(); ++v) {
        const vec &p = m.positions[v];
        float f[8] = {p.x, p.y, p.z};
        int count = 3;
        if (normals) {
            f[count++] = (*n)[v].x;
            f[count++] = (*n)[v].y;
            f[count++] = (*n)[v].z;
        }
        if (maps) {
            f[count++] = (*maps)[v].u;
            f[count++] = (*maps)[v].v;
        }
        out.commit(vertex(out.claim(vertex_room), binary, f, count,
                          colours ? &m.colours[v] : nullptr, as));
    }
    for (std::size_t t = 0; t < m.triangles(); ++t)
        face(out, binary, m.index[3 * t], m.index[3 * t + 1], m.index[3 * t + 2]);
}

template void write_ply(const source<plain_record> &, bool, mesh_colours, byte_sink &);
template void write_ply(const source<colour_record> &, bool, mesh_colours, byte_sink &);

}  // namespace kogl::mesh_parts
