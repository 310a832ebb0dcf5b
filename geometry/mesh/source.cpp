#include "source.h"

#include <cstdlib>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "generators.h"

namespace kogl::mesh_parts {

float cylinder_caps::top_radius() const {
    const float dr = float(std::fabs(double(base) - double(top)) / stacks);
    const double moved = stacks * double(dr);
    return float(double(base) - double(top) < 0 ? base + moved : base - moved);
}
float cylinder_caps::top_height() const { return float(stacks * double(float(double(height) / stacks))); }
std::int64_t cylinder_caps::records() const {
    if (!any())
        return 0;
    return 3 * std::int64_t(slices) * ((base != 0) + (top != 0));
}

cylinder_caps caps_of(const mesh_generator &g) {
    int slices = g.counts[0], stacks = g.counts[1];
    detail::guard_counts(slices, stacks);
    return {g.size[0], g.size[1], g.size[2], slices, stacks};
}

namespace {

void multiply(const double (&a)[3][3], const double (&b)[3][3], double (&c)[3][3]) {
    for (int p = 0; p < 3; ++p)
        for (int q = 0; q < 3; ++q)
            c[p][q] = a[p][0] * b[0][q] + a[p][1] * b[1][q] + a[p][2] * b[2][q];
}

void turn(int axis, double degrees, double (&r)[3][3]) {
    const double a = degrees * 3.14159265358979323846 / 180, c = std::cos(a), s = std::sin(a);
    const int i = (axis + 1) % 3, j = (axis + 2) % 3;
    for (int p = 0; p < 3; ++p)
        for (int q = 0; q < 3; ++q)
            r[p][q] = p == q;
    r[i][i] = c;
    r[i][j] = -s;
    r[j][i] = s;
    r[j][j] = c;
}

}  // namespace

placement::placement(const vec &position, const ko3d::angle3d<float> &angle) {
    double rx[3][3], ry[3][3], rz[3][3], xy[3][3];
    turn(0, angle[0], rx);
    turn(1, angle[1], ry);
    turn(2, angle[2], rz);
    multiply(rx, ry, xy);
    multiply(xy, rz, m);
    t[0] = position.x;
    t[1] = position.y;
    t[2] = position.z;
}

vec placement::apply(const vec &v, bool move) const {
    double r[3];
    for (int p = 0; p < 3; ++p)
        r[p] = m[p][0] * v.x + m[p][1] * v.y + m[p][2] * v.z + (move ? t[p] : 0);
    return vec(float(r[0]), float(r[1]), float(r[2]));
}

namespace {

using outline_use_fn = std::function<void(const outline *, std::size_t)>;

// 1024 triangles: 96 KiB of one-colour records, 144 KiB of two-colour ones,
// which stay in the processor's second-level cache while a writer formats
// them into the byte sink.
constexpr std::size_t chunk_triangles = 512;

// Whether every value of n records is finite, without a branch a value: a
// float is infinite or NaN when its exponent bits are all ones, and adding
// one to its exponent then carries into the sign bit. With SSE2 four floats
// a step: a record's eight (and a colour's four) lie one after another from
// its vertex on. The per-record check (finite()) finds the record that is
// not; checked one value at a time, the check took a tenth of an STL's time.
template <typename Record>
bool all_finite(const Record *r, std::size_t n) {
#if defined(__SSE2__)
    static const bool contiguous = [] {
        const Record x;
        const char *v = reinterpret_cast<const char *>(&x.vertex.x);
        bool ok = reinterpret_cast<const char *>(&x.normal.y) == v + 16 &&
                  reinterpret_cast<const char *>(&x.map.v) == v + 28;
        if constexpr (has_colour<Record>)
            ok = ok && reinterpret_cast<const char *>(&x.diffuse.a) - reinterpret_cast<const char *>(&x.diffuse.r) == 12;
        return ok;
    }();
    if (contiguous) {
        const __m128i exponent = _mm_set1_epi32(0x7f800000), one = _mm_set1_epi32(0x00800000);
        __m128i any = _mm_setzero_si128();
        const auto add = [&](const float *at) {
            const __m128i u = _mm_loadu_si128(reinterpret_cast<const __m128i *>(at));
            any = _mm_or_si128(any, _mm_add_epi32(_mm_and_si128(u, exponent), one));
        };
        for (std::size_t k = 0; k < n; ++k) {
            add(&r[k].vertex.x);
            add(&r[k].normal.y);
            if constexpr (has_colour<Record>)
                add(r[k].diffuse.Get());
        }
        return _mm_movemask_ps(_mm_castsi128_ps(any)) == 0;
    }
#endif
    const auto bits = [](float v) {
        std::uint32_t u;
        std::memcpy(&u, &v, 4);
        return (u & 0x7f800000u) + 0x00800000u;
    };
    std::uint32_t any = 0;
    for (std::size_t k = 0; k < n; ++k) {
        any |= bits(r[k].vertex.x) | bits(r[k].vertex.y) | bits(r[k].vertex.z) |
               bits(r[k].normal.x) | bits(r[k].normal.y) | bits(r[k].normal.z) |
               bits(r[k].map.u) | bits(r[k].map.v);
        if constexpr (has_colour<Record>)
            any |= bits(r[k].diffuse.r) | bits(r[k].diffuse.g) | bits(r[k].diffuse.b) |
                   bits(r[k].diffuse.a);
    }
    return (any & 0x80000000u) == 0;
}

// The failures of a pass over a source's records.
[[noreturn]] void not_finite_at(std::int64_t record) {
    fail(mesh_error::bad_records,
         "record " + std::to_string(record) + " holds a value that is not finite");
}
[[noreturn]] void more_than_counted(std::int64_t expected) {
    fail(mesh_error::bad_records, "more records than the " + std::to_string(expected) + " counted");
}
[[noreturn]] void not_as_counted(std::int64_t seen, std::int64_t expected) {
    fail(mesh_error::bad_records,
         std::to_string(seen) + " records where " + std::to_string(expected) + " were counted");
}

// The chunk being filled, then placed, checked and handed on.
template <typename Record>
class chunker {
public:
    using chunk_use = typename source<Record>::chunk_use;

