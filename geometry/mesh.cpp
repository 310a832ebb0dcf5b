#include "mesh.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <exception>
#include <filesystem>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>
#include <system_error>
#include <thread>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "generators.h"
#include "mesh_file.h"

#ifndef SHAPESDEMO_VERSION
#define SHAPESDEMO_VERSION "unknown"
#endif

namespace kogl {
namespace {

namespace fs = std::filesystem;
using vec = ko3d::vector3d<float>;
using tex = ko3d::mapping<float>;
using colour = ko3d::color<float>;

template <typename Record>
constexpr bool has_colour = std::is_same_v<Record, bodyK<float>>;

[[noreturn]] void fail(mesh_error::kind kind, const std::string &what) {
    throw mesh_error(kind, "mesh: " + what);
}

// Little-endian stores into a block, whatever the host's byte order; each
// returns the place after what it stored. On a little-endian host a float's
// bytes are its own, copied at once.
char *store(char *at, std::uint32_t u) {
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    std::memcpy(at, &u, 4);
#else
    at[0] = char(u & 0xffu);
    at[1] = char((u >> 8) & 0xffu);
    at[2] = char((u >> 16) & 0xffu);
    at[3] = char(u >> 24);
#endif
    return at + 4;
}
char *store(char *at, float v) {
    static_assert(sizeof(float) == 4, "32-bit floats");
    std::uint32_t u;
    std::memcpy(&u, &v, 4);
    return store(at, u);
}
char *store(char *at, const vec &v) { return store(store(store(at, v.x), v.y), v.z); }

// Full blocks handed to the C library by a thread of their own, so that
// formatting the next block and the kernel's copy of this one into the file
// overlap: a large binary file then takes little more than writing its bytes
// takes. One block is written at a time, in the order handed on; after a
// failed write no more are written, and the failure is kept until asked for.
// The thread inherits the caller's signal mask, so a write fails or raises a
// signal (SIGPIPE, SIGXFSZ) exactly as the caller's own write would.
class block_writer {
public:
    explicit block_writer(std::FILE *file) : file_(file), thread_([this] { run(); }) {}
    block_writer(const block_writer &) = delete;
    block_writer &operator=(const block_writer &) = delete;
    // Waits for the block being written, then ends the thread.
    ~block_writer() {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            stop_ = true;
        }
        changed_.notify_all();
        thread_.join();
    }

    // Takes the first n bytes of `block` to write and gives back, in its
    // place, the block written before (once that write has ended). The errno
    // of an earlier failed write, or 0.
    int hand(std::vector<char> &block, std::size_t n) {
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait(lock, [this] { return !busy_; });
        if (error_ == 0) {
            block.swap(spare_);
            size_ = n;
            busy_ = true;
            changed_.notify_all();
        }
        return error_;
    }
    // Waits until every block handed on is written; the errno of a failed
    // write, or 0.
    int wait() {
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait(lock, [this] { return !busy_; });
        return error_;
    }

private:
    void run() {
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            changed_.wait(lock, [this] { return busy_ || stop_; });
            if (!busy_)
                return;
            lock.unlock();
            const bool ok = std::fwrite(spare_.data(), 1, size_, file_) == size_;
            const int error = ok ? 0 : errno != 0 ? errno : EIO;
            lock.lock();
            error_ = error;
            busy_ = false;
            changed_.notify_all();
        }
    }

    std::FILE *file_;
    std::vector<char> spare_;
    std::size_t size_ = 0;
    bool busy_ = false, stop_ = false;
    int error_ = 0;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::thread thread_;  // last: started once the rest is set up
};

// Bytes on their way to a file, in blocks of 1 MiB (the kernel takes large
// writes into the page cache much faster than small ones). From the first
// full block on, blocks go to a block_writer, or, where no thread can be
// started, straight to the C library. Every failed write of the C library
// becomes a mesh_error. Bytes not yet handed on when an exception leaves the
// writers are dropped; blocks handed on are written first.
class output {
public:
    static constexpr std::size_t block = 1 << 20;

    explicit output(std::FILE *file) : file_(file), buf_(block) {}

    void text(std::string_view s) {
        if (s.size() > block) {
            drain();
            settle();
            put(s.data(), s.size());
            return;
        }
        room(s.size());
        std::memcpy(buf_.data() + used_, s.data(), s.size());
        used_ += s.size();
    }
    void ch(char c) {
        room(1);
        buf_[used_++] = c;
    }
    // The shortest decimal that reads back as exactly this float.
    void decimal(float v) {
        room(32);
        used_ = std::size_t(std::to_chars(buf_.data() + used_, buf_.data() + block, v).ptr -
                            buf_.data());
    }
    void decimal(std::int64_t v) {
        room(24);
        used_ = std::size_t(std::to_chars(buf_.data() + used_, buf_.data() + block, v).ptr -
                            buf_.data());
    }
    void le32(std::uint32_t u) {
        room(4);
        store(buf_.data() + used_, u);
        used_ += 4;
    }
    // n floats as little-endian 32-bit words.
    void f32s(const float *v, int n) {
        char *at = claim(4 * std::size_t(n));
        for (int i = 0; i < n; ++i)
            at = store(at, v[i]);
        used_ += 4 * std::size_t(n);
    }
    // Room for n bytes (at most a block) at the place returned, which the
    // caller fills and then counts with claimed(n): the binary writers
    // check the room once per triangle.
    char *claim(std::size_t n) {
        room(n);
        return buf_.data() + used_;
    }
    void claimed(std::size_t n) { used_ += n; }
    // Every byte before is in the C library's hands, and no thread holds a
    // block: what follows may be written with write_now.
    void settle_all() {
        drain(true);
        settle();
    }
    // Writes n bytes on the caller's thread, after settle_all.
    void write_now(const char *p, std::size_t n) { put(p, n); }
    void finish() {
        settle_all();
        writer_.reset();
        if (std::fflush(file_) != 0)
            failed(errno);
    }

private:
    void room(std::size_t n) {
        if (block - used_ < n)
            drain();
    }
    // Hands the C library at most a block at a time. The kernel takes a
    // larger write into the page cache in larger pieces of memory, and where
    // free memory is not in such pieces, finding them costs several times
    // what the copy does.
    void put(const char *p, std::size_t n) {
        while (n != 0) {
            const std::size_t part = std::min(n, block);
            if (std::fwrite(p, 1, part, file_) != part)
                failed(errno);
            p += part;
            n -= part;
        }
    }
    // Hands the block on. The last block of a file, and every one where no
    // thread can be started, is written here.
    void drain(bool last = false) {
        if (used_ == 0)
            return;
        if (last ? writer_ != nullptr : writing()) {
            if (const int error = writer_->hand(buf_, used_))
                failed(error);
            buf_.resize(block);  // the writer's first spare block is empty
        } else {
            put(buf_.data(), used_);
        }
        used_ = 0;
    }
    // Whether blocks go to a block_writer, started here the first time.
    bool writing() {
        if (!writer_ && threads_) {
            try {
                writer_ = std::make_unique<block_writer>(file_);
            } catch (const std::system_error &) {
                threads_ = false;
            }
        }
        return writer_ != nullptr;
    }
    // Every block handed on is in the C library's hands.
    void settle() {
        if (writer_)
            if (const int error = writer_->wait())
                failed(error);
    }
    [[noreturn]] void failed(int error) {
        fail(mesh_error::write_failed, std::string("write failed: ") + std::strerror(error));
    }

    std::FILE *file_;
    std::vector<char> buf_;
    std::size_t used_ = 0;
    bool threads_ = true;
    std::unique_ptr<block_writer> writer_;  // last: destroyed first, after its last write
};

// The binary part of a glTF file: straight into a .glb file, or as base64
// inside the JSON of a .gltf file.
class binary_out {
public:
    binary_out(output &out, bool base64) : out_(out), base64_(base64) {}

    // The output the bytes go to unchanged, or null when they become base64.
    output *direct() const { return base64_ ? nullptr : &out_; }

    void f32s(const float *v, int n) {
        if (!base64_)
            return out_.f32s(v, n);
        for (int i = 0; i < n; ++i) {
            std::uint32_t u;
            std::memcpy(&u, v + i, sizeof u);
            word(u);
        }
    }
    void le32(std::uint32_t u) {
        if (!base64_)
            return out_.le32(u);
        word(u);
    }
    // The last group, padded with '='.
    void finish() {
        if (!base64_ || held_ == 0)
            return;
        const std::uint32_t g =
            std::uint32_t(carry_[0]) << 16 | std::uint32_t(held_ > 1 ? carry_[1] : 0) << 8;
        out_.ch(digit(g >> 18));
        out_.ch(digit(g >> 12));
        out_.ch(held_ > 1 ? digit(g >> 6) : '=');
        out_.ch('=');
        held_ = 0;
    }

private:
    static char digit(std::uint32_t six) {
        return "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/"[six & 63u];
    }
    void word(std::uint32_t u) {
        for (int k = 0; k < 4; ++k) {
            carry_[held_++] = (unsigned char)((u >> (8 * k)) & 0xffu);
            if (held_ == 3) {
                const std::uint32_t g =
                    std::uint32_t(carry_[0]) << 16 | std::uint32_t(carry_[1]) << 8 | carry_[2];
                out_.ch(digit(g >> 18));
                out_.ch(digit(g >> 12));
                out_.ch(digit(g >> 6));
                out_.ch(digit(g));
                held_ = 0;
            }
        }
    }

    output &out_;
    bool base64_;
    unsigned char carry_[3] = {0, 0, 0};
    int held_ = 0;
};

// ---- records on their way ----------------------------------------------------
// A source hands every triangle, as a pointer to its three records, to a
// callable, in the shape's order. `colours` is false in a pass that needs the
// positions only: a streamed two-colour generator then draws no rand(), so
// that the pass that writes draws the sequence the built shape drew.

template <typename Record>
bool finite(const Record &r) {
    bool ok = std::isfinite(r.vertex.x) && std::isfinite(r.vertex.y) && std::isfinite(r.vertex.z) &&
              std::isfinite(r.normal.x) && std::isfinite(r.normal.y) && std::isfinite(r.normal.z) &&
              std::isfinite(r.map.u) && std::isfinite(r.map.v);
    if constexpr (has_colour<Record>)
        ok = ok && std::isfinite(r.diffuse.r) && std::isfinite(r.diffuse.g) &&
             std::isfinite(r.diffuse.b) && std::isfinite(r.diffuse.a);
    return ok;
}

// Where a triangle of a built shape, checked out of order, holds a record
// that is not finite, the pass of the source, which checks records in order,
// throws the error that names the first such record.
template <typename Record, typename Source>
void check_in_order(const Source &source, const Record *three) {
    if (!(finite(three[0]) && finite(three[1]) && finite(three[2])))
        source([](const Record *) {}, false);
}

// The records of a built shape.
template <typename Record>
struct built_source {
    const std::vector<Record> &records;
    template <typename Each>
    void operator()(Each &&each, bool) const {
        const std::size_t whole = records.size() - records.size() % 3;
        for (std::size_t k = 0; k < whole; k += 3)
            each(&records[k]);
    }
};

// A generator's target that hands each face on instead of storing it: the
// same normal as the shapes' CreateFace and, for the two-colour shapes, one
// rand() per record in record order (odd: colour a, even: colour b).
template <typename Record, typename Each>
struct face_target {
    Each &each;
    const colour *a = nullptr, *b = nullptr;
    bool colours = true;
    float lift = 0;  // added to every y: a cap at the top of a cylinder

    void CreateFace(vec p1, vec p2, vec p3, const tex &m1, const tex &m2, const tex &m3) {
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
            const Record r[3] = {Record(p1, n, m1, c1), Record(p2, n, m2, c2),
                                 Record(p3, n, m3, c3)};
            each(r);
        } else {
            const Record r[3] = {Record(p1, n, m1), Record(p2, n, m2), Record(p3, n, m3)};
            each(r);
        }
    }
    const colour &pick() const { return std::rand() % 2 != 0 ? *a : *b; }
};

// The caps of a cylinder: a one-ring disk at the cylinder's angles on each
// end ring whose radius is not 0, the bottom facing -y, the top +y (for a
// positive height), on the very radius and height of the cylinder's end ring.
struct cylinder_caps {
    float height = 0, base = 0, top = 0;
    int slices = 0, stacks = 0;

