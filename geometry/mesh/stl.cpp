// Binary STL: 80 header bytes (text padded with zeros, not starting with
// "solid", which marks ASCII STL), the triangle count, then per triangle its
// normal, the three corners and a zero attribute word. STL numbers no
// vertex, so a welded file holds each kept triangle with its corners moved to
// their vertices' positions. An unwelded file leaves out the triangles the
// weld would collapse (the zero-area facets of a sphere's poles, a cone's
// tip), which slicers count as degenerate and as open edges around them.
#include "slivers.h"
#include "writers.h"

namespace kogl::mesh_parts {

namespace {

void header(byte_sink &out, std::int64_t triangles) {
    std::string text = "shapesdemo binary STL";
    text.resize(80, '\0');
    out.put(text);
    out.le32(std::uint32_t(triangles));
}

void triangle(byte_sink &out, const vec &n, const vec &a, const vec &b, const vec &c) {
    char *at = store(store(store(store(out.claim(50), n), a), b), c);
    at[0] = 0;
    at[1] = 0;
    out.commit(at + 2);
}

}  // namespace

template <typename Record>
std::int64_t write_stl(const source<Record> &s, double tolerance, byte_sink &out) {
    const kept_triangles k = count_kept(s, tolerance, false);
    header(out, k.kept);
    s.for_each_chunk(
        [&](const Record *r, std::size_t triangles) {
            for (const Record *t = r; t != r + 3 * triangles; t += 3)
                if (keeps(t, k.reach, false))
                    triangle(out, t[0].normal, t[0].vertex, t[1].vertex, t[2].vertex);
        },
        false);
    return k.kept;
}

void write_stl(const indexed_mesh &m, byte_sink &out) {
    header(out, std::int64_t(m.triangles()));
    for (std::size_t t = 0; t < m.triangles(); ++t)
        triangle(out, m.face_normals[t], m.positions[m.index[3 * t]],
                 m.positions[m.index[3 * t + 1]], m.positions[m.index[3 * t + 2]]);
}

template std::int64_t write_stl(const source<plain_record> &, double, byte_sink &);
template std::int64_t write_stl(const source<colour_record> &, double, byte_sink &);

}  // namespace kogl::mesh_parts
