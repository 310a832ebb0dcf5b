// Binary STL: 80 header bytes (text padded with zeros, not starting with
// "solid", which marks ASCII STL), the triangle count, then per triangle its
// normal, the three corners and a zero attribute word. STL numbers no
// vertex, so a welded file holds each kept triangle with its corners moved to
// their vertices' positions. An unwelded file leaves out the triangles the
// weld would collapse (the zero-area facets of a sphere's poles, a cone's
// tip), which slicers count as degenerate and as open edges around them.
#include <cmath>
#include <limits>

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

// A size no generated shape's box exceeds: every vertex of a generator lies
// within the sum of its sizes of its origin, which the placement turns and
// moves; the margins cover the rounding of the floats. A built shape's
// records tell nothing before a pass over them: no bound.
template <typename Record>
double extent_bound(const source<Record> &s) {
    if (!s.generator)
        return std::numeric_limits<double>::infinity();
    const mesh_generator &g = *s.generator;
    const double r = std::fabs(double(g.size[0])) + std::fabs(double(g.size[1])) +
                     std::fabs(double(g.size[2]));
    double moved = 0;
    if (s.placed)
        for (const double t : s.placed->t)
            moved = std::max(moved, std::fabs(t));
    return 2 * (r * 1.001 + 1e-6 * (r + moved));
}

// Through a file that can be written again in place, one pass: the count
// is written as 0 and patched at the end. A triangle whose corners lie
// within the reach of the shape seen so far is left out (the final reach is
// no smaller); one farther apart than the reach of the bound is kept; one
// between stops the writing, the pass goes on for the shape's size, and a
// second pass writes the triangles from that one on. Generating the records
// is most of an STL's time, so the one pass takes about half of two
// (docs/benchmarks.md, STL row).
template <typename Record>
std::int64_t write_stl_in_place(const source<Record> &s, double tolerance, byte_sink &out) {
    header(out, 0);
    const std::int64_t count_at = out.offset() - 4;
    const double sure = tolerance * extent_bound(s);
    bounds all;
    std::int64_t kept = 0, judged = 0;
    bool stopped = false;
    s.for_each_chunk(
        [&](const Record *r, std::size_t triangles) {
            // The reach of the shape up to the chunk's end, no larger than
            // the final one.
            all.add(r, 3 * triangles);
            const double reach = tolerance * all.extent();
            for (const Record *t = r; t != r + 3 * triangles && !stopped; t += 3) {
                const double m = closest_corners(t);
                if (m > reach * reach) {
                    if (!(m > sure * sure)) {
                        stopped = true;
                        continue;
                    }
                    triangle(out, t[0].normal, t[0].vertex, t[1].vertex, t[2].vertex);
                    ++kept;
                }
                ++judged;
            }
        },
        false);
    if (stopped) {
        const double reach = tolerance * all.extent();
        std::int64_t seen = 0;
        s.for_each_chunk(
            [&](const Record *r, std::size_t triangles) {
                for (const Record *t = r; t != r + 3 * triangles; t += 3)
                    if (seen++ >= judged && keeps(t, reach, false)) {
                        triangle(out, t[0].normal, t[0].vertex, t[1].vertex, t[2].vertex);
                        ++kept;
                    }
            },
            false);
    }
    char count[4];
    store(count, std::uint32_t(kept));
    out.patch(count_at, count, 4);
    return kept;
}

}  // namespace

// Where the file cannot be written again in place (a pipe, a device), a
// counting pass first, then the data.
template <typename Record>
std::int64_t write_stl(const source<Record> &s, double tolerance, byte_sink &out) {
    if (out.patchable())
        return write_stl_in_place(s, tolerance, out);
    kept_triangles k = count_kept(s, tolerance, false);
    header(out, k.kept);
    std::int64_t first = 0;
    s.for_each_chunk(
        [&](const Record *r, std::size_t triangles) {
            k.each_kept(r, triangles, first, false, [&](const Record *t) {
                triangle(out, t[0].normal, t[0].vertex, t[1].vertex, t[2].vertex);
            });
            first += std::int64_t(triangles);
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