    chunker(const source<Record> &s, const chunk_use &use)
        : placed_(s.placed), expected_(s.records), use_(use), held_(3 * chunk_triangles) {}

    void add(const Record &a, const Record &b, const Record &c) {
        Record *at = &held_[3 * count_];
        at[0] = a;
        at[1] = b;
        at[2] = c;
        if (++count_ == chunk_triangles)
            flush();
    }
    // A triangle whose normal is yet to be formed from its corners (at the
    // chunk's end). Such triangles come after any others of the chunk.
    void add_unnormalled(const Record &a, const Record &b, const Record &c) {
        if (first_unnormalled_ > count_)
            first_unnormalled_ = count_;
        add(a, b, c);
    }
    // A built shape's triangles: handed on where they stand unless placed.
    void add_run(const Record *first, std::size_t triangles) {
        if (placed_) {
            for (std::size_t t = 0; t < triangles; ++t)
                add(first[3 * t], first[3 * t + 1], first[3 * t + 2]);
            return;
        }
        for (std::size_t done = 0; done < triangles; done += chunk_triangles)
            hand(first + 3 * done, std::min(chunk_triangles, triangles - done));
    }
    void finish() {
        flush();
        if (seen_ != expected_)
            not_as_counted(seen_, expected_);
    }

    // For a target that writes whole triangles into the chunk itself
    // (row_target): the next triangle's first record, the chunk's end, and
    // added_to(end), which takes the triangles written up to end (flushing a
    // full chunk). Those triangles come before any unnormalled ones.
    Record *next() { return held_.data() + 3 * count_; }
    Record *chunk_end() { return held_.data() + 3 * chunk_triangles; }
#if defined(__GNUC__)
    __attribute__((noinline))  // once a chunk: kept out of the emitters' flattened loops
#endif
    void added_to(Record *end) {
        count_ = std::size_t(end - held_.data()) / 3;
        if (count_ == chunk_triangles)
            flush();
    }

private:
    void flush() {
        if (count_ == 0)
            return;
        if (first_unnormalled_ < count_)
            form_normals(first_unnormalled_, count_);
        first_unnormalled_ = chunk_triangles;
        if (placed_)
            for (std::size_t k = 0; k < 3 * count_; ++k) {
                held_[k].vertex = placed_->apply(held_[k].vertex, true);
                held_[k].normal = placed_->apply(held_[k].normal, false);
            }
        const std::size_t n = count_;
        count_ = 0;
        hand(held_.data(), n);
    }
    // Checks each triangle; where one fails, those before it go on first.
    void hand(const Record *first, std::size_t triangles) {
        if (all_finite(first, 3 * triangles) && seen_ + 3 * std::int64_t(triangles) <= expected_) {
            seen_ += 3 * std::int64_t(triangles);
            use_(first, triangles);
            return;
        }
        for (std::size_t t = 0; t < triangles; ++t) {
            for (int c = 0; c < 3; ++c)
                if (!finite(first[3 * t + std::size_t(c)])) {
                    use_(first, t);
                    not_finite_at(seen_ + c);
                }
            seen_ += 3;
            if (seen_ > expected_) {
                use_(first, t);
                more_than_counted(expected_);
            }
        }
        use_(first, triangles);
    }

