// Wavefront OBJ: v, vt and vn per record, then f a/a/a b/b/b c/c/c per
// triangle; welded, the distinct positions and texture coordinates, one vn
// per triangle (its own flat normal) and faces indexing all three.
#include <unordered_map>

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

}  // namespace

template <typename Record>
void write_obj(const source<Record> &s, byte_sink &out) {
    out.put("# shapesdemo mesh: " + std::to_string(s.records) + " vertices, " +
            std::to_string(s.records / 3) + " triangles\n");
    constexpr std::size_t triangle_room =
        3 * (2 * line_room(3) + line_room(2)) + 2 + 9 * (decimal_room + 1);
    std::int64_t k = 1;
    s.for_each_chunk(
        [&](const Record *r, std::size_t triangles) {
            for (const Record *t = r; t != r + 3 * triangles; t += 3, k += 3) {
                char *at = out.claim(triangle_room);
                for (int c = 0; c < 3; ++c) {
                    at = tagged(at, "v ", t[c].vertex.Get(), 3);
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

void write_obj(const indexed_mesh &m, byte_sink &out) {
    out.put("# shapesdemo mesh, welded: " + std::to_string(m.positions.size()) + " vertices, " +
            std::to_string(m.triangles()) + " triangles\n");
    for (const vec &p : m.positions)
        out.commit(tagged(out.claim(line_room(3)), "v ", p.Get(), 3));
    // Texture coordinates, each distinct pair once.
    std::unordered_map<std::uint64_t, std::int64_t> seen;
    std::vector<std::int64_t> vt(m.maps.size());
    for (std::size_t k = 0; k < m.maps.size(); ++k) {
        std::uint32_t u, v;
        std::memcpy(&u, &m.maps[k].u, 4);
        std::memcpy(&v, &m.maps[k].v, 4);
        const auto [at, fresh] =
            seen.try_emplace(std::uint64_t(u) << 32 | v, std::int64_t(seen.size()) + 1);
        vt[k] = at->second;
        if (fresh)
            out.commit(tagged(out.claim(line_room(2)), "vt ", m.maps[k].Get(), 2));
    }
    for (const vec &n : m.face_normals)
        out.commit(tagged(out.claim(line_room(3)), "vn ", n.Get(), 3));
    for (std::size_t t = 0; t < m.triangles(); ++t) {
        char *at = out.claim(2 + 9 * (decimal_room + 1));
        *at++ = 'f';
        for (std::size_t c = 0; c < 3; ++c) {
            *at++ = ' ';
            at = decimal(at, std::int64_t(m.index[3 * t + c]) + 1);
            *at++ = '/';
            at = decimal(at, vt[3 * t + c]);
            *at++ = '/';
            at = decimal(at, std::int64_t(t) + 1);
        }
        *at++ = '\n';
        out.commit(at);
    }
}

template void write_obj(const source<plain_record> &, byte_sink &);
template void write_obj(const source<colour_record> &, byte_sink &);

}  // namespace kogl::mesh_parts