    float top_radius() const {
        const float dr = float(std::fabs(double(base) - double(top)) / stacks);
        const double moved = stacks * double(dr);
        return float(double(base) - double(top) < 0 ? base + moved : base - moved);
    }
    float top_height() const { return float(stacks * double(float(double(height) / stacks))); }
    bool any() const { return slices > 0 && stacks > 0; }
    std::int64_t records() const {
        if (!any())
            return 0;
        return 3 * std::int64_t(slices) * ((base != 0) + (top != 0));
    }
    template <typename Target>
    void emit(Target &target) const {
        if (!any())
            return;
        if (base != 0)
            detail::emit_disk(target, base, 0.0f, slices, 1);
        if (top != 0) {
            target.lift = top_height();
            detail::emit_disk(target, 0.0f, top_radius(), slices, 1);
            target.lift = 0;
        }
    }
};

// A streamed generator as a source.
template <typename Record>
struct generator_source {
    const mesh_generator &g;
    bool caps;

    cylinder_caps caps_of() const {
        int slices = g.counts[0], stacks = g.counts[1];
        detail::guard_counts(slices, stacks);
        return {g.size[0], g.size[1], g.size[2], slices, stacks};
    }
    template <typename Each>
    void operator()(Each &&each, bool colours) const {
        face_target<Record, std::remove_reference_t<Each>> target{each, &g.colour_a, &g.colour_b,
                                                                  colours};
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
                const cylinder_caps c = caps_of();
                detail::emit_cylinder(target, g.size[0], g.size[1], g.size[2], c.slices, c.stacks,
                                      2.0f);
                if (caps)
                    c.emit(target);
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
};

// A built shape followed by generated records (the caps of a built cylinder).
template <typename Record, typename Extra>
struct built_and_extra {
    built_source<Record> built;
    Extra extra;  // emit(target)
    const colour *a = nullptr, *b = nullptr;
    template <typename Each>
    void operator()(Each &&each, bool colours) const {
        built(each, colours);
        face_target<Record, std::remove_reference_t<Each>> target{each, a, b, colours};
        extra.emit(target);
    }
};

// The placement of Draw: turned about x, then y, then z, then moved; in
// double, each value rounded to float once.
struct placement {
    double m[3][3];
    double t[3];

    placement(const vec &position, const ko3d::angle3d<float> &angle) {
        const auto turn = [](int axis, double degrees, double(&r)[3][3]) {
            const double a = degrees * 3.14159265358979323846 / 180, c = std::cos(a),
                         s = std::sin(a);
            const int i = (axis + 1) % 3, j = (axis + 2) % 3;
            for (int p = 0; p < 3; ++p)
                for (int q = 0; q < 3; ++q)
                    r[p][q] = p == q;
            r[i][i] = c;
            r[i][j] = -s;
            r[j][i] = s;
            r[j][j] = c;
        };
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
    static void multiply(const double (&a)[3][3], const double (&b)[3][3], double (&c)[3][3]) {
        for (int p = 0; p < 3; ++p)
            for (int q = 0; q < 3; ++q)
                c[p][q] = a[p][0] * b[0][q] + a[p][1] * b[1][q] + a[p][2] * b[2][q];
    }
    vec apply(const vec &v, bool move) const {
        double r[3];
        for (int p = 0; p < 3; ++p)
            r[p] = m[p][0] * v.x + m[p][1] * v.y + m[p][2] * v.z + (move ? t[p] : 0);
        return vec(float(r[0]), float(r[1]), float(r[2]));
    }
};

template <typename Source>
struct placed_source {
    const Source &source;
    placement where;
    template <typename Each>
    void operator()(Each &&each, bool colours) const {
        source(
            [&](const auto *three) {
                using Record = std::remove_const_t<std::remove_pointer_t<decltype(three)>>;
                Record r[3] = {three[0], three[1], three[2]};
                for (Record &q : r) {
                    q.vertex = where.apply(q.vertex, true);
                    q.normal = where.apply(q.normal, false);
                }
                each(static_cast<const Record *>(r));
            },
            colours);
    }
};

float plus_zero(float v) { return v + 0.0f; }  // -0 becomes +0, all else stays
vec plus_zero(const vec &v) { return vec(plus_zero(v.x), plus_zero(v.y), plus_zero(v.z)); }

// Records counted and checked as they pass: a value that is not finite, or a
// generator that makes another number of records than the file's header
// says, ends the write.
class record_check {
public:
    explicit record_check(std::int64_t expected) : expected_(expected) {}
    template <typename Record>
    void operator()(const Record *three) {
        for (int c = 0; c < 3; ++c)
            if (!finite(three[c]))
                fail(mesh_error::bad_records,
                     "record " + std::to_string(seen_ + c) + " holds a value that is not finite");
        seen_ += 3;
        if (seen_ > expected_)
            fail(mesh_error::bad_records,
                 "more records than the " + std::to_string(expected_) + " counted");
    }
    void finish() const {
        if (seen_ != expected_)
            fail(mesh_error::bad_records, std::to_string(seen_) + " records where " +
                                              std::to_string(expected_) + " were counted");
    }

private:
    std::int64_t expected_;
    std::int64_t seen_ = 0;
};

void check_count(std::int64_t records) {
    if (records > mesh_max_records)
        fail(mesh_error::bad_records,
             std::to_string(records) + " records are more than a mesh file can index");
    if (records % 3 != 0)
        fail(mesh_error::bad_records,
             std::to_string(records) + " records do not make whole triangles");
}

void decimals(output &out, std::initializer_list<float> values) {
    bool first = true;
    for (float v : values) {
        if (!first)
            out.ch(' ');
        out.decimal(v);
        first = false;
    }
}

std::uint8_t colour_byte(float c) {
    const double scaled = std::round(double(c) * 255);
    return std::uint8_t(scaled < 0 ? 0 : scaled > 255 ? 255 : scaled);
}

// ---- one vertex per record ---------------------------------------------------

template <typename Record, typename Source>
void write_obj(const Source &source, std::int64_t records, output &out) {
    out.text("# shapesdemo mesh: " + std::to_string(records) + " vertices, " +
             std::to_string(records / 3) + " triangles\n");
    std::int64_t k = 1;
    source(
        [&](const Record *three) {
            for (int c = 0; c < 3; ++c) {
                const Record &r = three[c];
                out.text("v ");
                decimals(out, {r.vertex.x, r.vertex.y, r.vertex.z});
                out.text("\nvt ");
                decimals(out, {r.map.u, r.map.v});
                out.text("\nvn ");
                decimals(out, {r.normal.x, r.normal.y, r.normal.z});
                out.ch('\n');
            }
            out.ch('f');
            for (std::int64_t i = k; i < k + 3; ++i) {
                out.ch(' ');
                for (int part = 0; part < 3; ++part) {
                    if (part)
                        out.ch('/');
                    out.decimal(i);
                }
            }
            out.ch('\n');
            k += 3;
        },
        true);
}

void ply_header(output &out, bool binary, std::int64_t vertices, std::int64_t faces,
                std::initializer_list<const char *> floats, bool colours, mesh_colours as) {
    out.text(binary ? "ply\nformat binary_little_endian 1.0\n" : "ply\nformat ascii 1.0\n");
    out.text("comment shapesdemo mesh\nelement vertex " + std::to_string(vertices) + "\n");
    for (const char *p : floats)
        out.text(std::string("property float ") + p + "\n");
    if (colours)
        for (const char *p : {"red", "green", "blue", "alpha"})
            out.text(
                std::string(as == mesh_colours::bytes ? "property uchar " : "property float ") + p +
                "\n");
    out.text("element face " + std::to_string(faces) +
             "\nproperty list uchar int vertex_indices\nend_header\n");
}

// One PLY vertex: n floats, then the colour as bytes or floats.
void ply_vertex(output &out, bool binary, const float *v, int n, const colour *c, mesh_colours as) {
    if (binary) {
        out.f32s(v, n);
        if (c && as == mesh_colours::floats) {
            const float f[4] = {c->r, c->g, c->b, c->a};
            out.f32s(f, 4);
        } else if (c) {
            for (float f : {c->r, c->g, c->b, c->a})
                out.ch(char(colour_byte(f)));
        }
        return;
    }
    for (int i = 0; i < n; ++i) {
        if (i)
            out.ch(' ');
        out.decimal(v[i]);
    }
    if (c)
        for (float f : {c->r, c->g, c->b, c->a}) {
            out.ch(' ');
            if (as == mesh_colours::floats)
                out.decimal(f);
            else
                out.decimal(std::int64_t(colour_byte(f)));
        }
    out.ch('\n');
}

// A triangle's face as binary PLY stores it: its corner count and its three
// vertex numbers; returns the place after it.
char *ply_binary_face(char *at, std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    *at = 3;
    return store(store(store(at + 1, a), b), c);
}

void ply_face(output &out, bool binary, std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    if (binary) {
        ply_binary_face(out.claim(13), a, b, c);
        out.claimed(13);
        return;
    }
    out.text("3 ");
    out.decimal(std::int64_t(a));
    out.ch(' ');
    out.decimal(std::int64_t(b));
    out.ch(' ');
    out.decimal(std::int64_t(c));
    out.ch('\n');
}

// A record as a binary PLY vertex: x y z nx ny nz s t and the colour, if any.
template <typename Record>
char *ply_binary_vertex(char *at, const Record &r, mesh_colours as) {
    at = store(store(at, r.vertex), r.normal);
    at = store(store(at, r.map.u), r.map.v);
    if constexpr (has_colour<Record>) {
        const colour &c = r.diffuse;
        if (as == mesh_colours::floats)
            return store(store(store(store(at, c.r), c.g), c.b), c.a);
        for (float f : {c.r, c.g, c.b, c.a})
            *at++ = char(colour_byte(f));
    }
    return at;
}

template <typename Record>
constexpr std::size_t ply_binary_vertex_bytes(mesh_colours as) {
    return 32 + (has_colour<Record> ? (as == mesh_colours::floats ? 16 : 4) : 0);
}

// 80 header bytes (text padded with zeros, not starting with "solid", which
// marks ASCII STL), the triangle count, then per triangle its normal, the
// three corners and a zero attribute word.
void stl_header(output &out, std::int64_t triangles) {
    std::string header = "shapesdemo binary STL";
    header.resize(80, '\0');
    out.text(header);
    out.le32(std::uint32_t(triangles));
}

// A triangle as binary STL stores it: its normal, its corners and two zero
// bytes; returns the place after it.
char *stl_record(char *at, const vec &n, const vec &a, const vec &b, const vec &c) {
    at = store(store(store(store(at, n), a), b), c);
    at[0] = 0;
    at[1] = 0;
    return at + 2;
}
void stl_triangle(output &out, const vec &n, const vec &a, const vec &b, const vec &c) {
    stl_record(out.claim(50), n, a, b, c);
    out.claimed(50);
}

// ---- welding -------------------------------------------------------------------

// The bounding box of a source's positions.
struct bounds {
    float lo[3] = {inf, inf, inf}, hi[3] = {-inf, -inf, -inf};
    bool any = false;
    void add(const vec &p) {
        lo[0] = std::min(lo[0], p.x);
        lo[1] = std::min(lo[1], p.y);
        lo[2] = std::min(lo[2], p.z);
        hi[0] = std::max(hi[0], p.x);
        hi[1] = std::max(hi[1], p.y);
        hi[2] = std::max(hi[2], p.z);
        any = true;
    }
    void add(const bounds &b) {
        for (int a = 0; a < 3; ++a) {
            lo[a] = std::min(lo[a], b.lo[a]);
            hi[a] = std::max(hi[a], b.hi[a]);
        }
        any = any || b.any;
    }
    double extent() const {
        double e = 0;
        for (int a = 0; a < 3 && any; ++a)
            e = std::max(e, double(hi[a]) - double(lo[a]));
        return e;
    }
    static constexpr float inf = std::numeric_limits<float>::infinity();
};

// A unit normal as glTF takes it: within a thousandth of length 1. The
// square root is taken only for a squared length near either edge.
bool unit_length(const vec &n) {
    const double d = double(n.x) * n.x + double(n.y) * n.y + double(n.z) * n.z;
    if (d > 0.9981 && d < 1.0019)
        return true;
    if (d < 0.998 || d > 1.0021)
        return false;
    return std::fabs(std::sqrt(d) - 1) < 1e-3;
}

// An allocator whose vectors leave numbers they make room for unset, for the
// weld's large arrays, which are written in full on several threads: setting
// them first would take a single thread over all of their memory.
template <typename T>
struct unset_allocator : std::allocator<T> {
    template <typename U>
    struct rebind {
        using other = unset_allocator<U>;
    };
    unset_allocator() = default;
    template <typename U>
    unset_allocator(const unset_allocator<U> &) {}
    template <typename U>
    void construct(U *p) noexcept(std::is_nothrow_default_constructible_v<U>) {
        ::new (static_cast<void *>(p)) U;
    }
    template <typename U, typename... Args>
    void construct(U *p, Args &&...args) {
        ::new (static_cast<void *>(p)) U(std::forward<Args>(args)...);
    }
};
using numbers = std::vector<std::uint32_t, unset_allocator<std::uint32_t>>;

// A position or normal as the welded mesh holds it: a vec whose vector can
// make room without setting it (the weld sets each on its threads).
struct point {
    float x, y, z;
    point() = default;
    point(const vec &v) : x(v.x), y(v.y), z(v.z) {}
    operator vec() const { return vec(x, y, z); }
};
using points = std::vector<point, unset_allocator<point>>;

// The welded mesh: its vertices (position, colour), the kept triangles'
// vertex indices and their own normals and texture coordinates. Vertices of
// one position but different colours share the position's index in `place`.
struct welded_mesh {
    points positions;
    std::vector<colour> colours;       // the two-colour shapes, when colours count
    numbers place;                     // per vertex: its position's number
    numbers index;                     // three per kept triangle
    points face_normals;               // one per kept triangle (the records')
    std::vector<tex> maps;             // three per kept triangle (OBJ only)
    std::int64_t dropped = 0;