    // The normals of the held triangles [from, to): face_normal's, formed
    // several triangles at once by detail::fill_face_normals from the
    // corners as stored. In a loop of their own rather than where the
    // generator makes the corners: formed there two at a time, g++ 12 at -O2
    // compiled a cylinder's into other bits (its vectorised code did not
    // round a corner to float before the normal used it).
    void form_normals(std::size_t from, std::size_t to) {
        Record *first = &held_[3 * from];
        unsigned char *bytes = reinterpret_cast<unsigned char *>(first);
        const auto at = [&](const void *field) {
            return std::size_t(static_cast<const unsigned char *>(field) - bytes);
        };
        const std::size_t vertex = at(&first->vertex);
        if (at(&first->normal) == vertex + sizeof(vec)) {
            detail::fill_face_normals(bytes, sizeof(Record), vertex, to - from);
            return;
        }
        for (Record *t = first; t != first + 3 * (to - from); t += 3)  // another layout
            t[0].normal = t[1].normal = t[2].normal =
                detail::face_normal(t[0].vertex, t[1].vertex, t[2].vertex);
    }

    const placement *placed_;
    std::int64_t expected_, seen_ = 0;
    const chunk_use &use_;
    std::vector<Record> held_;
    std::size_t count_ = 0;
    std::size_t first_unnormalled_ = chunk_triangles;
};

// A generator's target that adds each face to the chunk, whose normal the
// chunker forms as the shapes' CreateFace does, and, for the two-colour
// shapes, one rand() per record in record order (odd: colour a, even:
// colour b).
template <typename Record>
struct face_target {
    chunker<Record> &out;
    const colour *a = nullptr, *b = nullptr;
    bool colours = true;
    float lift = 0;  // added to every y: a cap at the top of a cylinder
    // u turned to 1 - u: the base cap, whose disk maps its texture as seen
    // from +y, faces -y, where that mapping would read mirrored.
    bool mirror = false;

    void CreateFace(vec p1, vec p2, vec p3, tex m1, tex m2, tex m3) {
        if (mirror) {
            m1.u = 1 - m1.u;
            m2.u = 1 - m2.u;
            m3.u = 1 - m3.u;
        }
        if (lift != 0) {
            p1.y = lift;
            p2.y = lift;
            p3.y = lift;
        }
        const vec n;  // formed by the chunker
        if constexpr (has_colour<Record>) {
            const colour none;
            const colour &c1 = colours ? pick() : none;
            const colour &c2 = colours ? pick() : none;
            const colour &c3 = colours ? pick() : none;
            out.add_unnormalled(Record(p1, n, m1, c1), Record(p2, n, m2, c2),
                                Record(p3, n, m3, c3));
        } else {
            out.add_unnormalled(Record(p1, n, m1), Record(p2, n, m2), Record(p3, n, m3));
        }
    }
    const colour &pick() const { return std::rand() % 2 != 0 ? *a : *b; }
};

#if KOGL_NORMALS_AFTER_RECORDS
// The one-colour sphere's, cylinder's and disk's target: the emitter forms
// each block's normals with the set kernels and hands every triangle as its
// corners' rows and its normal, which go into the chunk whole (two 16-byte
// stores a record after its vtable pointer), so that the chunk needs no
// normals pass reading the records back. Its state is by value (the
// emitter writes through a copy of it and copies it back); the chunker
// learns the count at a chunk's end and at settle(). The caps (lift,
// mirror) and the two-colour records stay with face_target.
// The 2048 x 2048 sphere to /dev/shm, the whole command on one core, the
// median of 15 runs alternating with face_target's build: STL 254 -> 246 ms
// (user time 130 -> 110), GLB 448 -> 442, PLY binary 434 -> 423.
struct row_target {
    chunker<plain_record> *out;
    plain_record *at, *end;  // the next triangle's first record; the chunk's end

    static constexpr bool takes_rows = true;

