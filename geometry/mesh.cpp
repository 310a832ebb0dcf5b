#include "mesh.h"

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <type_traits>
#include <vector>

namespace kogl {
namespace {

namespace fs = std::filesystem;

template <typename Record>
constexpr bool has_colour = std::is_same_v<Record, bodyK<float>>;

[[noreturn]] void fail(mesh_error::kind kind, const std::string &what) {
    throw mesh_error(kind, "mesh: " + what);
}

// Bytes on their way to a file, in blocks of 64 KiB; every failed write of
// the C library becomes a mesh_error.
class output {
public:
    explicit output(std::FILE *file) : file_(file), buf_(block) {}

    void text(std::string_view s) {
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
        for (int k = 0; k < 4; ++k)
            buf_[used_++] = char((u >> (8 * k)) & 0xffu);
    }
    void le16(std::uint16_t u) {
        room(2);
        buf_[used_++] = char(u & 0xffu);
        buf_[used_++] = char(u >> 8);
    }
    // n floats as little-endian 32-bit words, whatever the host's byte order.
    void f32s(const float *v, int n) {
        room(4 * std::size_t(n));
        char *at = buf_.data() + used_;
        for (int i = 0; i < n; ++i) {
            std::uint32_t u;
            std::memcpy(&u, v + i, sizeof u);
            at[0] = char(u & 0xffu);
            at[1] = char((u >> 8) & 0xffu);
            at[2] = char((u >> 16) & 0xffu);
            at[3] = char(u >> 24);
            at += 4;
        }
        used_ += 4 * std::size_t(n);
    }
    void finish() {
        drain();
        if (std::fflush(file_) != 0)
            failed();
    }

private:
    static constexpr std::size_t block = 1 << 16;

    void room(std::size_t n) {
        if (block - used_ < n)
            drain();
    }
    void drain() {
        if (used_ != 0 && std::fwrite(buf_.data(), 1, used_, file_) != used_)
            failed();
        used_ = 0;
    }
    [[noreturn]] void failed() {
        fail(mesh_error::write_failed, std::string("write failed: ") + std::strerror(errno));
    }

