// Wavefront OBJ: v, vt and vn per record, then f a/a/a b/b/b c/c/c per
// triangle; the two-colour shapes' colours follow each v's position as r g b
// (0-1), the common extension three.js's OBJLoader reads. Welded: one v, and
// one vt and vn when given, per vertex, faces indexing them all (a/a/a,
// a//a) or v alone: meshio takes every vn and vt line as a
// value of the v of its number, so their counts must match. The material
// goes to a .mtl file, named by `mtllib` (when asked) and used by `usemtl
// shape`.
#include <string>

#include "writers.h"

namespace kogl::mesh_parts {

namespace {

// The most bytes of a line of n floats after a tag of up to three bytes.
constexpr std::size_t line_room(int n) { return 4 + std::size_t(n) * (decimal_room + 1); }

char *tagged(char *at, const char *tag, const float *v, int n) {
    while (*tag)
        *at++ = *tag++;
    at = decimals(at, v, n);
    *at++ = '\n';
    return at;
}

float unit_clamp(float c) { return c < 0 ? 0.0f : c > 1 ? 1.0f : c; }

// A v line: the position, then the colour (clamped to 0-1) when there is one.
char *position(char *at, const vec &p, const colour *c) {
    if (!c)
        return tagged(at, "v ", p.Get(), 3);
    const float f[6] = {p.x, p.y, p.z, unit_clamp(c->r), unit_clamp(c->g), unit_clamp(c->b)};
    return tagged(at, "v ", f, 6);
}

void material_lines(const std::string &mtllib, byte_sink &out) {
    if (!mtllib.empty())
        out.put("mtllib " + mtllib + "\nusemtl shape\n");
}

}  // namespace

template <typename Record>
void write_obj(const source<Record> &s, const std::string &mtllib, byte_sink &out) {
    out.put("# shapesdemo mesh: " + std::to_string(s.records) + " vertices, " +
            std::to_string(s.records / 3) + " triangles\n");
    material_lines(mtllib, out);
    constexpr std::size_t triangle_room =
        3 * (line_room(6) + line_room(3) + line_room(2)) + 2 + 9 * (decimal_room + 1);
    std::int64_t k = 1;
    s.for_each_chunk(
        [&](const Record *r, std::size_t triangles) {
            for (const Record *t = r; t != r + 3 * triangles; t += 3, k += 3) {
                char *at = out.claim(triangle_room);
                for (int c = 0; c < 3; ++c) {
                    const colour *col = nullptr;
                    if constexpr (has_colour<Record>)
                        col = &t[c].diffuse;
                    at = position(at, t[c].vertex, col);
                    at = tagged(at, "vt ", t[c].map.Get(), 2);
                    at = tagged(at, "vn ", t[c].normal.Get(), 3);
                }
                *at++ = 'f';
                for (std::int64_t i = k; i < k + 3; ++i) {
                    *at++ = ' ';
                    at = decimal(at, i);
                    *at++ = '/';
                    at = decimal(at, i);
                    *at++ = '/';
                    at = decimal(at, i);
                }
                *at++ = '\n';
                out.commit(at);
            }
        },
        true);
}

void write_obj(const indexed_mesh &m, const std::string &mtllib, const std::vector<vec> *n,
               const std::vector<tex> *maps, byte_sink &out) {
    const bool normals = n != nullptr;
    out.put("# shapesdemo mesh, welded: " + std::to_string(m.positions.size()) + " vertices, " +
            std::to_string(m.triangles()) + " triangles\n");
    material_lines(mtllib, out);
    const bool colours = !m.colours.empty();
    for (std::size_t v = 0; v < m.positions.size(); ++v)
        out.commit(position(out.claim(line_room(6)), m.positions[v],
                            colours ? &m.colours[v] : nullptr));
    if (maps)
        for (const tex &v : *maps)
            out.commit(tagged(out.claim(line_room(2)), "vt ", v.Get(), 2));
    if (normals)
        for (const vec &v : *n)
            out.commit(tagged(out.claim(line_room(3)), "vn ", v.Get(), 3));
    for (std::size_t t = 0; t < m.triangles(); ++t) {
        char *at = out.claim(2 + 9 * (decimal_room + 2));
        *at++ = 'f';
        for (std::size_t c = 0; c < 3; ++c) {
            const std::int64_t i = std::int64_t(m.index[3 * t + c]) + 1;
            *at++ = ' ';
            at = decimal(at, i);
            if (maps || normals)
                *at++ = '/';
            if (maps)
                at = decimal(at, i);
            if (normals) {
                *at++ = '/';
                at = decimal(at, i);
            }
        }
        *at++ = '\n';
        out.commit(at);
    }
}

// Kd is the diffuse colour, Ka the ambient, Ks the specular, Ns the specular
// exponent and d the diffuse colour's alpha, each colour clamped to 0-1 as
// display values, the way OBJ readers take them; illum 2 lights all three.
void write_mtl(const shape_material &mat, byte_sink &out) {
    out.put("# shapesdemo mesh material\nnewmtl shape\n");
    const auto line = [&](const char *tag, const colour &c) {
        const float f[3] = {unit_clamp(c.r), unit_clamp(c.g), unit_clamp(c.b)};
        out.commit(tagged(out.claim(line_room(3)), tag, f, 3));
    };
    line("Ka ", mat.ambient);
    line("Kd ", mat.base);
    line("Ks ", mat.specular);
    const float ns = float(mat.shininess < 0 ? 0 : mat.shininess), d = unit_clamp(mat.base.a);
    out.commit(tagged(out.claim(line_room(1)), "Ns ", &ns, 1));
    out.commit(tagged(out.claim(line_room(1)), "d ", &d, 1));
    out.put("illum 2\n");
}

template void write_obj(const source<plain_record> &, const std::string &, byte_sink &);
template void write_obj(const source<colour_record> &, const std::string &, byte_sink &);

}  // namespace kogl::mesh_parts