    void CreateFaceRows(const detail::corner_rows &c1, const detail::corner_rows &c2,
                        const detail::corner_rows &c3, float nx, float ny, float nz) {
        const detail::corner_rows n = detail::normal_rows(nx, ny, nz);
        detail::store_rows(&at[0].vertex.x, c1, n);
        detail::store_rows(&at[1].vertex.x, c2, n);
        detail::store_rows(&at[2].vertex.x, c3, n);
        step();
    }
    void settle() { out->added_to(at); }

    void step() {
        at += 3;
        if (at == end) {
            out->added_to(at);
            at = out->next();
        }
    }
};

// Whether a record's normal follows its vertex and its map the normal, as
// row_target writes them.
bool rows_layout() {
    static const bool rows = [] {
        const plain_record x;
        const char *v = reinterpret_cast<const char *>(&x.vertex);
        return reinterpret_cast<const char *>(&x.normal) == v + sizeof(vec) &&
               reinterpret_cast<const char *>(&x.map) == v + 2 * sizeof(vec);
    }();
    return rows;
}
#endif

template <typename Target>
void emit_caps(Target &target, const cylinder_caps &c) {
    if (!c.any())
        return;
    if (c.base != 0) {
        target.mirror = true;
        detail::emit_disk(target, c.base, 0.0f, c.slices, 1);
        target.mirror = false;
    }
    if (c.top != 0) {
        target.lift = c.top_height();
        detail::emit_disk(target, 0.0f, c.top_radius(), c.slices, 1);
        target.lift = 0;
    }
}

template <typename Target>
void emit_generator(Target &target, const mesh_generator &g) {
    switch (g.kind) {
        case mesh_generator::box:
            if constexpr (!detail::takes_rows<Target>::value)  // row_target takes no box
                detail::emit_box(target, g.size[0], g.size[1], g.size[2],
                                 g.counts[0] < 1 ? 1 : g.counts[0]);
            break;
        case mesh_generator::sphere: {
            int stacks = g.counts[0], slices = g.counts[1];
            detail::guard_counts(stacks, slices);
            detail::emit_sphere(target, g.size[0], stacks, slices, 1.0f);
            break;
        }
        case mesh_generator::cylinder: {
            const cylinder_caps c = caps_of(g);
            detail::emit_cylinder(target, g.size[0], g.size[1], g.size[2], c.slices, c.stacks,
                                  2.0f);
            break;
        }
        case mesh_generator::disk: {
            int slices = g.counts[0], rings = g.counts[1];
            detail::guard_counts(slices, rings);
            detail::emit_disk(target, g.size[0], g.size[1], slices, rings);
            break;
        }
    }
}

// The outlines of a generator's triangles, gathered into a chunk and
// checked as chunker checks records: a triangle's record c is not finite
// when its corner, its texture coordinate or the triangle's normal is not.
class outline_chunker {
public:
    outline_chunker(std::int64_t expected, const outline_use_fn &use)
        : expected_(expected), use_(use), held_(chunk_triangles) {}

    void add(const vec &p1, const vec &p2, const vec &p3, bool unit) {
        outline &o = held_[count_];
        o.corner[0] = p1;
        o.corner[1] = p2;
        o.corner[2] = p3;
        o.unit_normal = unit;
        if (++count_ == chunk_triangles)
            flush();
    }
    // The triangle's first record that is not finite (0 to 2) holds a value
    // that is not: those before it go on first.
    [[noreturn]] void not_finite(int c) {
        flush();
        not_finite_at(seen_ + c);
    }
    void finish() {
        flush();
        if (seen_ != expected_)
            not_as_counted(seen_, expected_);
    }

private:
    void flush() {
        const std::size_t n = count_;
        count_ = 0;
        if (seen_ + 3 * std::int64_t(n) > expected_) {
            const std::size_t fit = std::size_t((expected_ - seen_) / 3);
            use_(held_.data(), fit);
            more_than_counted(expected_);
        }
        seen_ += 3 * std::int64_t(n);
        if (n != 0)
            use_(held_.data(), n);
    }

