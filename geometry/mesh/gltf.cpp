// glTF 2.0, as a .gltf file with its buffer as a base64 data URI or as a .glb
// file: POSITION (with min and max), NORMAL, TEXCOORD_0 (v turned to glTF's
// top-left origin: 1 - v), COLOR_0 for the two-colour shapes (clamped to
// 0-1), indices when welded, one vertex buffer with the attributes
// interleaved, a generator string, as the writers whose files validate do.
// glTF admits only unit normals: triangles without one are left out, and so
// are those whose corners the weld would join.
#include <cmath>
#include <limits>
#include <string>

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

// The JSON up to the buffer's data: everything but the buffer comes first,
// so that a .gltf file's base64 data is the last value.
std::string json(const layout &l, const gltf_material &mat, bool embedded) {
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
         json_number(unit_clamp(mat.base.r)) + "," + json_number(unit_clamp(mat.base.g)) + "," +
         json_number(unit_clamp(mat.base.b)) + "," + json_number(unit_clamp(mat.base.a)) +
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
        for (const float f : {c->r, c->g, c->b, c->a})
            at = store(at, unit_clamp(f) + 0.0f);
    return at;
}

// The file around the binary data: GLB's header and chunks, or the JSON of
// a .gltf file with the data as base64 in it. `data` writes the bytes.
template <typename Data>
void write_file(const layout &l, const gltf_material &mat, bool glb, byte_sink &out, Data &&data) {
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

// A triangle glTF takes: a unit normal, and no two corners within the weld
// tolerance of each other, the triangles the weld would collapse (the
// slivers of a sphere's lower pole and of a cone's tip, whose corners differ
// by float rounding and whose normals point inward). An area threshold
// cannot tell those from the real thin triangles next to the poles of a
// finely divided sphere, which are smaller than the slivers.
template <typename Record>
bool keeps(const Record *t, double reach) {
    return unit_length(t[0].normal) && closest_corners(t) > reach * reach;
}

// Counts a triangle glTF keeps: its corners and their bounds.
template <typename Record>
void count_kept(const Record *t, double reach, std::int64_t &vertices, bounds &box) {
    if (!keeps(t, reach))
        return;
    vertices += 3;
    for (int c = 0; c < 3; ++c)
        box.add(plus_zero(t[c].vertex));
}

// What glTF's header needs before the data: the triangles kept and their
// bounds. Which triangles are kept depends on the size of the whole shape,
// known only at the end of a pass, so one pass over the records keeps apart
// the unit-normal triangles whose corners come close for the size seen so
// far (a few: the slivers at poles and tips) and sums up the others; at the
// end the few are judged against the whole size. When a triangle summed up
// turns out to lie within the final distance (the size grew a long way after
// it), or the few are too many to hold, a second pass judges every triangle.
template <typename Record>
class survey {
public:
    explicit survey(double tolerance) : tolerance_(tolerance) {}

    void add(const Record *t) {
        ++triangles_;
        for (int c = 0; c < 3; ++c)
            all_.add(t[c].vertex);
        if (!unit_length(t[0].normal))
            return;
        const double m = closest_corners(t);
        const double near = 2 * tolerance_ * all_.extent();
        if (m <= near * near) {
            if (close_.size() < max_close)
                close_.push_back({m, {t[0].vertex, t[1].vertex, t[2].vertex}});
            else
                overflow_ = true;
            return;
        }
        far_least_ = std::min(far_least_, m);
        ++far_;
        for (int c = 0; c < 3; ++c)
            far_box_.add(plus_zero(t[c].vertex));
    }
    double reach() const { return tolerance_ * all_.extent(); }
    std::int64_t triangles() const { return triangles_; }
    // The kept triangles' corners and bounds into the layout, when this pass
    // can tell them.
    bool judge(layout &l) const {
        const double r2 = reach() * reach();
        if (overflow_ || far_least_ <= r2)
            return false;
        l.vertices = 3 * far_;
        l.box = far_box_;
        for (const close_triangle &c : close_)
            if (c.least > r2) {
                l.vertices += 3;
                for (const vec &p : c.corners)
                    l.box.add(plus_zero(p));
            }
        return true;
    }

private:
    static constexpr std::size_t max_close = 16384;
    struct close_triangle {
        double least;
        vec corners[3];
    };
    double tolerance_;
    bounds all_, far_box_;
    std::int64_t triangles_ = 0, far_ = 0;
    double far_least_ = std::numeric_limits<double>::infinity();
    std::vector<close_triangle> close_;
    bool overflow_ = false;
};

}  // namespace

template <typename Record>
mesh_stats write_gltf(const source<Record> &s, bool glb, const gltf_material &mat,
                      double tolerance, byte_sink &out) {
    survey<Record> seen(tolerance);
    s.for_each_chunk(
        [&](const Record *r, std::size_t triangles) {
            for (const Record *t = r; t != r + 3 * triangles; t += 3)
                seen.add(t);
        },
        false);
    const double reach = seen.reach();
    layout l;
    l.colours = has_colour<Record>;
    if (!seen.judge(l))
        s.for_each_chunk(
            [&](const Record *r, std::size_t triangles) {
                for (const Record *t = r; t != r + 3 * triangles; t += 3)
                    count_kept(t, reach, l.vertices, l.box);
            },
            false);
    write_file(l, mat, glb, out, [&](binary_data &bin) {
        s.for_each_chunk(
            [&](const Record *r, std::size_t triangles) {
                for (const Record *t = r; t != r + 3 * triangles; t += 3) {
                    if (!keeps(t, reach))
                        continue;
                    char *at = bin.room();
                    for (int c = 0; c < 3; ++c) {
                        const colour *col = nullptr;
                        if constexpr (has_colour<Record>)
                            col = &t[c].diffuse;
                        at = vertex(at, l, t[c].vertex, &t[c].normal, &t[c].map, col);
                    }
                    bin.keep(at);
                }
            },
            true);
    });
    return {l.vertices, l.vertices / 3, seen.triangles() - l.vertices / 3};
}

mesh_stats write_gltf(const indexed_mesh &m, bool glb, bool normals, const gltf_material &mat,
                      byte_sink &out) {
    layout l;
    l.normals = normals;
    l.texcoords = false;
    l.colours = !m.colours.empty();
    l.vertices = std::int64_t(m.positions.size());
    l.indices = std::int64_t(m.index.size());
    for (const vec &p : m.positions)
        l.box.add(p);
    const std::vector<vec> n = normals ? m.smooth_normals() : std::vector<vec>();
    write_file(l, mat, glb, out, [&](binary_data &bin) {
        for (std::size_t v = 0; v < m.positions.size(); ++v)
            bin.keep(vertex(bin.room(), l, m.positions[v], normals ? &n[v] : nullptr, nullptr,
                            l.colours ? &m.colours[v] : nullptr));
        for (const std::uint32_t i : m.index)
            bin.keep(store(bin.room(), i));
    });
    return {l.vertices, l.indices / 3, m.dropped};
}

template mesh_stats write_gltf(const source<plain_record> &, bool, const gltf_material &, double,
                               byte_sink &);
template mesh_stats write_gltf(const source<colour_record> &, bool, const gltf_material &, double,
                               byte_sink &);

}  // namespace kogl::mesh_parts