    // The area-weighted mean of the kept triangles' normals at each position,
    // the same for every vertex of that position.
    std::vector<vec> smooth_normals() const {
        std::uint32_t places = 0;
        for (const std::uint32_t p : place)
            places = std::max(places, p + 1);
        std::vector<double> sum(3 * std::size_t(places), 0.0);
        for (std::size_t t = 0; t < face_normals.size(); ++t) {
            const point &a = positions[index[3 * t]], &b = positions[index[3 * t + 1]],
                        &c = positions[index[3 * t + 2]];
            const double u[3] = {double(b.x) - a.x, double(b.y) - a.y, double(b.z) - a.z};
            const double v[3] = {double(c.x) - a.x, double(c.y) - a.y, double(c.z) - a.z};
            const double w[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2],
                                 u[0] * v[1] - u[1] * v[0]};
            for (int k = 0; k < 3; ++k)
                for (int q = 0; q < 3; ++q)
                    sum[3 * std::size_t(place[index[3 * t + k]]) + std::size_t(q)] += w[q];
        }
        std::vector<vec> n(positions.size(), vec(0, 1, 0));
        std::vector<bool> set(positions.size(), false);
        for (std::size_t v = 0; v < positions.size(); ++v) {
            const double *s = &sum[3 * std::size_t(place[v])];
            const double l = std::sqrt(s[0] * s[0] + s[1] * s[1] + s[2] * s[2]);
            if (l > 0) {
                n[v] = plus_zero(vec(float(s[0] / l), float(s[1] / l), float(s[2] / l)));
                set[v] = true;
            }
        }
        // A vertex whose triangles' areas cancel takes its first triangle's normal.
        for (std::size_t t = 0; t < face_normals.size(); ++t)
            for (int k = 0; k < 3; ++k)
                if (!set[index[3 * t + k]]) {
                    n[index[3 * t + k]] = face_normals[t];
                    set[index[3 * t + k]] = true;
                }
        return n;
    }
};

// A hash table from keys to 32-bit numbers, open addressing with linear
// probing: one allocation for all entries, no node per entry, which is what
// makes the weld run near the writers' speed.
template <typename Key, typename Hash>
class flat_table {
public:
    // The number stored for `k`, or `fresh` stored and returned with true.
    std::pair<std::uint32_t, bool> find_or_add(const Key &k, std::uint32_t fresh) {
        if (2 * (used_ + 1) > slots_.size())
            grow();
        for (std::size_t at = Hash()(k) & mask_;; at = (at + 1) & mask_) {
            slot &s = slots_[at];
            if (s.value == empty) {
                s = {k, fresh};
                ++used_;
                return {fresh, true};
            }
            if (s.key == k)
                return {s.value, false};
        }
    }
    // Where a look-up of `k` starts, for the processor to fetch ahead.
    const void *slot_of(const Key &k) const {
        return slots_.empty() ? nullptr : &slots_[Hash()(k) & mask_];
    }
    // The number stored for `k`, or `empty`.
    std::uint32_t find(const Key &k) const {
        if (slots_.empty())
            return empty;
        for (std::size_t at = Hash()(k) & mask_;; at = (at + 1) & mask_) {
            const slot &s = slots_[at];
            if (s.value == empty || s.key == k)
                return s.value;
        }
    }
    // Replaces the number stored for a key that is there.
    void set(const Key &k, std::uint32_t v) {
        for (std::size_t at = Hash()(k) & mask_;; at = (at + 1) & mask_)
            if (slots_[at].key == k && slots_[at].value != empty) {
                slots_[at].value = v;
                return;
            }
    }
    // Empties the table, keeping its room.
    void clear() {
        std::fill(slots_.begin(), slots_.end(), slot{});
        used_ = 0;
    }
    static constexpr std::uint32_t empty = 0xffffffffu;

private:
    struct slot {
        Key key;
        std::uint32_t value = empty;
    };
    void grow() {
        std::vector<slot> old = std::move(slots_);
        slots_.assign(old.empty() ? 1024 : 2 * old.size(), slot{});
        mask_ = slots_.size() - 1;
        used_ = 0;
        for (const slot &s : old)
            if (s.value != empty)
                find_or_add(s.key, s.value);
    }
    std::vector<slot> slots_;
    std::size_t mask_ = 0, used_ = 0;
};

inline std::uint64_t mix(std::uint64_t h) {
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdull;
    h ^= h >> 33;
    h *= 0xc4ceb9fe1a85ec53ull;
    return h ^ (h >> 33);
}

// Asks the processor to bring memory that is about to be read into its
// caches (the addresses may be null).
inline void fetch_ahead(const std::pair<const void *, const void *> &addresses) {
#if defined(__GNUC__) || defined(__clang__)
    if (addresses.first)
        __builtin_prefetch(addresses.first);
    if (addresses.second)
        __builtin_prefetch(addresses.second);
#else
    (void)addresses;
#endif
}

// A position's bits, with -0 already made +0: equal keys, equal positions.
struct exact_key {
    std::uint32_t x, y, z;  // left unset by default: arrays of keys are set on several threads
    bool operator==(const exact_key &o) const { return x == o.x && y == o.y && z == o.z; }
};
struct exact_hash {
    std::size_t operator()(const exact_key &k) const {
        return std::size_t(mix((std::uint64_t(k.x) << 32 | k.y) ^ mix(k.z)));
    }
};
exact_key exact_of(const vec &q) {
    exact_key k;
    std::memcpy(&k.x, &q.x, 4);
    std::memcpy(&k.y, &q.y, 4);
    std::memcpy(&k.z, &q.z, 4);
    return k;
}

struct cell_key {
    std::int64_t x = 0, y = 0, z = 0;
    bool operator==(const cell_key &o) const { return x == o.x && y == o.y && z == o.z; }
};
struct cell_hash {
    std::size_t operator()(const cell_key &k) const {
        return std::size_t(
            mix(std::uint64_t(k.x) ^ mix(std::uint64_t(k.y) ^ mix(std::uint64_t(k.z)))));
    }
};

// Space cut into cubes of 16 tolerances, where positions within the
// tolerance of each other are looked for: a position's own cube, and on each
// axis the neighbour only when the position lies within the tolerance of
// that face.
struct weld_space {
    double tol, cell;

    explicit weld_space(double tolerance) : tol(tolerance), cell(16 * tolerance) {}
    std::int64_t index(double v) const {
        const double c = std::floor(v / cell);
        constexpr double limit = 4.0e18;
        return std::int64_t(c < -limit ? -limit : c > limit ? limit : c);
    }
    cell_key cell_of(const vec &q) const { return {index(q.x), index(q.y), index(q.z)}; }
    // The cubes to look in for positions near `q`, lo to hi on each axis.
    void range(const vec &q, std::int64_t lo[3], std::int64_t hi[3]) const {
        const double v[3] = {q.x, q.y, q.z};
        for (int a = 0; a < 3; ++a) {
            const std::int64_t at = index(v[a]);
            lo[a] = index(v[a] - tol) < at ? at - 1 : at;
            hi[a] = index(v[a] + tol) > at ? at + 1 : at;
        }
    }
    bool near(const vec &a, const vec &b) const {
        const double d[3] = {double(a.x) - b.x, double(a.y) - b.y, double(a.z) - b.z};
        return d[0] * d[0] + d[1] * d[1] + d[2] * d[2] <= tol * tol;
    }
};

// Positions within `tolerance` (Euclidean) of a position already made join
// it. A position met before bit for bit (as most corners are: the
// generators repeat a shared corner's floats) is found at once; another is
// looked for in the cubes of weld_space near it.
class welder {
public:
    explicit welder(double tolerance) : space_(tolerance) {}

    // The number of the position `p` joins, or of a new one.
    std::uint32_t add(const vec &p) {
        const vec q = plus_zero(p);
        const exact_key e = exact_of(q);
        recent_entry &r = recent_[recent_of(e)];
        if (r.value != none && r.key == e)
            return r.value;
        std::uint32_t seen = exact_.find(e);
        if (seen == exact_.empty)
            seen = made(q, e);
        r = {e, seen};
        return seen;
    }
    const vec &position(std::uint32_t v) const { return positions_[v]; }
    std::size_t size() const { return positions_.size(); }
    // The table slots that add(p) looks at first; none for a position met
    // lately, which add(p) finds without them.
    std::pair<const void *, const void *> slots_of(const vec &p) const {
        const vec q = plus_zero(p);
        const exact_key e = exact_of(q);
        const recent_entry &r = recent_[recent_of(e)];
        if (r.value != none && r.key == e)
            return {nullptr, nullptr};
        return {exact_.slot_of(e), space_.tol > 0 ? cells_.slot_of(space_.cell_of(q)) : nullptr};
    }

private:
    static constexpr std::uint32_t none = 0xffffffffu;
    // A position met for the first time: the number of the one it joins, or
    // of a new one.
    std::uint32_t made(const vec &q, const exact_key &e) {
        const std::uint32_t v = space_.tol > 0 ? near_one(q) : none;
        if (v != none) {
            exact_.find_or_add(e, v);
            return v;
        }
        const std::uint32_t fresh = std::uint32_t(positions_.size());
        positions_.push_back(q);
        exact_.find_or_add(e, fresh);
        if (space_.tol > 0) {
            const cell_key c = space_.cell_of(q);
            const auto [head, added] = cells_.find_or_add(c, fresh);
            next_.push_back(added ? none : head);
            if (!added)
                cells_.set(c, fresh);
        }
        return fresh;
    }
    // The nearest-made position within the tolerance, or none.
    std::uint32_t near_one(const vec &q) const {
        std::int64_t lo[3], hi[3];
        space_.range(q, lo, hi);
        for (std::int64_t x = lo[0]; x <= hi[0]; ++x)
            for (std::int64_t y = lo[1]; y <= hi[1]; ++y)
                for (std::int64_t z = lo[2]; z <= hi[2]; ++z)
                    for (std::uint32_t p = cells_.find({x, y, z}); p != none; p = next_[p])
                        if (space_.near(positions_[p], q))
                            return p;
        return none;
    }

