// glTF 2.0, as a .gltf file with its buffer as a base64 data URI or as a .glb
// file: POSITION (with min and max), NORMAL, TEXCOORD_0 (v turned to glTF's
// top-left origin: 1 - v), COLOR_0 for the two-colour shapes (clamped to 0-1
// and made linear, as is the base colour factor), indices when welded, one
// vertex buffer with the attributes interleaved, a generator string, as the
// writers whose files validate do.
// glTF admits only unit normals: triangles without one are left out, and so
// are those whose corners the weld would join.
#include <cmath>
#include <limits>
#include <string>

#include "slivers.h"
#include "writers.h"

#ifndef SHAPESDEMO_VERSION
#define SHAPESDEMO_VERSION "unknown"
#endif

namespace kogl::mesh_parts {

namespace {

struct layout {
    bool normals = true, texcoords = true, colours = false;
    std::int64_t vertices = 0, indices = 0;
    bounds box;
    std::int64_t stride() const { return 12 + 12 * normals + 8 * texcoords + 16 * colours; }
    std::int64_t vertex_bytes() const { return stride() * vertices; }
    std::int64_t bytes() const { return vertex_bytes() + 4 * indices; }
};

// A float as JSON: the shortest decimal of its double, which reads back as
// exactly the float's value in any reader.
std::string json_number(double v) {
    char text[40];
    return std::string(text, std::size_t(std::to_chars(text, text + sizeof text, v).ptr - text));
}

float unit_clamp(float c) { return c < 0 ? 0.0f : c > 1 ? 1.0f : c; }

// The program's colours are display values, drawn by OpenGL as they are on an
// sRGB screen; glTF's COLOR_0 and base colour factor are linear, which
// viewers turn back with the sRGB transfer function. So red, green and blue
// (clamped to 0-1) go through its inverse here; alpha is linear in both.
float linear(float c) {
    const double d = unit_clamp(c);
    return float(d <= 0.04045 ? d / 12.92 : std::pow((d + 0.055) / 1.055, 2.4));
}

// The JSON up to the buffer's data: everything but the buffer comes first,
// so that a .gltf file's base64 data is the last value.
std::string json(const layout &l, const shape_material &mat, bool embedded) {
    std::string j = "{\"asset\":{\"version\":\"2.0\",\"generator\":\"shapesdemo " SHAPESDEMO_VERSION
                    "\"},\"scene\":0,";
    const std::int64_t triangles = (l.indices ? l.indices : l.vertices) / 3;
    if (triangles == 0)
        return j + "\"scenes\":[{}]}";
    j += "\"scenes\":[{\"nodes\":[0]}],\"nodes\":[{\"mesh\":0}],";
    // Accessors: POSITION, then NORMAL, TEXCOORD_0, COLOR_0 as present, then the indices.
    std::string accessors, attributes;
    int next = 0;
    std::int64_t offset = 0;
    const auto attribute = [&](const char *name, const char *type, std::int64_t size,
                               const std::string &extra) {
        if (!accessors.empty())
            accessors += ',';
        accessors += "{\"bufferView\":0,\"byteOffset\":" + std::to_string(offset) +
                     ",\"componentType\":5126,\"count\":" + std::to_string(l.vertices) +
                     ",\"type\":\"" + type + "\"" + extra + "}";
        if (!attributes.empty())
            attributes += ',';
        attributes += "\"" + std::string(name) + "\":" + std::to_string(next++);
        offset += size;
    };
    std::string range = ",\"min\":[";
    for (int a = 0; a < 3; ++a)
        range += (a ? "," : "") + json_number(plus_zero(l.box.lo[a]));
    range += "],\"max\":[";
    for (int a = 0; a < 3; ++a)
        range += (a ? "," : "") + json_number(plus_zero(l.box.hi[a]));
    range += "]";
    attribute("POSITION", "VEC3", 12, range);
    if (l.normals)
        attribute("NORMAL", "VEC3", 12, "");
    if (l.texcoords)
        attribute("TEXCOORD_0", "VEC2", 8, "");
    if (l.colours)
        attribute("COLOR_0", "VEC4", 16, "");
    std::string views =
        "{\"buffer\":0,\"byteOffset\":0,\"byteLength\":" + std::to_string(l.vertex_bytes()) +
        ",\"byteStride\":" + std::to_string(l.stride()) + ",\"target\":34962}";
    std::string primitive = "{\"attributes\":{" + attributes + "}";
    if (l.indices) {
        accessors += ",{\"bufferView\":1,\"byteOffset\":0,\"componentType\":5125,\"count\":" +
                     std::to_string(l.indices) + ",\"type\":\"SCALAR\"}";
        views += ",{\"buffer\":0,\"byteOffset\":" + std::to_string(l.vertex_bytes()) +
                 ",\"byteLength\":" + std::to_string(4 * l.indices) + ",\"target\":34963}";
        primitive += ",\"indices\":" + std::to_string(next);
    }
    primitive += ",\"material\":0,\"mode\":4}";
    // roughness = (2 / (n + 2))^(1/4): the Beckmann slope sqrt(2 / (n + 2)) of
    // the specular exponent n, whose square root glTF calls roughness.
    const int n = mat.shininess < 0 ? 0 : mat.shininess;
    const double roughness = std::pow(2.0 / (double(n) + 2), 0.25);
    j += "\"meshes\":[{\"primitives\":[" + primitive + "]}],";
    j += "\"materials\":[{\"pbrMetallicRoughness\":{\"baseColorFactor\":[" +
         json_number(linear(mat.base.r)) + "," + json_number(linear(mat.base.g)) + "," +
         json_number(linear(mat.base.b)) + "," + json_number(unit_clamp(mat.base.a)) +
         "],\"metallicFactor\":0,\"roughnessFactor\":" + json_number(roughness) + "}}],";
    j += "\"accessors\":[" + accessors + "],\"bufferViews\":[" + views + "],";
    j += "\"buffers\":[{\"byteLength\":" + std::to_string(l.bytes());
    return j + (embedded ? ",\"uri\":\"data:application/octet-stream;base64," : "}]}");
}

// Where the binary data goes: straight into a .glb file, or as base64 inside
// the JSON of a .gltf file. A piece is stored in room of at most `most`
// bytes, then kept.
class binary_data {
public:
    static constexpr std::size_t most = 3 * 64;

