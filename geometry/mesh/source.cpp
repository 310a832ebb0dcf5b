#include "source.h"

#include <cstdlib>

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

// 1024 triangles: 96 KiB of one-colour records, 144 KiB of two-colour ones,
// which stay in the processor's second-level cache while a writer formats
// them into the byte sink.
constexpr std::size_t chunk_triangles = 1024;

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
            fail(mesh_error::bad_records, std::to_string(seen_) + " records where " +
                                              std::to_string(expected_) + " were counted");
    }

private:
    void flush() {
        if (count_ == 0)
            return;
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
        for (std::size_t t = 0; t < triangles; ++t) {
            for (int c = 0; c < 3; ++c)
                if (!finite(first[3 * t + std::size_t(c)])) {
                    use_(first, t);
                    fail(mesh_error::bad_records, "record " + std::to_string(seen_ + c) +
                                                      " holds a value that is not finite");
                }
            seen_ += 3;
            if (seen_ > expected_) {
                use_(first, t);
                fail(mesh_error::bad_records,
                     "more records than the " + std::to_string(expected_) + " counted");
            }
        }
        use_(first, triangles);
    }

    const placement *placed_;
    std::int64_t expected_, seen_ = 0;
    const chunk_use &use_;
    std::vector<Record> held_;
    std::size_t count_ = 0;
};

// A generator's target that adds each face to the chunk: the same normal as
// the shapes' CreateFace and, for the two-colour shapes, one rand() per
// record in record order (odd: colour a, even: colour b).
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
        vec e1, e2;
        e1.Vector(p1, p2);
        e2.Vector(p1, p3);
        const vec n = e1.Normal(e2);
        if constexpr (has_colour<Record>) {
            const colour none;
            const colour &c1 = colours ? pick() : none;
            const colour &c2 = colours ? pick() : none;
            const colour &c3 = colours ? pick() : none;
            out.add(Record(p1, n, m1, c1), Record(p2, n, m2, c2), Record(p3, n, m3, c3));
        } else {
            out.add(Record(p1, n, m1), Record(p2, n, m2), Record(p3, n, m3));
        }
    }
    const colour &pick() const { return std::rand() % 2 != 0 ? *a : *b; }
};

template <typename Record>
void emit_caps(face_target<Record> &target, const cylinder_caps &c) {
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

template <typename Record>
void emit_generator(face_target<Record> &target, const mesh_generator &g) {
    switch (g.kind) {
        case mesh_generator::box:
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

}  // namespace

template <typename Record>
void source<Record>::for_each_chunk(const chunk_use &use, bool colours) const {
    chunker<Record> out(*this, use);
    face_target<Record> target{out, colour_a, colour_b, colours};
    if (built)
        out.add_run(built->data(), built->size() / 3);
    else if (generator)
        emit_generator(target, *generator);
    if (caps)
        emit_caps(target, cap);
    out.finish();
}

template struct source<plain_record>;
template struct source<colour_record>;

}  // namespace kogl::mesh_parts