    weld_space space_;
    std::vector<vec> positions_;
    // The positions met last, by their bits: most corners repeat one met a
    // few hundred triangles before (a shared corner, a neighbouring band's
    // row), found here in the caches instead of in the large table. A
    // position's number never changes once given, so an entry is never stale.
    struct recent_entry {
        exact_key key;
        std::uint32_t value = none;
    };
    static std::size_t recent_of(const exact_key &e) {
        return std::size_t(mix(std::uint64_t(e.x) * 3 + std::uint64_t(e.y) * 5 + e.z) >> 49);
    }
    std::vector<recent_entry> recent_ = std::vector<recent_entry>(std::size_t(1) << 15);
    flat_table<exact_key, exact_hash> exact_;
    flat_table<cell_key, cell_hash> cells_;
    std::vector<std::uint32_t> next_;
};

// ---- the weld on several threads -------------------------------------------------

// The threads a large weld or write runs on, the caller's among them.
std::size_t worker_threads() {
    const unsigned n = std::thread::hardware_concurrency();
    return n == 0 ? 1 : std::min(n, 16u);
}

// Runs job(0) to job(count - 1), each once, on the caller's thread and as
// many more as worker_threads() allows; where no thread can be started, the
// threads there are run the rest. The first exception a job throws is thrown
// here once every thread has stopped. The results never depend on which
// thread ran which job.
template <typename Job>
void in_parallel(std::size_t count, const Job &job) {
    if (count <= 1) {
        if (count == 1)
            job(0);
        return;
    }
    std::atomic<std::size_t> next{0};
    std::atomic<bool> stop{false};
    std::exception_ptr error;
    std::mutex error_mutex;
    const auto work = [&] {
        for (;;) {
            const std::size_t j = next.fetch_add(1);
            if (j >= count || stop.load())
                return;
            try {
                job(j);
            } catch (...) {
                const std::lock_guard<std::mutex> lock(error_mutex);
                if (!error)
                    error = std::current_exception();
                stop = true;
            }
        }
    };
    const std::size_t threads = std::min(count, worker_threads());
    std::vector<std::thread> helpers;
    helpers.reserve(threads - 1);
    for (std::size_t t = 1; t < threads; ++t) {
        try {
            helpers.emplace_back(work);
        } catch (const std::system_error &) {
            break;
        }
    }
    work();
    for (std::thread &h : helpers)
        h.join();
    if (error)
        std::rethrow_exception(error);
}

// Cuts 0..n into pieces of about `grain` (at most `most` of them), piece k
// being [at(k), at(k + 1)).
struct pieces {
    std::size_t n, count;
    pieces(std::size_t n_, std::size_t grain, std::size_t most = 256)
        : n(n_), count(std::clamp<std::size_t>(n_ / grain, 1, std::max<std::size_t>(most, 1))) {}
    std::size_t at(std::size_t k) const { return std::size_t(std::uint64_t(n) * k / count); }
};

// Cuts a built shape's triangles into runs for in_runs of at most a block
// each, `bytes` a triangle: the caller then writes each run at once, and the
// kernel takes a write of a block much faster per byte than a smaller one.
pieces runs_of(std::size_t triangles, std::size_t bytes) {
    const std::size_t most = std::max<std::size_t>(output::block / bytes, 1);
    // Pieces of one triangle at the finest, as many as the runs need.
    return pieces(triangles, 1, (triangles + most - 1) / most);
}

// The bounds of a built shape's whole triangles, checked on several threads;
// none when a record is not finite or they are not as many as counted.
template <typename Record>
std::optional<bounds> checked_bounds(const std::vector<Record> &records, std::int64_t counted) {
    const std::size_t n = records.size() - records.size() % 3;
    if (std::int64_t(n) != counted)
        return std::nullopt;
    const pieces by_corner(n, std::size_t(1) << 16);
    std::vector<bounds> part(by_corner.count);
    std::vector<unsigned char> fine(by_corner.count);
    in_parallel(by_corner.count, [&](std::size_t p) {
        bool ok = true;
        bounds b;
        for (std::size_t k = by_corner.at(p); k < by_corner.at(p + 1); ++k) {
            ok = ok && finite(records[k]);
            b.add(records[k].vertex);
        }
        fine[p] = ok;
        part[p] = b;
    });
    if (std::count(fine.begin(), fine.end(), 0) != 0)
        return std::nullopt;
    bounds whole;
    for (const bounds &b : part)
        whole.add(b);
    return whole;
}

// Items of several pieces sorted into buckets, piece by piece in order
// within each bucket: each(p, put) calls put(bucket, item) for every item of
// piece p, in the same order each time, and is called twice for each piece
// (to count, then to place). start[b] is where bucket b begins in items.
template <typename Item>
struct bucketed {
    std::vector<Item, unset_allocator<Item>> items;
    std::vector<std::size_t> start;
};
template <typename Item, typename Each>
bucketed<Item> in_buckets(std::size_t pieces, std::size_t buckets, const Each &each) {
    std::vector<std::size_t> at(pieces * buckets, 0);  // piece-major
    in_parallel(pieces, [&](std::size_t p) {
        each(p, [&](std::size_t b, const Item &) { ++at[p * buckets + b]; });
    });
    bucketed<Item> out;
    out.start.assign(buckets + 1, 0);
    std::size_t sum = 0;
    for (std::size_t b = 0; b < buckets; ++b) {
        out.start[b] = sum;
        for (std::size_t p = 0; p < pieces; ++p) {
            const std::size_t c = at[p * buckets + b];
            at[p * buckets + b] = sum;
            sum += c;
        }
    }
    out.start[buckets] = sum;
    out.items.resize(sum);
    in_parallel(pieces, [&](std::size_t p) {
        each(p, [&](std::size_t b, const Item &v) { out.items[at[p * buckets + b]++] = v; });
    });
    return out;
}

// The items each(p, mine) appends to `mine` for each of `count` pieces, made
// on several threads: by_piece gives each piece's vector, joined_by_piece
// all the items in piece order. Each piece's vector is grown on its own and
// moved into place at the end: vectors lying side by side and grown there by
// several threads would share cache lines.
template <typename Item, typename Each>
std::vector<std::vector<Item>> by_piece(std::size_t count, const Each &each) {
    std::vector<std::vector<Item>> all(count);
    in_parallel(count, [&](std::size_t p) {
        std::vector<Item> mine;
        each(p, mine);
        all[p] = std::move(mine);
    });
    return all;
}
template <typename Item, typename Each>
std::vector<Item> joined_by_piece(std::size_t count, const Each &each) {
    const std::vector<std::vector<Item>> all = by_piece<Item>(count, each);
    std::size_t total = 0;
    for (const auto &a : all)
        total += a.size();
    std::vector<Item> out;
    out.reserve(total);
    for (const auto &a : all)
        out.insert(out.end(), a.begin(), a.end());
    return out;
}

// Numbers the distinct keys among n items, each by its first item: the
// result gives each item the number of the first item of its key (an
// item's key is key(k); keys compare with == and hash with Hash). Each piece
// of the items finds its own distinct keys, then the pieces' keys are sorted
// by hash into buckets, and each bucket finds the first piece's.
template <typename Key, typename Hash, typename KeyOf>
numbers first_of_each(std::size_t n, const KeyOf &key) {
    const pieces piece(n, std::size_t(1) << 16);
    numbers first(n);  // first a piece's own number, then the result
    // Each piece's distinct keys, with the first item of each.
    struct own_key {
        Key key;
        std::uint32_t first;
    };
    const std::vector<std::vector<own_key>> keys =
        by_piece<own_key>(piece.count, [&](std::size_t p, std::vector<own_key> &mine) {
            // A key met lately is found in a small table in the caches first.
            constexpr int recent_bits = 12;
            struct recent_entry {
                Key key;
                std::uint32_t local = 0xffffffffu;
            };
            std::vector<recent_entry> recent(std::size_t(1) << recent_bits);
            flat_table<Key, Hash> table;
            for (std::size_t k = piece.at(p); k < piece.at(p + 1); ++k) {
                const Key e = key(k);
                const std::size_t h = Hash()(e);
                recent_entry &r = recent[(h >> 20) & ((std::size_t(1) << recent_bits) - 1)];
                if (r.local == 0xffffffffu || !(r.key == e)) {
                    const auto [local, fresh] = table.find_or_add(e, std::uint32_t(mine.size()));
                    if (fresh)
                        mine.push_back({e, std::uint32_t(k)});
                    r = {e, local};
                }
                first[k] = r.local;
            }
        });
    // Buckets by the top bits of the hash; the flat tables take the low ones.
    std::size_t total = 0;
    for (const auto &k : keys)
        total += k.size();
    int bits = 0;
    while (bits < 12 && (std::size_t(1) << bits) * 4096 < total)
        ++bits;
    const std::size_t buckets = std::size_t(1) << bits;
    const auto bucket_of = [bits](const Key &e) {
        return bits == 0 ? std::size_t(0) : std::size_t(std::uint64_t(Hash()(e)) >> (64 - bits));
    };
    // Each bucket's entries, piece by piece in order, with all a look-up
    // needs, so that a bucket is read straight through.
    struct entry {
        Key key;
        std::uint32_t first;  // the piece's first item of the key
        std::uint32_t piece, local;
    };
    const bucketed<entry> sorted =
        in_buckets<entry>(piece.count, buckets, [&](std::size_t p, const auto &put) {
            for (std::size_t i = 0; i < keys[p].size(); ++i)
                put(bucket_of(keys[p][i].key),
                    entry{keys[p][i].key, keys[p][i].first, std::uint32_t(p), std::uint32_t(i)});
        });
    // Each entry's first item over all pieces: the first piece's entry of
    // its key, the first in its bucket.
    std::vector<std::vector<std::uint32_t>> global(piece.count);
    in_parallel(piece.count, [&](std::size_t p) { global[p].resize(keys[p].size()); });
    const std::size_t groups = std::min<std::size_t>(buckets, 256), per = buckets / groups;
    in_parallel(groups, [&](std::size_t group) {
        flat_table<Key, Hash> table;
        for (std::size_t b = group * per; b < (group + 1) * per; ++b) {
            table.clear();
            for (std::size_t o = sorted.start[b]; o < sorted.start[b + 1]; ++o) {
                const entry &e = sorted.items[o];
                global[e.piece][e.local] =
                    sorted.items[table.find_or_add(e.key, std::uint32_t(o)).first].first;
            }
        }
    });
    in_parallel(piece.count, [&](std::size_t p) {
        for (std::size_t k = piece.at(p); k < piece.at(p + 1); ++k)
            first[k] = global[p][first[k]];
    });
    return first;
}

// Joins positions within the tolerance: `place` gives each corner the first
// corner of its exact position; afterwards, the first corner of the position
// it joins. Only positions with another within the tolerance can join or be
// joined, so the cubes find those first, on every thread; then a welder takes
// them alone, in the order they were first met, which joins each exactly as
// welding every corner one by one would.
template <typename Corners>
void join_near(const Corners &pos, numbers &place, double tolerance) {
    const std::size_t n = place.size();
    const weld_space space(tolerance);
    // The distinct positions, by first corner, in order.
    const pieces by_corner(n, std::size_t(1) << 16);
    const std::vector<std::uint32_t> distinct = joined_by_piece<std::uint32_t>(
        by_corner.count, [&](std::size_t p, std::vector<std::uint32_t> &mine) {
            for (std::size_t k = by_corner.at(p); k < by_corner.at(p + 1); ++k)
                if (place[k] == k)
                    mine.push_back(std::uint32_t(k));
        });
    // Each position visits its own cube and the neighbours range() names;
    // the visits are sorted by the cube's hash into buckets.
    struct visit_of {
        float x, y, z;        // the position
        std::uint32_t i;      // its number in distinct
        std::uint8_t offset;  // of the cube from its own: (dx + 1) * 9 + (dy + 1) * 3 + dz + 1
        vec q() const { return vec(x, y, z); }
    };
    constexpr std::uint8_t own_cube = 13;
    const std::size_t d = distinct.size();
    const pieces by_position(d, std::size_t(1) << 14);
    constexpr int bits = 10;
    constexpr std::size_t buckets = std::size_t(1) << bits;
    const auto visits = [&](std::size_t i, const auto &visit) {
        const vec q = pos[distinct[i]];
        std::int64_t lo[3], hi[3];
        space.range(q, lo, hi);
        const cell_key at = space.cell_of(q);
        for (std::int64_t x = lo[0]; x <= hi[0]; ++x)
            for (std::int64_t y = lo[1]; y <= hi[1]; ++y)
                for (std::int64_t z = lo[2]; z <= hi[2]; ++z)
                    visit(std::size_t(std::uint64_t(cell_hash()(cell_key{x, y, z})) >> (64 - bits)),
                          visit_of{q.x, q.y, q.z, std::uint32_t(i),
                                   std::uint8_t((x - at.x + 1) * 9 + (y - at.y + 1) * 3 +
                                                (z - at.z + 1))});
    };
    // In each bucket, every visit looks through the positions whose own
    // cube it visits for one within the tolerance; both are marked. The
    // visits are dropped once the search is done.
    std::unique_ptr<std::atomic<unsigned char>[]> has_near(new std::atomic<unsigned char>[d]());
    {
        const bucketed<visit_of> sorted =
            in_buckets<visit_of>(by_position.count, buckets, [&](std::size_t p, const auto &put) {
                for (std::size_t i = by_position.at(p); i < by_position.at(p + 1); ++i)
                    visits(i, put);
            });
        const auto &visit = sorted.items;
        const auto &start = sorted.start;
        const auto cube = [&](const visit_of &v) {
            cell_key c = space.cell_of(v.q());
            c.x += v.offset / 9 - 1;
            c.y += v.offset / 3 % 3 - 1;
            c.z += v.offset % 3 - 1;
            return c;
        };
        in_parallel(buckets / 16, [&](std::size_t group) {
            flat_table<cell_key, cell_hash> heads;
            std::vector<const visit_of *> resident;
            std::vector<std::uint32_t> next;
            for (std::size_t b = 16 * group; b < 16 * group + 16; ++b) {
                heads.clear();
                resident.clear();
                next.clear();
                for (std::size_t o = start[b]; o < start[b + 1]; ++o)
                    if (visit[o].offset == own_cube) {
                        const std::uint32_t r = std::uint32_t(resident.size());
                        const cell_key c = cube(visit[o]);
                        const auto [head, added] = heads.find_or_add(c, r);
                        resident.push_back(&visit[o]);
                        next.push_back(added ? 0xffffffffu : head);
                        if (!added)
                            heads.set(c, r);
                    }
                for (std::size_t o = start[b]; o < start[b + 1]; ++o) {
                    const visit_of &v = visit[o];
                    for (std::uint32_t r = heads.find(cube(v)); r != 0xffffffffu; r = next[r])
                        if (resident[r]->i != v.i && space.near(resident[r]->q(), v.q())) {
                            has_near[v.i].store(1, std::memory_order_relaxed);
                            has_near[resident[r]->i].store(1, std::memory_order_relaxed);
                            break;
                        }
                }
            }
        });
    }
    // The marked positions welded one by one: (first corner, the first
    // corner of the position it joins) for each that joins another.
    welder w(tolerance);
    std::vector<std::uint32_t> made;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> joins;
    for (std::size_t i = 0; i < d; ++i) {
        if (!has_near[i].load(std::memory_order_relaxed))
            continue;
        const std::uint32_t v = w.add(pos[distinct[i]]);
        if (v == made.size())
            made.push_back(distinct[i]);
        else
            joins.emplace_back(distinct[i], made[v]);
    }
    if (joins.empty())
        return;
    std::vector<bool> joined(n, false);
    for (const auto &j : joins)
        joined[j.first] = true;
    in_parallel(by_corner.count, [&](std::size_t p) {
        for (std::size_t k = by_corner.at(p); k < by_corner.at(p + 1); ++k)
            if (joined[place[k]])
                place[k] = std::lower_bound(joins.begin(), joins.end(),
                                            std::pair<std::uint32_t, std::uint32_t>(place[k], 0))
                               ->second;
    });
}

// A callable taking a number as something indexed by it.
template <typename F>
struct indexed_by {
    F f;
    auto operator[](std::size_t k) const { return f(k); }
};
template <typename F>
indexed_by<F> indexed(F f) {
    return {f};
}

// The weld of one-colour corners before its vertices are numbered: each
// corner's place (after the joins, the first corner of the position it is
// welded to), the kept triangles, and the vertices and kept triangles that
// each piece of triangles holds.
struct corner_weld {
    numbers place;
    std::vector<unsigned char> kept;
    pieces by_triangle;
    // Running counts by piece: those before piece p at [p].
    std::vector<std::size_t> vertices, kept_up_to;
    // (place, its first kept corner) for each place whose first corner is in
    // a dropped triangle ("orphans"), by place.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> orphan;