    std::FILE *file_;
    std::vector<char> buf_;
    std::size_t used_ = 0;
};

template <typename Record>
void check_records(const std::vector<Record> &records) {
    if (std::int64_t(records.size()) > mesh_max_records)
        fail(mesh_error::bad_records,
             std::to_string(records.size()) + " records are more than a mesh file can index");
    if (records.size() % 3 != 0)
        fail(mesh_error::bad_records,
             std::to_string(records.size()) + " records do not make whole triangles");
    for (std::size_t k = 0; k < records.size(); ++k) {
        const Record &r = records[k];
        bool finite = std::isfinite(r.vertex.x) && std::isfinite(r.vertex.y) &&
                      std::isfinite(r.vertex.z) && std::isfinite(r.normal.x) &&
                      std::isfinite(r.normal.y) && std::isfinite(r.normal.z) &&
                      std::isfinite(r.map.u) && std::isfinite(r.map.v);
        if constexpr (has_colour<Record>)
            finite = finite && std::isfinite(r.diffuse.r) && std::isfinite(r.diffuse.g) &&
                     std::isfinite(r.diffuse.b) && std::isfinite(r.diffuse.a);
        if (!finite)
            fail(mesh_error::bad_records,
                 "record " + std::to_string(k) + " holds a value that is not finite");
    }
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

template <typename Record>
void write_obj(const std::vector<Record> &records, output &out) {
    out.text("# shapesdemo mesh: " + std::to_string(records.size()) + " vertices, " +
             std::to_string(records.size() / 3) + " triangles\n");
    for (std::size_t k = 0; k < records.size(); ++k) {
        const Record &r = records[k];
        out.text("v ");
        decimals(out, {r.vertex.x, r.vertex.y, r.vertex.z});
        out.text("\nvt ");
        decimals(out, {r.map.u, r.map.v});
        out.text("\nvn ");
        decimals(out, {r.normal.x, r.normal.y, r.normal.z});
        out.ch('\n');
        if (k % 3 == 2) {
            out.ch('f');
            for (std::int64_t i = std::int64_t(k) - 1; i <= std::int64_t(k) + 1; ++i) {
                out.ch(' ');
                for (int part = 0; part < 3; ++part) {
                    if (part)
                        out.ch('/');
                    out.decimal(i);
                }
            }
            out.ch('\n');
        }
    }
}

template <typename Record>
void write_ply(const std::vector<Record> &records, bool binary, output &out) {
    out.text(binary ? "ply\nformat binary_little_endian 1.0\n" : "ply\nformat ascii 1.0\n");
    out.text("comment shapesdemo mesh\nelement vertex " + std::to_string(records.size()) + "\n");
    for (const char *p : {"x", "y", "z", "nx", "ny", "nz", "s", "t"})
        out.text(std::string("property float ") + p + "\n");
    if constexpr (has_colour<Record>)
        for (const char *p : {"red", "green", "blue", "alpha"})
            out.text(std::string("property float ") + p + "\n");
    out.text("element face " + std::to_string(records.size() / 3) +
             "\nproperty list uchar int vertex_indices\nend_header\n");
    for (const Record &r : records) {
        float v[12] = {r.vertex.x, r.vertex.y, r.vertex.z, r.normal.x,
                       r.normal.y, r.normal.z, r.map.u,    r.map.v};
        int n = 8;
        if constexpr (has_colour<Record>) {
            for (float c : {r.diffuse.r, r.diffuse.g, r.diffuse.b, r.diffuse.a})
                v[n++] = c;
        }
        if (binary) {
            out.f32s(v, n);
        } else {
            for (int i = 0; i < n; ++i) {
                if (i)
                    out.ch(' ');
                out.decimal(v[i]);
            }
            out.ch('\n');
        }
    }
    for (std::uint32_t k = 0; k < records.size(); k += 3) {
        if (binary) {
            out.ch(3);
            for (std::uint32_t i = k; i < k + 3; ++i)
                out.le32(i);
        } else {
            out.text("3 ");
            out.decimal(std::int64_t(k));
            out.ch(' ');
            out.decimal(std::int64_t(k) + 1);
            out.ch(' ');
            out.decimal(std::int64_t(k) + 2);
            out.ch('\n');
        }
    }
}

// 80 header bytes (text padded with zeros, not starting with "solid", which marks ASCII STL), the
// triangle count, then per triangle the first record's normal, the three
// corners and a zero attribute word.
template <typename Record>
void write_stl(const std::vector<Record> &records, output &out) {
    std::string header = "shapesdemo binary STL";
    header.resize(80, '\0');
    out.text(header);
    out.le32(std::uint32_t(records.size() / 3));
    for (std::size_t k = 0; k + 2 < records.size(); k += 3) {
        const ko3d::vector3d<float> &n = records[k].normal;
        const float v[12] = {n.x,
                             n.y,
                             n.z,
                             records[k].vertex.x,
                             records[k].vertex.y,
                             records[k].vertex.z,
                             records[k + 1].vertex.x,
                             records[k + 1].vertex.y,
                             records[k + 1].vertex.z,
                             records[k + 2].vertex.x,
                             records[k + 2].vertex.y,
                             records[k + 2].vertex.z};
        out.f32s(v, 12);
        out.le16(0);
    }
}

template <typename Record>
void write_records(const std::vector<Record> &records, mesh_format format, std::FILE *file) {
    if (format != mesh_format::obj && format != mesh_format::ply_ascii &&
        format != mesh_format::ply_binary && format != mesh_format::stl)
        throw std::invalid_argument("mesh: " + std::to_string(int(format)) +
                                    " is not a mesh format");
    check_records(records);
    output out(file);
    switch (format) {
        case mesh_format::obj:
            write_obj(records, out);
            break;
        case mesh_format::ply_ascii:
        case mesh_format::ply_binary:
            write_ply(records, format == mesh_format::ply_binary, out);
            break;
        case mesh_format::stl:
            write_stl(records, out);
            break;
    }
    out.finish();
}

}  // namespace

bool mesh_format_from_name(const std::string &name, mesh_format &format) {
    static const std::pair<const char *, mesh_format> names[] = {
        {"obj", mesh_format::obj},
        {"ply", mesh_format::ply_binary},
        {"ply-binary", mesh_format::ply_binary},
        {"ply-ascii", mesh_format::ply_ascii},
        {"stl", mesh_format::stl},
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
          std::pair{".stl", mesh_format::stl}})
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
    }
    return "?";
}

void write_mesh(const shape3d &shape, mesh_format format, std::FILE *file) {
    write_records(shape.GetBodies(), format, file);
}
void write_mesh(const shape3dK &shape, mesh_format format, std::FILE *file) {
    write_records(shape.GetBodies(), format, file);
}

}  // namespace kogl