    std::int64_t expected_, seen_ = 0;
    const outline_use_fn &use_;
    std::vector<outline> held_;
    std::size_t count_ = 0;
};

// The bits of a float that tell whether it is finite (the sign bit of the
// result: see all_finite).
inline std::uint32_t not_finite_bit(float v) {
    std::uint32_t u;
    std::memcpy(&u, &v, 4);
    return ((u & 0x7f800000u) + 0x00800000u) & 0x80000000u;
}

// A generator's target for the outlines. Its normal, face_normal's w / |w|
// of the cross product w, is a finite unit normal whenever w's largest
// component lies in [2^-100, 2^100]: then |w| and its float are normal
// floats, each component of w / |w| is rounded once (by at most 2^-24 of
// itself, or below 2^-149 where it is subnormal), and the squared length
// stays within 4e-7 of 1, far inside unit_length's bounds. Only outside
// that range (no area, or sizes near the float's limits) is the normal
// formed and judged.
struct outline_target {
    outline_chunker &out;
    float lift = 0;  // as face_target's
    bool mirror = false;  // as face_target's: 1 - u is finite where u is

    void CreateFace(vec p1, vec p2, vec p3, const tex &m1, const tex &m2, const tex &m3) {
        if (lift != 0) {
            p1.y = lift;
            p2.y = lift;
            p3.y = lift;
        }
        vec e1, e2;
        e1.Vector(p1, p2);
        e2.Vector(p1, p3);
        const vec w = e1 * e2;
        // A finite cross product comes from finite edges, and those from
        // finite corners (an infinite or NaN corner makes its edges so, and
        // any product of one infinite or NaN).
        const std::uint32_t odd = not_finite_bit(w.x) | not_finite_bit(w.y) |
                                  not_finite_bit(w.z) | not_finite_bit(m1.u) |
                                  not_finite_bit(m1.v) | not_finite_bit(m2.u) |
                                  not_finite_bit(m2.v) | not_finite_bit(m3.u) |
                                  not_finite_bit(m3.v);
        const float big = std::max(std::max(std::fabs(w.x), std::fabs(w.y)), std::fabs(w.z));
        if (odd == 0 && big >= 0x1p-100f && big <= 0x1p100f) {
            out.add(p1, p2, p3, true);
            return;
        }
        const vec *p[3] = {&p1, &p2, &p3};
        const tex *m[3] = {&m1, &m2, &m3};
        std::uint32_t bad[3];
        for (int c = 0; c < 3; ++c)
            bad[c] = not_finite_bit(p[c]->x) | not_finite_bit(p[c]->y) |
                     not_finite_bit(p[c]->z) | not_finite_bit(m[c]->u) | not_finite_bit(m[c]->v);
        const vec n = e1.Normal(e2);
        if ((not_finite_bit(n.x) | not_finite_bit(n.y) | not_finite_bit(n.z)) != 0)
            out.not_finite(0);
        for (int c = 0; c < 3; ++c)
            if (bad[c] != 0)
                out.not_finite(c);
        out.add(p1, p2, p3, unit_length(n));
    }
};

}  // namespace

template <typename Record>
void source<Record>::for_each_outline(const outline_use &use) const {
    if (built || placed || !generator) {
        // From the records (placed ones are judged as placed).
        std::vector<outline> held(chunk_triangles);
        for_each_chunk(
            [&](const Record *r, std::size_t triangles) {
                for (std::size_t done = 0; done < triangles; done += chunk_triangles) {
                    const std::size_t n = std::min(chunk_triangles, triangles - done);
                    for (std::size_t t = 0; t < n; ++t) {
                        const Record *c = r + 3 * (done + t);
                        held[t] = {{c[0].vertex, c[1].vertex, c[2].vertex},
                                   unit_length(c[0].normal)};
                    }
                    use(held.data(), n);
                }
            },
            false);
        return;
    }
    outline_chunker out(records, use);
    outline_target target{out};
    emit_generator(target, *generator);
    if (caps)
        emit_caps(target, cap);
    out.finish();
}

template <typename Record>
void source<Record>::for_each_chunk(const chunk_use &use, bool colours) const {
    chunker<Record> out(*this, use);
    face_target<Record> target{out, colour_a, colour_b, colours};
    if (built) {
        out.add_run(built->data(), built->size() / 3);
    } else if (generator) {
#if KOGL_NORMALS_AFTER_RECORDS
        if constexpr (!has_colour<Record>) {
            if (generator->kind != mesh_generator::box && rows_layout()) {
                row_target rows{&out, out.next(), out.chunk_end()};
                emit_generator(rows, *generator);
                rows.settle();
                if (caps)
                    emit_caps(target, cap);
                out.finish();
                return;
            }
        }
#endif
        emit_generator(target, *generator);
    }
    if (caps)
        emit_caps(target, cap);
    out.finish();
}

template struct source<plain_record>;
template struct source<colour_record>;

}  // namespace kogl::mesh_parts