    // The corner that starts the vertex of place `at`: the place's first
    // corner when its triangle is kept, otherwise the first kept corner there.
    std::uint32_t vertex_corner(std::uint32_t at) const {
        if (kept[at / 3])
            return at;
        return std::lower_bound(orphan.begin(), orphan.end(),
                                std::pair<std::uint32_t, std::uint32_t>(at, 0))
            ->second;
    }
    // Whether corner k, of a kept triangle, starts its vertex.
    bool starts_vertex(std::uint32_t k) const { return vertex_corner(place[k]) == k; }
    std::size_t vertex_count() const { return vertices.back(); }
    std::size_t kept_count() const { return kept_up_to.back(); }
};

// Welds one-colour corners on several threads for a large mesh, as welding
// every corner one by one does. pos[k] is corner k's position and normals[t]
// triangle t's normal (both with +0 for -0), for n corners.
template <typename Corners, typename Normals>
corner_weld weld_places(std::size_t n, const Corners &pos, const Normals &normals, double tolerance,
                        bool unit_normals) {
    const std::size_t triangles = n / 3;
    numbers joined =
        first_of_each<exact_key, exact_hash>(n, [&](std::size_t k) { return exact_of(pos[k]); });
    if (tolerance > 0)
        join_near(pos, joined, tolerance);
    const pieces by_triangle(triangles, std::size_t(1) << 14);
    corner_weld w{
        std::move(joined), std::vector<unsigned char>(triangles), by_triangle, {}, {}, {}};
    const numbers &place = w.place;
    std::vector<unsigned char> &kept = w.kept;
    in_parallel(by_triangle.count, [&](std::size_t p) {
        for (std::size_t t = by_triangle.at(p); t < by_triangle.at(p + 1); ++t) {
            const std::uint32_t *c = &place[3 * t];
            kept[t] = c[0] != c[1] && c[1] != c[2] && c[0] != c[2] &&
                      !(unit_normals && !unit_length(normals[t]));
        }
    });
    w.orphan = joined_by_piece<std::pair<std::uint32_t, std::uint32_t>>(
        by_triangle.count, [&](std::size_t p, auto &mine) {
            for (std::size_t k = 3 * by_triangle.at(p); k < 3 * by_triangle.at(p + 1); ++k)
                if (kept[k / 3] && place[k] != k && !kept[place[k] / 3])
                    mine.emplace_back(place[k], std::uint32_t(k));
        });
    std::sort(w.orphan.begin(), w.orphan.end());
    w.orphan.erase(std::unique(w.orphan.begin(), w.orphan.end(),
                               [](const auto &a, const auto &b) { return a.first == b.first; }),
                   w.orphan.end());
    w.vertices.assign(by_triangle.count + 1, 0);
    w.kept_up_to.assign(by_triangle.count + 1, 0);
    in_parallel(by_triangle.count, [&](std::size_t p) {
        std::size_t v = 0, t_kept = 0;
        for (std::size_t t = by_triangle.at(p); t < by_triangle.at(p + 1); ++t)
            if (kept[t]) {
                ++t_kept;
                for (std::size_t k = 3 * t; k < 3 * t + 3; ++k)
                    v += w.starts_vertex(std::uint32_t(k));
            }
        w.vertices[p + 1] = v;
        w.kept_up_to[p + 1] = t_kept;
    });
    for (std::size_t p = 0; p < by_triangle.count; ++p) {
        w.vertices[p + 1] += w.vertices[p];
        w.kept_up_to[p + 1] += w.kept_up_to[p];
    }
    return w;
}

// The welded mesh of weld_places' corners, its vertices numbered in the
// order the kept triangles first use them, on several threads.
template <typename Corners, typename Normals>
welded_mesh number_vertices(const corner_weld &w, const Corners &pos, const Normals &normals) {
    const pieces &by_triangle = w.by_triangle;
    welded_mesh m;
    m.positions.resize(w.vertex_count());
    m.place.resize(w.vertex_count());
    m.index.resize(3 * w.kept_count());
    m.face_normals.resize(w.kept_count());
    m.dropped = std::int64_t(w.kept.size() - w.kept_count());
    numbers vertex(w.place.size());  // each vertex's number, at its first corner
    in_parallel(by_triangle.count, [&](std::size_t p) {
        std::uint32_t v = std::uint32_t(w.vertices[p]);
        for (std::size_t t = by_triangle.at(p); t < by_triangle.at(p + 1); ++t)
            if (w.kept[t])
                for (std::size_t k = 3 * t; k < 3 * t + 3; ++k)
                    if (w.starts_vertex(std::uint32_t(k))) {
                        vertex[k] = v;
                        m.positions[v] = pos[w.place[k]];
                        m.place[v] = v;
                        ++v;
                    }
    });
    in_parallel(by_triangle.count, [&](std::size_t p) {
        std::size_t out = w.kept_up_to[p];
        for (std::size_t t = by_triangle.at(p); t < by_triangle.at(p + 1); ++t)
            if (w.kept[t]) {
                for (std::size_t c = 0; c < 3; ++c)
                    m.index[3 * out + c] = vertex[w.vertex_corner(w.place[3 * t + c])];
                m.face_normals[out++] = normals[t];
            }
    });
    return m;
}

// A position's number and a colour's bits, as one vertex of a two-colour weld.
struct coloured_key {
    std::uint32_t place = 0;
    std::uint32_t rgba[4] = {0, 0, 0, 0};
    bool operator==(const coloured_key &o) const {
        return place == o.place && std::memcmp(rgba, o.rgba, sizeof rgba) == 0;
    }
};
struct coloured_hash {
    std::size_t operator()(const coloured_key &k) const {
        std::uint64_t h = mix(k.place);
        for (const std::uint32_t c : k.rgba)
            h = mix(h ^ c);
        return std::size_t(h);
    }
};

// Welds a source corner by corner: a first pass for the size, a second that
// merges positions and, when `by_colour`, makes one vertex per position and
// colour. Triangles with two corners on one position are dropped, and so,
// when `unit_normals`, are those without a unit normal. Vertices are
// numbered in the order the kept triangles first use them.
template <typename Record, typename Source>
welded_mesh weld_one_by_one(const Source &source, double relative_tolerance, bool by_colour,
                            bool unit_normals, bool keep_maps) {
    bounds box;
    source(
        [&](const Record *t) {
            for (int c = 0; c < 3; ++c)
                box.add(t[c].vertex);
        },
        false);
    welded_mesh m;
    welder w(relative_tolerance * box.extent());
    const bool colours = by_colour && has_colour<Record>;
    // A position's vertex (one colour) or a position and colour's.
    std::vector<std::uint32_t> vertex_of_place;
    flat_table<coloured_key, coloured_hash> vertex_of_colour;
    const auto vertex_for = [&](std::uint32_t place, const Record &r) {
        if (!colours) {
            if (place >= vertex_of_place.size())
                vertex_of_place.resize(std::size_t(place) + 1, 0xffffffffu);
            std::uint32_t &v = vertex_of_place[place];
            if (v == 0xffffffffu) {
                v = std::uint32_t(m.positions.size());
                m.positions.push_back(w.position(place));
                m.place.push_back(place);
            }
            return v;
        }
        coloured_key k{place, {}};
        if constexpr (has_colour<Record>)
            std::memcpy(k.rgba, r.diffuse.Get(), sizeof k.rgba);
        const auto [v, fresh] = vertex_of_colour.find_or_add(k, std::uint32_t(m.positions.size()));
        if (fresh) {
            m.positions.push_back(w.position(place));
            m.place.push_back(place);
            if constexpr (has_colour<Record>)
                m.colours.push_back(r.diffuse);
        }
        return v;
    };
    const auto weld_one = [&](const Record *t) {
        const std::uint32_t p[3] = {w.add(t[0].vertex), w.add(t[1].vertex), w.add(t[2].vertex)};
        if (p[0] == p[1] || p[1] == p[2] || p[0] == p[2] ||
            (unit_normals && !unit_length(t[0].normal))) {
            ++m.dropped;
            return;
        }
        for (int c = 0; c < 3; ++c)
            m.index.push_back(vertex_for(p[c], t[c]));
        m.face_normals.push_back(plus_zero(t[0].normal));
        if (keep_maps)
            for (int c = 0; c < 3; ++c)
                m.maps.push_back(tex(plus_zero(t[c].map.u), plus_zero(t[c].map.v)));
    };
    // Each triangle is welded some triangles after it arrives, in order: its
    // corners' table slots are fetched as it arrives, so that the look-ups
    // of a large mesh, each in a table far larger than the caches, overlap
    // their waits for memory instead of taking them one after another.
    constexpr std::size_t ahead = 16;
    std::vector<Record> held(3 * ahead);
    std::size_t first = 0, count = 0;  // the triangles held, oldest first
    source(
        [&](const Record *t) {
            for (int c = 0; c < 3; ++c)
                fetch_ahead(w.slots_of(t[c].vertex));
            if (count == ahead) {
                weld_one(&held[3 * first]);
                first = (first + 1) % ahead;
                --count;
            }
            std::copy(t, t + 3, held.begin() + std::ptrdiff_t(3 * ((first + count) % ahead)));
            ++count;
        },
        true);
    for (; count > 0; --count, first = (first + 1) % ahead)
        weld_one(&held[3 * first]);
    return m;
}

// Calls use(n, pos, normals, tolerance) with the source's n corners:
// pos[k] is corner k's position and normals[t] triangle t's normal (both
// with +0 for -0), and the tolerance is relative_tolerance times the size of
// the shape. A built shape's records are checked and read where they are,
// on every thread; where one fails, the pass of the source, which checks
// records in order, says which. Other sources' are gathered in a pass.
template <typename Record, typename Source, typename Use>
void with_corners(const Source &source, std::int64_t records, double relative_tolerance,
                  const Use &use) {
    bounds box;
    if (const std::vector<Record> *built = source.built()) {
        const Record *r = built->data();
        const std::size_t n = built->size() - built->size() % 3;
        if (const std::optional<bounds> b = checked_bounds(*built, records))
            box = *b;
        else
            source([](const Record *) {}, false);
        const auto pos = [r](std::size_t k) { return plus_zero(r[k].vertex); };
        const auto normals = [r](std::size_t t) { return plus_zero(r[3 * t].normal); };
        use(n, indexed(pos), indexed(normals), relative_tolerance * box.extent());
        return;
    }
    std::vector<vec> pos, normals;
    pos.reserve(std::size_t(records));
    normals.reserve(std::size_t(records / 3));
    source(
        [&](const Record *t) {
            for (int c = 0; c < 3; ++c) {
                box.add(t[c].vertex);
                pos.push_back(plus_zero(t[c].vertex));
            }
            normals.push_back(plus_zero(t[0].normal));
        },
        false);
    use(pos.size(), pos, normals, relative_tolerance * box.extent());
}

// The second pass of a one-colour weld: the kept triangles' texture
// coordinates when `keep_maps`, and the generator of a two-colour shape run
// again as weld_one_by_one runs it, drawing the same colours.
template <typename Record, typename Source>
void second_pass(const Source &source, const std::vector<unsigned char> &kept, bool keep_maps,
                 welded_mesh &m) {
    if (!keep_maps && !has_colour<Record>)
        return;
    if (keep_maps)
        m.maps.reserve(3 * m.face_normals.size());
    std::size_t t = 0;
    source(
        [&](const Record *r) {
            if (keep_maps && kept[t])
                for (int c = 0; c < 3; ++c)
                    m.maps.push_back(tex(plus_zero(r[c].map.u), plus_zero(r[c].map.v)));
            ++t;
        },
        true);
}

// Welds a source as weld_one_by_one does: one-colour vertices by
// weld_places, then a second pass.
template <typename Record, typename Source>
welded_mesh weld(const Source &source, std::int64_t records, double relative_tolerance,
                 bool by_colour, bool unit_normals, bool keep_maps) {
    if (by_colour && has_colour<Record>)
        return weld_one_by_one<Record>(source, relative_tolerance, by_colour, unit_normals,
                                       keep_maps);
    std::vector<unsigned char> kept;
    welded_mesh m;
    with_corners<Record>(
        source, records, relative_tolerance,
        [&](std::size_t n, const auto &pos, const auto &normals, double tolerance) {
            corner_weld w = weld_places(n, pos, normals, tolerance, unit_normals);
            m = number_vertices(w, pos, normals);
            kept = std::move(w.kept);
        });
    second_pass<Record>(source, kept, keep_maps, m);
    return m;
}

void write_obj_welded(const welded_mesh &m, output &out) {
    out.text("# shapesdemo mesh, welded: " + std::to_string(m.positions.size()) + " vertices, " +
             std::to_string(m.face_normals.size()) + " triangles\n");
    for (const point &p : m.positions) {
        out.text("v ");
        decimals(out, {p.x, p.y, p.z});
        out.ch('\n');
    }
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
        if (fresh) {
            out.text("vt ");
            decimals(out, {m.maps[k].u, m.maps[k].v});
            out.ch('\n');
        }
    }
    for (const point &n : m.face_normals) {
        out.text("vn ");
        decimals(out, {n.x, n.y, n.z});
        out.ch('\n');
    }
    for (std::size_t t = 0; t < m.face_normals.size(); ++t) {
        out.ch('f');
        for (int c = 0; c < 3; ++c) {
            out.ch(' ');
            out.decimal(std::int64_t(m.index[3 * t + c]) + 1);
            out.ch('/');
            out.decimal(vt[3 * t + c]);
            out.ch('/');
            out.decimal(std::int64_t(t) + 1);
        }
        out.ch('\n');
    }
}