    binary_data(byte_sink &out, bool base64) : out_(out), base64_(base64), encoded_(out) {}
    char *room() { return base64_ ? piece_ : out_.claim(most); }
    void keep(char *end) {
        if (base64_)
            encoded_.bytes(piece_, std::size_t(end - piece_));
        else
            out_.commit(end);
    }
    void finish() {
        if (base64_)
            encoded_.finish();
    }

private:
    byte_sink &out_;
    bool base64_;
    base64_sink encoded_;
    char piece_[most];
};

// One vertex: position, normal, texture coordinate (v from the top), colour.
char *vertex(char *at, const layout &l, const vec &p, const vec *n, const tex *m, const colour *c) {
    at = store(at, plus_zero(p));
    if (l.normals)
        at = store(at, plus_zero(*n));
    if (l.texcoords)
        at = store(store(at, plus_zero(m->u)), plus_zero(float(1.0 - double(m->v))));
    if (l.colours)
        for (const float f : {linear(c->r), linear(c->g), linear(c->b), unit_clamp(c->a)})
            at = store(at, f + 0.0f);
    return at;
}

// The file around the binary data: GLB's header and chunks, or the JSON of
// a .gltf file with the data as base64 in it. `data` writes the bytes.
template <typename Data>
void write_file(const layout &l, const shape_material &mat, bool glb, byte_sink &out, Data &&data) {
    const bool empty = (l.indices ? l.indices : l.vertices) == 0;
    std::string text = json(l, mat, !glb);
    if (!glb) {
        out.put(text);
        if (!empty) {
            binary_data bin(out, true);
            data(bin);
            bin.finish();
            out.put("\"}]}");
        }
        out.put('\n');
        return;
    }
    while (text.size() % 4 != 0)
        text += ' ';
    const std::int64_t total = 12 + 8 + std::int64_t(text.size()) + (empty ? 0 : 8 + l.bytes());
    if (total > 0xffffffffll)
        fail(mesh_error::bad_records, "the GLB file would take " + std::to_string(total) +
                                          " bytes, more than its 32-bit length can say");
    out.put("glTF");
    out.le32(2);
    out.le32(std::uint32_t(total));
    out.le32(std::uint32_t(text.size()));
    out.put("JSON");
    out.put(text);
    if (empty)
        return;
    out.le32(std::uint32_t(l.bytes()));
    out.put(std::string_view("BIN\0", 4));
    binary_data bin(out, false);
    data(bin);
}

}  // namespace

template <typename Record>
mesh_stats write_gltf(const source<Record> &s, bool glb, const shape_material &mat,
                      double tolerance, byte_sink &out) {
    kept_triangles k = count_kept(s, tolerance, true);
    layout l;
    l.colours = has_colour<Record>;
    l.vertices = 3 * k.kept;
    l.box = k.box;
    write_file(l, mat, glb, out, [&](binary_data &bin) {
        std::int64_t first = 0;
        s.for_each_chunk(
            [&](const Record *r, std::size_t triangles) {
                k.each_kept(r, triangles, first, true, [&](const Record *t) {
                    char *at = bin.room();
                    for (int c = 0; c < 3; ++c) {
                        const colour *col = nullptr;
                        if constexpr (has_colour<Record>)
                            col = &t[c].diffuse;
                        at = vertex(at, l, t[c].vertex, &t[c].normal, &t[c].map, col);
                    }
                    bin.keep(at);
                });
                first += std::int64_t(triangles);
            },
            true);
    });
    return {l.vertices, k.kept, k.triangles - k.kept};
}

mesh_stats write_gltf(const indexed_mesh &m, bool glb, const std::vector<vec> *n,
                      const std::vector<tex> *maps, const shape_material &mat,
                      byte_sink &out) {
    layout l;
    l.normals = n != nullptr;
    l.texcoords = maps != nullptr;
    l.colours = !m.colours.empty();
    l.vertices = std::int64_t(m.positions.size());
    l.indices = std::int64_t(m.index.size());
    for (const vec &p : m.positions)
        l.box.add(p);
    write_file(l, mat, glb, out, [&](binary_data &bin) {
        for (std::size_t v = 0; v < m.positions.size(); ++v)
            bin.keep(vertex(bin.room(), l, m.positions[v], n ? &(*n)[v] : nullptr, maps ? &(*maps)[v] : nullptr,
                            l.colours ? &m.colours[v] : nullptr));
        for (const std::uint32_t i : m.index)
            bin.keep(store(bin.room(), i));
    });
    return {l.vertices, l.indices / 3, m.dropped};
}

template mesh_stats write_gltf(const source<plain_record> &, bool, const shape_material &, double,
                               byte_sink &);
template mesh_stats write_gltf(const source<colour_record> &, bool, const shape_material &, double,
                               byte_sink &);

}  // namespace kogl::mesh_parts