void write_ply_welded(const welded_mesh &m, bool binary, mesh_colours as, bool normals,
                      output &out) {
    const bool colours = !m.colours.empty();
    if (normals)
        ply_header(out, binary, std::int64_t(m.positions.size()),
                   std::int64_t(m.face_normals.size()), {"x", "y", "z", "nx", "ny", "nz"}, colours,
                   as);
    else
        ply_header(out, binary, std::int64_t(m.positions.size()),
                   std::int64_t(m.face_normals.size()), {"x", "y", "z"}, colours, as);
    const std::vector<vec> n = normals ? m.smooth_normals() : std::vector<vec>();
    for (std::size_t v = 0; v < m.positions.size(); ++v) {
        const point &p = m.positions[v];
        float f[6] = {p.x, p.y, p.z, 0, 0, 0};
        if (normals) {
            f[3] = n[v].x;
            f[4] = n[v].y;
            f[5] = n[v].z;
        }
        ply_vertex(out, binary, f, normals ? 6 : 3, colours ? &m.colours[v] : nullptr, as);
    }
    for (std::size_t t = 0; t < m.face_normals.size(); ++t)
        ply_face(out, binary, m.index[3 * t], m.index[3 * t + 1], m.index[3 * t + 2]);
}

// Writes `runs` runs of bytes in order on the caller's thread, while other
// threads format the runs ahead of it into a ring of buffers: fill(j, run)
// makes run j in `run` (resizing it as it needs) and returns its length. The
// file's one writer so never waits for a batch to be formatted, and each
// buffer is used again once its run is written. Where no thread can be
// started, the caller formats each run itself.
template <typename Fill>
void in_runs(output &out, std::size_t runs, const Fill &fill) {
    out.settle_all();
    // Formatting a run takes a few times less than writing it, so a few
    // threads keep the writer fed; more would only read the records ahead
    // while the writer works, and fill the caches with runs it reaches late.
    const std::size_t helpers = std::min({runs, worker_threads(), std::size_t(7)}) - (runs != 0);
    // Run j + ring is made in run j's slot once run j is written. The helper
    // making it waits on that slot's own condition, so a written run wakes
    // the helper that waits for its slot, not every helper that waits.
    struct slot {
        std::vector<char> bytes;
        std::size_t used = 0;
        bool ready = false;
        std::condition_variable free;
    };
    const std::size_t ring = helpers + 2;
    std::vector<slot> slots(ring);
    std::mutex mutex;
    std::condition_variable formatted;
    std::size_t written = 0;
    bool stop = false;
    std::exception_ptr error;
    std::atomic<std::size_t> next{0};
    const auto format = [&] {
        for (;;) {
            const std::size_t j = next.fetch_add(1);
            if (j >= runs)
                return;
            slot &s = slots[j % ring];
            {
                std::unique_lock<std::mutex> lock(mutex);
                s.free.wait(lock, [&] { return stop || j < written + ring; });
                if (stop)
                    return;
            }
            try {
                const std::size_t used = fill(j, s.bytes);
                const std::lock_guard<std::mutex> lock(mutex);
                s.used = used;
                s.ready = true;
            } catch (...) {
                const std::lock_guard<std::mutex> lock(mutex);
                if (!error)
                    error = std::current_exception();
                stop = true;
                for (slot &each : slots)
                    each.free.notify_all();
            }
            formatted.notify_one();
        }
    };
    // Stops and joins the helpers however the writing ends.
    struct crew {
        std::vector<std::thread> threads;
        std::mutex &mutex;
        bool &stop;
        std::vector<slot> &slots;
        ~crew() {
            {
                const std::lock_guard<std::mutex> lock(mutex);
                stop = true;
            }
            for (slot &s : slots)
                s.free.notify_all();
            for (std::thread &t : threads)
                t.join();
        }
    } helping{{}, mutex, stop, slots};
    helping.threads.reserve(helpers);
    for (std::size_t t = 0; t < helpers; ++t) {
        try {
            helping.threads.emplace_back(format);
        } catch (const std::system_error &) {
            break;
        }
    }
    if (helping.threads.empty()) {
        std::vector<char> run;
        for (std::size_t j = 0; j < runs; ++j) {
            const std::size_t used = fill(j, run);
            out.write_now(run.data(), used);
        }
        return;
    }
    for (std::size_t j = 0; j < runs; ++j) {
        slot &s = slots[j % ring];
        {
            std::unique_lock<std::mutex> lock(mutex);
            formatted.wait(lock, [&] { return s.ready || error; });
            if (error)
                std::rethrow_exception(error);
        }
        out.write_now(s.bytes.data(), s.used);
        {
            const std::lock_guard<std::mutex> lock(mutex);
            s.ready = false;
            ++written;
        }
        s.free.notify_all();
    }
}

// The vertices and faces of a built shape's binary PLY file, formatted by
// pieces on several threads while the caller writes (see write_stl); where
// one of its records is not finite, the pass of the source says which.
template <typename Record, typename Source>
void write_ply_binary_built(const Source &source, const std::vector<Record> &records,
                            mesh_colours as, output &out) {
    const Record *r = records.data();
    const std::size_t bytes = 3 * ply_binary_vertex_bytes<Record>(as);
    const pieces by_triangle = runs_of(records.size() / 3, bytes);
    const pieces by_face = runs_of(records.size() / 3, 13);
    // Runs 0 to by_triangle.count - 1 hold the vertices, the rest the faces.
    in_runs(out, by_triangle.count + by_face.count, [&](std::size_t p, std::vector<char> &run) {
        const bool faces = p >= by_triangle.count;
        const pieces &by = faces ? by_face : by_triangle;
        const std::size_t piece = faces ? p - by_triangle.count : p;
        const std::size_t from = by.at(piece), to = by.at(piece + 1);
        run.resize((faces ? 13 : bytes) * (to - from));
        char *at = run.data();
        for (std::size_t t = from; t < to; ++t) {
            if (faces) {
                const std::uint32_t k = std::uint32_t(3 * t);
                at = ply_binary_face(at, k, k + 1, k + 2);
                continue;
            }
            const Record *three = &r[3 * t];
            check_in_order(source, three);
            for (int c = 0; c < 3; ++c)
                at = ply_binary_vertex(at, three[c], as);
        }
        return run.size();
    });
}

template <typename Record, typename Source>
void write_ply(const Source &source, std::int64_t records, bool binary, mesh_colours as,
               output &out) {
    ply_header(out, binary, records, records / 3, {"x", "y", "z", "nx", "ny", "nz", "s", "t"},
               has_colour<Record>, as);
    if (binary) {
        const std::size_t bytes = 3 * ply_binary_vertex_bytes<Record>(as);
        if (const std::vector<Record> *built = source.built())
            return write_ply_binary_built(source, *built, as, out);
        source(
            [&](const Record *three) {
                char *at = out.claim(bytes);
                for (int c = 0; c < 3; ++c)
                    at = ply_binary_vertex(at, three[c], as);
                out.claimed(bytes);
            },
            true);
        for (std::uint32_t k = 0; k < std::uint64_t(records); k += 3)
            ply_face(out, true, k, k + 1, k + 2);
        return;
    }
    source(
        [&](const Record *three) {
            for (int c = 0; c < 3; ++c) {
                const Record &r = three[c];
                const float v[8] = {r.vertex.x, r.vertex.y, r.vertex.z, r.normal.x,
                                    r.normal.y, r.normal.z, r.map.u,    r.map.v};
                const colour *col = nullptr;
                if constexpr (has_colour<Record>)
                    col = &r.diffuse;
                ply_vertex(out, false, v, 8, col, as);
            }
        },
        true);
    for (std::uint32_t k = 0; k < std::uint64_t(records); k += 3)
        ply_face(out, false, k, k + 1, k + 2);
}

// The STL file of a source. A built shape's triangles are formatted by
// pieces on several threads while the caller writes, since formatting them
// on one thread takes longer than the kernel's copy of the file; where one
// of its records is not finite, the pass of the source, which checks records
// in order, says which.
template <typename Record, typename Source>
void write_stl(const Source &source, std::int64_t records, output &out) {
    stl_header(out, records / 3);
    const std::vector<Record> *built = source.built();
    if (!built) {
        source(
            [&](const Record *t) {
                stl_triangle(out, t[0].normal, t[0].vertex, t[1].vertex, t[2].vertex);
            },
            true);
        return;
    }
    const Record *r = built->data();
    const pieces by_triangle = runs_of(built->size() / 3, 50);
    in_runs(out, by_triangle.count, [&](std::size_t p, std::vector<char> &run) {
        run.resize(50 * (by_triangle.at(p + 1) - by_triangle.at(p)));
        char *at = run.data();
        for (std::size_t t = by_triangle.at(p); t < by_triangle.at(p + 1); ++t) {
            const Record *three = &r[3 * t];
            check_in_order(source, three);
            at = stl_record(at, three[0].normal, three[0].vertex, three[1].vertex, three[2].vertex);
        }
        return run.size();
    });
}

// The welded STL file of a source. STL numbers no vertex, so the file is
// made from weld_places' corners: each kept triangle with its corners at
// their places' positions, formatted by piece of triangles on several
// threads.
template <typename Record, typename Source>
mesh_stats write_stl_welded(const Source &source, std::int64_t records, double relative_tolerance,
                            output &out) {
    mesh_stats stats;
    with_corners<Record>(
        source, records, relative_tolerance,
        [&](std::size_t n, const auto &pos, const auto &normals, double tolerance) {
            const corner_weld w = weld_places(n, pos, normals, tolerance, false);
            stats = {std::int64_t(w.vertex_count()), std::int64_t(w.kept_count()),
                     std::int64_t(w.kept.size() - w.kept_count())};
            stl_header(out, stats.triangles);
            in_runs(out, w.by_triangle.count, [&](std::size_t p, std::vector<char> &run) {
                run.resize(50 * (w.kept_up_to[p + 1] - w.kept_up_to[p]));
                char *at = run.data();
                for (std::size_t t = w.by_triangle.at(p); t < w.by_triangle.at(p + 1); ++t)
                    if (w.kept[t]) {
                        const std::uint32_t *c = &w.place[3 * t];
                        at = stl_record(at, normals[t], pos[c[0]], pos[c[1]], pos[c[2]]);
                    }
                return run.size();
            });
        });
    // As weld's second pass: a two-colour generator runs again.
    if constexpr (has_colour<Record>)
        source([](const Record *) {}, true);
    return stats;
}

// ---- glTF 2.0 --------------------------------------------------------------------

// The shape's material as glTF's metallic-roughness one.
struct gltf_material {
    colour base{1, 1, 1, 1};
    int shininess = 0;
};

struct gltf_layout {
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
std::string gltf_json(const gltf_layout &l, const gltf_material &mat, bool embedded) {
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

// One vertex: position, normal, texture coordinate (v from the top), colour.
void gltf_vertex(binary_out &bin, const gltf_layout &l, const vec &p, const vec *n, const tex *m,
                 const colour *c) {
    float v[12];
    int k = 0;
    v[k++] = plus_zero(p.x);
    v[k++] = plus_zero(p.y);
    v[k++] = plus_zero(p.z);
    if (l.normals) {
        v[k++] = plus_zero(n->x);
        v[k++] = plus_zero(n->y);
        v[k++] = plus_zero(n->z);
    }
    if (l.texcoords) {
        v[k++] = plus_zero(m->u);
        v[k++] = plus_zero(float(1.0 - double(m->v)));
    }
    if (l.colours)
        for (float f : {c->r, c->g, c->b, c->a})
            v[k++] = unit_clamp(f) + 0.0f;
    bin.f32s(v, k);
}

// A record as an unwelded glTF vertex, as gltf_vertex writes it, for the
// GLB write of every record: a triangle's floats stored in place with the
// layout known, a third faster than through gltf_vertex's general form.
template <typename Record>
char *gltf_triangle(char *at, const Record *t) {
    for (int c = 0; c < 3; ++c) {
        const Record &r = t[c];
        at = store(store(at, plus_zero(r.vertex)), plus_zero(r.normal));
        at = store(store(at, plus_zero(r.map.u)), plus_zero(float(1.0 - double(r.map.v))));
        if constexpr (has_colour<Record>)
            for (float f : {r.diffuse.r, r.diffuse.g, r.diffuse.b, r.diffuse.a})
                at = store(at, unit_clamp(f) + 0.0f);
    }
    return at;
}

// The file around the binary data: GLB's header and chunks, or the JSON of
// a .gltf file with the data as base64 in it. `data` writes the bytes.
template <typename Data>
void write_gltf_file(const gltf_layout &l, const gltf_material &mat, bool glb, output &out,
                     Data &&data) {
    const bool empty = (l.indices ? l.indices : l.vertices) == 0;
    std::string json = gltf_json(l, mat, !glb);
    if (!glb) {
        out.text(json);
        if (!empty) {
            binary_out bin(out, true);
            data(bin);
            bin.finish();
            out.text("\"}]}");
        }
        out.ch('\n');
        return;
    }
    while (json.size() % 4 != 0)
        json += ' ';
    const std::int64_t total = 12 + 8 + std::int64_t(json.size()) + (empty ? 0 : 8 + l.bytes());
    if (total > 0xffffffffll)
        fail(mesh_error::bad_records, "the GLB file would take " + std::to_string(total) +
                                          " bytes, more than its 32-bit length can say");
    out.text("glTF");
    out.le32(2);
    out.le32(std::uint32_t(total));
    out.le32(std::uint32_t(json.size()));
    out.text("JSON");
    out.text(json);
    if (empty)
        return;
    out.le32(std::uint32_t(l.bytes()));
    out.text(std::string_view("BIN\0", 4));
    binary_out bin(out, false);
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
bool gltf_keeps(const Record *t, double reach) {
    return unit_length(t[0].normal) && closest_corners(t) > reach * reach;
}

// Counts a triangle glTF keeps: its corners and their bounds.
template <typename Record>
void count_kept(const Record *t, double reach, std::int64_t &vertices, bounds &box) {
    if (!gltf_keeps(t, reach))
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
class gltf_survey {
public:
    explicit gltf_survey(double tolerance) : tolerance_(tolerance) {}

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
    bool judge(gltf_layout &l) const {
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

// The GLB file of a built shape's records, as write_gltf's passes make it,
// with the records checked, judged and formatted by pieces on several
// threads. None where a record fails its check: the passes then say which.
template <typename Record>
std::optional<mesh_stats> write_glb_built(const std::vector<Record> &records, std::int64_t counted,
                                          const gltf_material &mat, double tolerance, output &out) {
    const std::optional<bounds> whole = checked_bounds(records, counted);
    if (!whole)
        return std::nullopt;
    const Record *r = records.data();
    const std::size_t triangles = records.size() / 3;
    gltf_layout l;
    l.colours = has_colour<Record>;
    // Each piece formatted as one run of at most a block, so that the runs
    // formatted ahead take a few MiB whatever the shape's size.
    const pieces by_triangle = runs_of(triangles, 3 * std::size_t(l.stride()));
    std::vector<bounds> box(by_triangle.count);
    std::vector<std::int64_t> kept(by_triangle.count, 0);  // corners
    const double reach = tolerance * whole->extent();
    in_parallel(by_triangle.count, [&](std::size_t p) {
        std::int64_t n = 0;  // counted here: the pieces' counts share cache lines
        bounds b;
        for (std::size_t t = by_triangle.at(p); t < by_triangle.at(p + 1); ++t)
            count_kept(&r[3 * t], reach, n, b);
        kept[p] = n;
        box[p] = b;
    });
    for (std::size_t p = 0; p < by_triangle.count; ++p) {
        l.vertices += kept[p];
        l.box.add(box[p]);
    }
    write_gltf_file(l, mat, true, out, [&](binary_out &bin) {
        in_runs(*bin.direct(), by_triangle.count, [&](std::size_t p, std::vector<char> &run) {
            run.resize(std::size_t(kept[p] * l.stride()));
            char *at = run.data();
            for (std::size_t t = by_triangle.at(p); t < by_triangle.at(p + 1); ++t)
                if (gltf_keeps(&r[3 * t], reach))
                    at = gltf_triangle(at, &r[3 * t]);
            return run.size();
        });
    });
    return mesh_stats{l.vertices, l.vertices / 3, std::int64_t(triangles) - l.vertices / 3};
}

template <typename Record, typename Source>
mesh_stats write_gltf(const Source &source, std::int64_t records, bool glb,
                      const gltf_material &mat, double tolerance, output &out) {
    if (const std::vector<Record> *built = glb ? source.built() : nullptr)
        if (const std::optional<mesh_stats> stats =
                write_glb_built(*built, records, mat, tolerance, out))
            return *stats;
    gltf_survey<Record> survey(tolerance);
    source([&](const Record *t) { survey.add(t); }, false);
    const double reach = survey.reach();
    gltf_layout l;
    l.colours = has_colour<Record>;
    if (!survey.judge(l))
        source([&](const Record *t) { count_kept(t, reach, l.vertices, l.box); }, false);
    const std::int64_t all = survey.triangles();
    write_gltf_file(l, mat, glb, out, [&](binary_out &bin) {
        if (output *direct = bin.direct()) {
            const std::size_t bytes = 3 * std::size_t(l.stride());
            source(
                [&](const Record *t) {
                    if (!gltf_keeps(t, reach))
                        return;
                    gltf_triangle(direct->claim(bytes), t);
                    direct->claimed(bytes);
                },
                true);
            return;
        }
        source(
            [&](const Record *t) {
                if (!gltf_keeps(t, reach))
                    return;
                for (int c = 0; c < 3; ++c) {
                    const colour *col = nullptr;
                    if constexpr (has_colour<Record>)
                        col = &t[c].diffuse;
                    gltf_vertex(bin, l, t[c].vertex, &t[c].normal, &t[c].map, col);
                }
            },
            true);
    });
    return {l.vertices, l.vertices / 3, all - l.vertices / 3};
}

mesh_stats write_gltf_welded(const welded_mesh &m, bool glb, bool normals, const gltf_material &mat,
                             output &out) {
    gltf_layout l;
    l.normals = normals;
    l.texcoords = false;
    l.colours = !m.colours.empty();
    l.vertices = std::int64_t(m.positions.size());
    l.indices = std::int64_t(m.index.size());
    for (const vec p : m.positions)
        l.box.add(p);
    const std::vector<vec> n = normals ? m.smooth_normals() : std::vector<vec>();
    write_gltf_file(l, mat, glb, out, [&](binary_out &bin) {
        for (std::size_t v = 0; v < m.positions.size(); ++v)
            gltf_vertex(bin, l, m.positions[v], normals ? &n[v] : nullptr, nullptr,
                        l.colours ? &m.colours[v] : nullptr);
        for (std::uint32_t i : m.index)
            bin.le32(i);
    });
    return {l.vertices, l.indices / 3, m.dropped};
}

// ---- from a source to a file ---------------------------------------------------

// Every pass over the records checks them: each value finite, and as many
// records as counted.
template <typename Source>
struct checked_source {
    const Source &source;
    std::int64_t records;
    template <typename Each>
    void operator()(Each &&each, bool colours) const {
        record_check check(records);
        source(
            [&](const auto *three) {
                check(three);
                each(three);
            },
            colours);
        check.finish();
    }
};

bool known(mesh_format format) {
    switch (format) {
        case mesh_format::obj:
        case mesh_format::ply_ascii:
        case mesh_format::ply_binary:
        case mesh_format::stl:
        case mesh_format::gltf:
        case mesh_format::glb:
            return true;
    }
    return false;
}

// A request the writers cannot carry out, refused before anything is written.
void check_request(mesh_format format, const mesh_options &o) {
    if (!known(format))
        throw std::invalid_argument("mesh: " + std::to_string(int(format)) +
                                    " is not a mesh format");
    if (!(o.weld_tolerance >= 0 && o.weld_tolerance <= 1))
        throw std::invalid_argument("mesh: a weld tolerance is 0 to 1 of the shape's size");
}

struct shape_place {
    vec position;
    ko3d::angle3d<float> angle;
};

// A callable taking a run of whole triangles' records, by reference and
// without a copy: the writers and the sources meet through it, so that each
// source is compiled once per record type rather than once per writer and
// pass. A built shape's records are handed on in runs of many triangles, so
// that the indirect call is paid once per run and the writer's loop over the
// run is compiled inline; the other sources make their triangles one at a
// time, in storage of their own, and hand each on as a run of one.
template <typename Record>
class each_ref {
public:
    template <typename F>
    each_ref(F &f)
        : object_(&f), call_([](void *o, const Record *first, std::size_t triangles) {
              F &each = *static_cast<F *>(o);
              for (std::size_t t = 0; t < triangles; ++t)
                  each(first + 3 * t);
          }) {}
    void operator()(const Record *first, std::size_t triangles) const {
        call_(object_, first, triangles);
    }

private:
    void *object_;
    void (*call_)(void *, const Record *, std::size_t);
};

// Hands a checked source's triangles on: a built shape's in checked runs of
// its own records, any other one triangle at a time. A run is written only
// once all its triangles have passed the check; when one fails, those before
// it are written first, so that the bytes written before the error are the
// same as triangle by triangle.
template <typename Record, typename Source>
struct run_source {
    static void run(const Source &s, const each_ref<Record> &each, bool colours) {
        s([&](const Record *three) { each(three, 1); }, colours);
    }
};

template <typename Record>
struct run_source<Record, checked_source<built_source<Record>>> {
    static void run(const checked_source<built_source<Record>> &s, const each_ref<Record> &each,
                    bool) {
        constexpr std::size_t run_triangles = 256;
        const std::vector<Record> &records = s.source.records;
        const std::size_t triangles = records.size() / 3;
        record_check check(s.records);
        for (std::size_t first = 0; first < triangles; first += run_triangles) {
            const std::size_t n = std::min(run_triangles, triangles - first);
            const Record *at = records.data() + 3 * first;
            for (std::size_t t = 0; t < n; ++t) {
                try {
                    check(at + 3 * t);
                } catch (...) {
                    each(at, t);
                    throw;
                }
            }
            each(at, n);
        }
        check.finish();
    }
};

template <typename Record>
class erased_source {
public:
    template <typename Source>
    explicit erased_source(const Source &s)
        : source_(&s),
          run_([](const void *p, each_ref<Record> each, bool colours) {
              run_source<Record, Source>::run(*static_cast<const Source *>(p), each, colours);
          }),
          built_(built_of(s)) {}
    template <typename Each>
    void operator()(Each &&each, bool colours) const {
        run_(source_, each_ref<Record>(each), colours);
    }
    // A built shape's records, as many as the source counts, which every
    // pass checks before handing on; null for any other source.
    const std::vector<Record> *built() const { return built_; }

private:
    template <typename Source>
    static const std::vector<Record> *built_of(const Source &) {
        return nullptr;
    }
    static const std::vector<Record> *built_of(const checked_source<built_source<Record>> &s) {
        return std::int64_t(s.source.records.size()) == s.records ? &s.source.records : nullptr;
    }

    const void *source_;
    void (*run_)(const void *, each_ref<Record>, bool);
    const std::vector<Record> *built_;
};

template <typename Record, typename Checked>
mesh_stats write_checked(const Checked &checked, std::int64_t records, mesh_format format,
                         const mesh_options &o, const gltf_material &mat, std::FILE *file) {
    const erased_source<Record> source(checked);
    output out(file);
    const bool ply = format == mesh_format::ply_ascii || format == mesh_format::ply_binary;
    const bool gltf = format == mesh_format::gltf || format == mesh_format::glb;
    mesh_stats stats{records, records / 3, 0};
    if (!o.weld) {
        switch (format) {
            case mesh_format::obj:
                write_obj<Record>(source, records, out);
                break;
            case mesh_format::ply_ascii:
            case mesh_format::ply_binary:
                write_ply<Record>(source, records, format == mesh_format::ply_binary, o.colours,
                                  out);
                break;
            case mesh_format::stl:
                write_stl<Record>(source, records, out);
                break;
            case mesh_format::gltf:
            case mesh_format::glb:
                stats = write_gltf<Record>(source, records, format == mesh_format::glb, mat,
                                           o.weld_tolerance, out);
                break;
        }
    } else if (format == mesh_format::stl) {
        stats = write_stl_welded<Record>(source, records, o.weld_tolerance, out);
    } else {
        const welded_mesh m = weld<Record>(source, records, o.weld_tolerance, ply || gltf, gltf,
                                           format == mesh_format::obj);
        const bool normals = o.normals == mesh_normals::smooth;
        stats = {std::int64_t(m.positions.size()), std::int64_t(m.face_normals.size()), m.dropped};
        if (format == mesh_format::obj)
            write_obj_welded(m, out);
        else if (ply)
            write_ply_welded(m, format == mesh_format::ply_binary, o.colours, normals, out);
        else
            stats = write_gltf_welded(m, format == mesh_format::glb, normals, mat, out);
    }
    out.finish();
    return stats;
}

template <typename Record, typename Source>
mesh_stats write_source(const Source &source, std::int64_t records, mesh_format format,
                        const mesh_options &o, const gltf_material &mat, const shape_place &at,
                        std::FILE *file) {
    check_request(format, o);
    check_count(records);
    if (o.placed) {
        const placed_source<Source> placed{source, placement(at.position, at.angle)};
        return write_checked<Record>(checked_source<placed_source<Source>>{placed, records},
                                     records, format, o, mat, file);
    }
    return write_checked<Record>(checked_source<Source>{source, records}, records, format, o, mat,
                                 file);
}

gltf_material material_of(const shape3d &s) { return {s.GetDiffuse(), s.GetShininess()}; }
gltf_material material_of(const shape3dK &s) { return {colour(1, 1, 1, 1), s.GetShininess()}; }

const cylinder *as_cylinder(const shape3d &s) { return dynamic_cast<const cylinder *>(&s); }
const cylinderK *as_cylinder(const shape3dK &s) { return dynamic_cast<const cylinderK *>(&s); }
std::pair<const colour *, const colour *> colours_of(const shape3d &) { return {nullptr, nullptr}; }
std::pair<const colour *, const colour *> colours_of(const shape3dK &s) {
    return {&s.GetColorA(), &s.GetColorB()};
}

template <typename Shape>
mesh_stats write_shape(const Shape &shape, mesh_format format, const mesh_options &o,
                       std::FILE *file) {
    const auto &records = shape.GetBodies();
    using Record = typename std::decay_t<decltype(records)>::value_type;
    const built_source<Record> built{records};
    const shape_place at{shape.GetPosition(), shape.GetAngle()};
    const auto c = o.caps ? as_cylinder(shape) : nullptr;
    if (!c)
        return write_source<Record>(built, std::int64_t(records.size()), format, o,
                                    material_of(shape), at, file);
    const cylinder_caps caps{c->GetSize(), c->GetBaseRadius(), c->GetTopRadius(), c->GetSlices(),
                             c->GetStacks()};
    const auto [a, b] = colours_of(shape);
    const built_and_extra<Record, cylinder_caps> with_caps{built, caps, a, b};
    return write_source<Record>(with_caps, std::int64_t(records.size()) + caps.records(), format, o,
                                material_of(shape), at, file);
}

mesh_stats write_generator(const mesh_generator &g, mesh_format format, const mesh_options &o,
                           std::FILE *file) {
    const bool caps = o.caps && g.kind == mesh_generator::cylinder;
    const std::int64_t records = g.records(caps);
    const shape_place at{g.position, g.angle};
    if (g.two_colour && g.kind != mesh_generator::disk)
        return write_source<bodyK<float>>(generator_source<bodyK<float>>{g, caps}, records, format,
                                          o, {colour(1, 1, 1, 1), g.shininess}, at, file);
    return write_source<ko3d::body<float>>(generator_source<ko3d::body<float>>{g, caps}, records,
                                           format, o, {g.diffuse, g.shininess}, at, file);
}

// `write(file)` writes the file and returns what it wrote; the request is
// checked before the path is touched.
template <typename Write>
mesh_stats write_to_path(mesh_format format, const mesh_options &o, const std::string &path,
                         Write &&write) {
    check_request(format, o);
    mesh_stats stats;
    write_mesh_file(path, [&](std::FILE *file) { stats = write(file); });
    return stats;
}

}  // namespace

bool mesh_format_from_name(const std::string &name, mesh_format &format) {
    static const std::pair<const char *, mesh_format> names[] = {
        {"obj", mesh_format::obj},
        {"ply", mesh_format::ply_binary},
        {"ply-binary", mesh_format::ply_binary},
        {"ply-ascii", mesh_format::ply_ascii},
        {"stl", mesh_format::stl},
        {"gltf", mesh_format::gltf},
        {"glb", mesh_format::glb},
    };
    for (const auto &[n, f] : names)
        if (name == n) {
            format = f;
            return true;
        }
    return false;
}

bool mesh_format_from_path(const std::string &path, mesh_format &format) {
    std::string ext = fs::path(path).extension().string();
    for (char &c : ext)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    for (const auto &[e, f] :
         {std::pair{".obj", mesh_format::obj}, std::pair{".ply", mesh_format::ply_binary},
          std::pair{".stl", mesh_format::stl}, std::pair{".gltf", mesh_format::gltf},
          std::pair{".glb", mesh_format::glb}})
        if (ext == e) {
            format = f;
            return true;
        }
    return false;
}

const char *mesh_format_name(mesh_format format) {
    switch (format) {
        case mesh_format::obj:
            return "obj";
        case mesh_format::ply_ascii:
            return "ply-ascii";
        case mesh_format::ply_binary:
            return "ply-binary";
        case mesh_format::stl:
            return "stl";
        case mesh_format::gltf:
            return "gltf";
        case mesh_format::glb:
            return "glb";
    }
    return "?";
}

std::int64_t mesh_generator::records(bool caps) const {
    if (caps && kind == cylinder) {
        const std::int64_t side = records(false);
        const std::int64_t ends =
            generator_source<ko3d::body<float>>{*this, true}.caps_of().records();
        return side > INT64_MAX - ends ? INT64_MAX : side + ends;
    }
    switch (kind) {
        case box:
            return cube_records(counts[0]);
        case sphere:
            return sphere_records(counts[0], counts[1]);
        case cylinder:
            return cylinder_records(counts[0], counts[1]);
        case disk:
            return disk_records(size[0], size[1], counts[0], counts[1]);
    }
    return 0;
}

mesh_stats write_mesh(const shape3d &shape, mesh_format format, const std::string &path,
                      const mesh_options &options) {
    return write_to_path(format, options, path,
                         [&](std::FILE *f) { return write_shape(shape, format, options, f); });
}
mesh_stats write_mesh(const shape3dK &shape, mesh_format format, const std::string &path,
                      const mesh_options &options) {
    return write_to_path(format, options, path,
                         [&](std::FILE *f) { return write_shape(shape, format, options, f); });
}
mesh_stats write_mesh(const mesh_generator &shape, mesh_format format, const std::string &path,
                      const mesh_options &options) {
    return write_to_path(format, options, path,
                         [&](std::FILE *f) { return write_generator(shape, format, options, f); });
}
mesh_stats write_mesh(const shape3d &shape, mesh_format format, std::FILE *file,
                      const mesh_options &options) {
    return write_shape(shape, format, options, file);
}
mesh_stats write_mesh(const shape3dK &shape, mesh_format format, std::FILE *file,
                      const mesh_options &options) {
    return write_shape(shape, format, options, file);
}
mesh_stats write_mesh(const mesh_generator &shape, mesh_format format, std::FILE *file,
                      const mesh_options &options) {
    return write_generator(shape, format, options, file);
}

}  // namespace kogl
