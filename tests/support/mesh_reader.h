// A small reader of the mesh files the library writes, for the round-trip
// tests and the picture program: Wavefront OBJ (v, vt, vn, f a/b/c), PLY
// (ASCII or binary little-endian, float or uchar vertex properties, one face
// list), binary STL and glTF 2.0 (.gltf with a data URI, .glb; float
// attributes, unsigned int indices). Text floats are read with strtof, which
// rounds correctly, so a value reads back bit for bit when the file holds
// enough digits. Any file it cannot follow ends in std::runtime_error naming
// the problem.
#ifndef SHAPESDEMO_TESTS_SUPPORT_MESH_READER_H
#define SHAPESDEMO_TESTS_SUPPORT_MESH_READER_H

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace mesh_reader {

// Turns the bytes of a mesh file into one mesh of vertices and triangle indices. read_file loads
// the whole file and picks a reader by its first bytes; that reader returns the mesh by value, and
// no state outlives the call. Multi-byte numbers of the binary formats go through le32, whose
// bounds check turns a cut-off file into an exception. glTF takes two more steps: split_gltf
// parses the JSON and extracts the buffer, then the JSON's accessors say where in that buffer each
// attribute lies.
struct vertex {
    float p[3] = {0, 0, 0};
    float n[3] = {0, 0, 0};
    float uv[2] = {0, 0};
    float rgba[4] = {1, 1, 1, 1};
    std::uint8_t rgba8[4] = {255, 255, 255, 255};  // a PLY file's uchar colour as it stands
};

struct mesh {
    // A vertex has every field whatever the file holds, so these flags are the only way to tell
    // values that were read from the defaults.
    bool has_normals = false, has_uv = false, has_colours = false;
    bool byte_colours = false;  // PLY: uchar red green blue alpha (rgba holds them / 255)
    std::vector<vertex> vertices;
    // Indices count from 0 here, whatever the file does: read_obj subtracts 1 from the numbers in
    // the faces.
    std::vector<std::uint32_t> triangles;  // three indices per triangle
    std::string material_file, material;  // OBJ: what mtllib and usemtl name
};

// Binary mode keeps line ends and length as they are on disk; the readers check sizes and compute
// offsets against this string.
inline std::string slurp(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot open " + path);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

inline float text_float(const std::string &word) {
    char *end = nullptr;
    const float f = std::strtof(word.c_str(), &end);
    // strtof stops at the first character it cannot use, so "1.5x" leaves end at the x and is
    // refused. The empty word needs its own test: there end already points at the terminator and
    // the result would pass as 0.
    if (word.empty() || *end != '\0')
        throw std::runtime_error("not a number: '" + word + "'");
    return f;
}

// OBJ as the writer makes it: faces naming one index for v and for vt and
// vn where there are any (f a/a/a, f a//a, f a), v lines of a position and
// optionally r g b, `mtllib` and `usemtl` at most once each.
inline mesh read_obj(const std::string &bytes) {
    mesh m;
    // Each list uses vertex as a carrier with one attribute filled in (pos also takes colours).
    // They are merged by position in the list once the whole file is read.
    std::vector<vertex> pos, tex, nor;
    std::istringstream in(bytes);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream w(line);
        std::string tag, a, b, c;
        w >> tag;
        // A line with too few words fails the extraction, falls through the other branches and
        // ends in the "unexpected line" error.
        if (tag == "v" && w >> a >> b >> c) {
            pos.push_back({{text_float(a), text_float(b), text_float(c)}});
            std::string r, g, bl;
            // Alpha is not in the file and keeps its default of 1. One coloured line sets the flag
            // for the whole mesh; vertices without a colour stay white.
            if (w >> r >> g >> bl) {
                pos.back().rgba[0] = text_float(r);
                pos.back().rgba[1] = text_float(g);
                pos.back().rgba[2] = text_float(bl);
                m.has_colours = true;
            }
        } else if (tag == "vt" && w >> a >> b) {
            tex.emplace_back();
            tex.back().uv[0] = text_float(a);
            tex.back().uv[1] = text_float(b);
        } else if (tag == "vn" && w >> a >> b >> c) {
            nor.emplace_back();
            nor.back().n[0] = text_float(a);
            nor.back().n[1] = text_float(b);
            nor.back().n[2] = text_float(c);
        } else if (tag == "f") {
            std::string corner;
            int corners = 0;
            while (w >> corner) {
                unsigned long iv = 0, it = 0, in_ = 0;
                // sscanf returns how many numbers it converted, which tells the forms apart:
                // "7/7/7" gives 3 here, "7//7" gives 1 here but 2 with the next pattern. "7/7"
                // fits none of the three and is refused.
                const bool full = std::sscanf(corner.c_str(), "%lu/%lu/%lu", &iv, &it, &in_) == 3;
                const bool no_vt = !full && std::sscanf(corner.c_str(), "%lu//%lu", &iv, &in_) == 2;
                const bool alone = !full && !no_vt && corner.find('/') == std::string::npos &&
                                   std::sscanf(corner.c_str(), "%lu", &iv) == 1;
                // Equal indices within a corner are what allows one index per corner and the merge
                // by position below. Zero is refused because the file counts from 1 and iv - 1
                // would wrap round.
                if (!(full || no_vt || alone) || iv == 0 || (full && iv != it) ||
                    ((full || no_vt) && iv != in_))
                    throw std::runtime_error("obj: face corner '" + corner + "'");
                m.triangles.push_back(std::uint32_t(iv - 1));
                ++corners;
            }
            // A quad is an error, not split in two, so triangles always grows by whole triples.
            if (corners != 3)
                throw std::runtime_error("obj: a face of " + std::to_string(corners) + " corners");
        } else if ((tag == "mtllib" && m.material_file.empty() && w >> m.material_file) ||
                   (tag == "usemtl" && m.material.empty() && w >> m.material)) {
        } else if (!tag.empty() && tag[0] != '#') {
            // Blank lines and # comments pass silently. A second mtllib or usemtl lands here too,
            // since its branch requires the name to be still empty.
            throw std::runtime_error("obj: unexpected line '" + line + "'");
        }
    }
    // Checked only after the last line, because a face may stand before the vertices it names.
    // With 8 vertices the stored index 8 is refused and reported as 9, the number the file used.
    for (const std::uint32_t i : m.triangles)
        if (i >= pos.size())
            throw std::runtime_error("obj: a face names vertex " + std::to_string(i + 1));
    m.has_uv = !tex.empty();
    m.has_normals = !nor.empty();
    // Entry k of each list belongs to vertex k, so an attribute must be there for every vertex or
    // for none; the loop below indexes tex and nor without further checks.
    if ((m.has_uv && tex.size() != pos.size()) || (m.has_normals && nor.size() != pos.size()))
        throw std::runtime_error("obj: v, vt and vn counts differ");
    for (size_t k = 0; k < pos.size(); ++k) {
        if (m.has_uv) {
            pos[k].uv[0] = tex[k].uv[0];
            pos[k].uv[1] = tex[k].uv[1];
        }
        if (m.has_normals)
            std::memcpy(pos[k].n, nor[k].n, sizeof pos[k].n);
    }
    m.vertices = pos;
    return m;
}

inline std::uint32_t le32(const std::string &b, size_t at) {
    if (at + 4 > b.size())
        throw std::runtime_error("file ends early");
    // Builds the value from the highest byte down, so the host's byte order does not matter: bytes
    // 01 02 00 00 give 2 << 8 | 1 = 513. The cast to uint8_t keeps a byte above 127 from being
    // sign-extended over the bits already gathered.
    std::uint32_t u = 0;
    for (int k = 3; k >= 0; --k)
        u = u << 8 | std::uint8_t(b[at + size_t(k)]);
    return u;
}
inline float lef32(const std::string &b, size_t at) {
    const std::uint32_t u = le32(b, at);
    float f;
    // Copies the bit pattern; a cast would convert the integer's value instead. 0x3f800000 becomes
    // 1.0f.
    std::memcpy(&f, &u, sizeof f);
    return f;
}

inline mesh read_ply(const std::string &bytes) {
    const size_t end = bytes.find("end_header\n");
    // rfind with position 0 can match only at the start, which makes it a prefix test.
    if (bytes.rfind("ply\n", 0) != 0 || end == std::string::npos)
        throw std::runtime_error("ply: no header");
    std::istringstream header(bytes.substr(0, end));
    std::string line, format;
    size_t vertices = 0, faces = 0;
    // Kept in header order, which is also the order of the values within each vertex of the body;
    // both body loops walk this list.
    std::vector<std::pair<std::string, bool>> properties;  // name, uchar
    bool in_vertex = false, face_list = false;
    while (std::getline(header, line)) {
        std::istringstream w(line);
        std::string tag, a, b, c, d;
        w >> tag;
        if (tag == "format")
            w >> format;
        else if (tag == "element") {
            w >> a >> b;
            // Stays set until the next element line, so the property lines that follow know which
            // element they describe.
            in_vertex = a == "vertex";
            (in_vertex ? vertices : faces) = std::stoul(b);
        } else if (tag == "property") {
            // A plain property fills only a and b ("float", "x"); the face list fills all four
            // ("list", "uchar", "int", "vertex_indices").
            w >> a >> b >> c >> d;
            if (in_vertex && (a == "float" || a == "uchar" || a == "uint8"))
                properties.push_back({b, a != "float"});
            else if (!in_vertex && a == "list" && b == "uchar" && c == "int" &&
                     d == "vertex_indices")
                face_list = true;
            else
                throw std::runtime_error("ply: unexpected property '" + line + "'");
        }
    }
    // The face list must be declared even when the file announces no faces.
    if (!face_list || (format != "ascii" && format != "binary_little_endian"))
        throw std::runtime_error("ply: format '" + format + "' or faces not understood");
    mesh m;
    // Puts one value where its property name says. The position k in names picks the slot and, by
    // range, the flag: 3 to 5 are normals, 6 and 7 texture coordinates, 8 to 11 colours. "green"
    // is k = 9 and goes to rgba[1].
    auto store = [&](vertex &v, const std::string &name, float f, bool byte) {
        static const char *names[] = {"x", "y", "z",   "nx",    "ny",   "nz",
                                      "s", "t", "red", "green", "blue", "alpha"};
        float *slots[] = {v.p,  v.p + 1,  v.p + 2, v.n,        v.n + 1,    v.n + 2,
                          v.uv, v.uv + 1, v.rgba,  v.rgba + 1, v.rgba + 2, v.rgba + 3};
        for (int k = 0; k < 12; ++k)
            if (name == names[k]) {
                *slots[k] = byte ? f / 255 : f;
                // A uchar colour is kept twice: 51 is stored as 0.2 in rgba and as 51 in rgba8, so
                // a test can compare the byte without undoing the division.
                if (byte && k >= 8)
                    v.rgba8[k - 8] = std::uint8_t(f);
                m.byte_colours |= byte && k >= 8;
                m.has_normals |= k >= 3 && k < 6;
                m.has_uv |= k >= 6 && k < 8;
                m.has_colours |= k >= 8;
                return;
            }
        throw std::runtime_error("ply: unknown property " + name);
    };
    m.vertices.resize(vertices);
    if (format == "ascii") {
        // "end_header\n" is 11 characters long, so the body begins at end + 11.
        std::istringstream body(bytes.substr(end + 11));
        std::string word;
        for (vertex &v : m.vertices)
            for (const auto &[p, byte] : properties) {
                if (!(body >> word))
                    throw std::runtime_error("ply: vertices end early");
                const float f = text_float(word);
                // Text can hold what a byte cannot: 12.5 fails the comparison with its whole part,
                // and 300 fails the range.
                if (byte && (f != float(int(f)) || f < 0 || f > 255))
                    throw std::runtime_error("ply: '" + word + "' is not a uchar");
                store(v, p, f, byte);
            }
        for (size_t f = 0; f < faces; ++f) {
            unsigned long n, a, b, c;
            if (!(body >> n >> a >> b >> c) || n != 3)
                throw std::runtime_error("ply: face " + std::to_string(f));
            m.triangles.insert(m.triangles.end(),
                               {std::uint32_t(a), std::uint32_t(b), std::uint32_t(c)});
        }
        // A leftover word means the header's counts are too small, for instance 5 faces announced
        // and 6 written.
        if (body >> word)
            throw std::runtime_error("ply: more than the header announces");
    } else {
        size_t at = end + 11;
        for (vertex &v : m.vertices)
            for (const auto &[p, byte] : properties) {
                // The uchar case indexes the string directly and needs this check; lef32 does its
                // own.
                if (byte && at >= bytes.size())
                    throw std::runtime_error("file ends early");
                store(v, p, byte ? float(std::uint8_t(bytes[at])) : lef32(bytes, at), byte);
                at += byte ? 1 : 4;
            }
        for (size_t f = 0; f < faces; ++f) {
            // A face takes 13 bytes: the count, which must be 3, and three 4-byte indices. That
            // fixed size is what lets the offset move on by 13.
            if (at >= bytes.size() || bytes[at] != 3)
                throw std::runtime_error("ply: face " + std::to_string(f));
            for (int k = 0; k < 3; ++k)
                m.triangles.push_back(le32(bytes, at + 1 + size_t(4 * k)));
            at += 13;
        }
        if (at != bytes.size())
            throw std::runtime_error("ply: " + std::to_string(bytes.size() - at) +
                                     " bytes after the faces");
    }
    return m;
}

// Binary STL: every triangle's three corners become vertices carrying the
// triangle's normal.
inline mesh read_stl(const std::string &bytes) {
    // The triangle count follows an 80-byte header, and records start at 84. Each takes 50 bytes:
    // 12 for the normal, 36 for three corners, 2 more that are not read. So 12 triangles need
    // exactly 684 bytes.
    const std::uint32_t count = le32(bytes, 80);
    if (bytes.size() != 84 + size_t(count) * 50)
        throw std::runtime_error("stl: size does not match " + std::to_string(count) +
                                 " triangles");
    mesh m;
    m.has_normals = true;
    for (std::uint32_t t = 0; t < count; ++t) {
        const size_t at = 84 + size_t(t) * 50;
        for (int c = 0; c < 3; ++c) {
            vertex v;
            for (int k = 0; k < 3; ++k) {
                v.n[k] = lef32(bytes, at + size_t(4 * k));
                // The corners follow the 12 bytes of the normal, 12 bytes each: z of the last
                // corner (c = 2, k = 2) is at 12 + 24 + 8 = 44 within the record.
                v.p[k] = lef32(bytes, at + 12 + size_t(12 * c + 4 * k));
            }
            // The size before push_back is the new vertex's index, so the indices simply run 0, 1,
            // 2 and on; corners at the same place are not merged.
            m.triangles.push_back(std::uint32_t(m.vertices.size()));
            m.vertices.push_back(v);
        }
    }
    return m;
}

// ---- glTF ----
// JSON as far as glTF files need it: objects, arrays, strings without
// escapes beyond \" and \\, numbers, true, false, null.
struct json {
    enum kind { null, boolean, number, string, array, object } type = null;
    // Holds a number's value, and 1 or 0 for true and false.
    double num = 0;
    std::string str;
    std::vector<json> items;
    // Kept in file order and searched from the front, so the first of two equal keys is the one
    // found.
    std::vector<std::pair<std::string, json>> members;

    bool has(const std::string &key) const {
        for (const auto &m : members)
            if (m.first == key)
                return true;
        return false;
    }
    // A missing member throws, as does asking a value that is not an object, since its list is
    // empty. Chains such as doc["meshes"][0] therefore stop at the first gap; ask has() first
    // where a member is optional.
    const json &operator[](const std::string &key) const {
        for (const auto &m : members)
            if (m.first == key)
                return m.second;
        throw std::runtime_error("json: no member '" + key + "'");
    }
    const json &operator[](size_t k) const {
        if (type != array || k >= items.size())
            throw std::runtime_error("json: no item " + std::to_string(k));
        return items[k];
    }
    std::int64_t integer() const {
        // JSON numbers are all parsed as doubles; one that changes when cut to a whole number,
        // such as 3.5, is refused.
        if (type != number || num != double(std::int64_t(num)))
            throw std::runtime_error("json: not an integer");
        return std::int64_t(num);
    }
};

class json_parser {
public:
    explicit json_parser(const std::string &text) : t_(text) {}
    json parse() {
        json v = value();
        space();
        if (at_ != t_.size())
            throw std::runtime_error("json: text after the value");
        return v;
    }

private:
    void space() {
        while (at_ < t_.size() && (t_[at_] == ' ' || t_[at_] == '\n' || t_[at_] == '\t' ||
                                   t_[at_] == '\r'))
            ++at_;
    }
    char peek() {
        // Skips white space first, so at_ stands on the returned character. It is not consumed:
        // the caller steps over it.
        space();
        if (at_ >= t_.size())
            throw std::runtime_error("json: ends early");
        return t_[at_];
    }
    void expect(char c) {
        if (peek() != c)
            throw std::runtime_error(std::string("json: expected ") + c + " at " +
                                     std::to_string(at_));
        ++at_;
    }
    std::string text() {
        expect('"');
        std::string s;
        while (at_ < t_.size() && t_[at_] != '"') {
            // Drops the backslash and takes the next character as it stands, so an escaped quote
            // does not end the string.
            if (t_[at_] == '\\' && at_ + 1 < t_.size())
                ++at_;
            s += t_[at_++];
        }
        expect('"');
        return s;
    }
    // Recursive descent: the first character decides the kind, and nested values come from calling
    // value again. Every branch returns with at_ just past what it read, which the loops rely on
    // to find their comma or closing bracket.
    json value() {
        json v;
        const char c = peek();
        if (c == '{') {
            v.type = json::object;
            ++at_;
            // The empty object needs its own test, because the loop demands a key at once. For the
            // same reason a comma before the closing brace is an error.
            if (peek() == '}') {
                ++at_;
                return v;
            }
            for (;;) {
                std::string key = text();
                expect(':');
                v.members.emplace_back(std::move(key), value());
                if (peek() == '}') {
                    ++at_;
                    return v;
                }
                expect(',');
            }
        }
        if (c == '[') {
            v.type = json::array;
            ++at_;
            if (peek() == ']') {
                ++at_;
                return v;
            }
            for (;;) {
                v.items.push_back(value());
                if (peek() == ']') {
                    ++at_;
                    return v;
                }
                expect(',');
            }
        }
        if (c == '"') {
            v.type = json::string;
            v.str = text();
            return v;
        }
        for (const char *word : {"true", "false", "null"})
            if (t_.compare(at_, std::strlen(word), word) == 0) {
                at_ += std::strlen(word);
                v.type = word[0] == 'n' ? json::null : json::boolean;
                v.num = word[0] == 't';
                return v;
            }
        char *end = nullptr;
        v.type = json::number;
        v.num = std::strtod(t_.c_str() + at_, &end);
        // strtod leaves end where it began when it finds no number; this is where any character
        // that starts no value is caught.
        if (end == t_.c_str() + at_)
            throw std::runtime_error("json: not a value at " + std::to_string(at_));
        at_ = size_t(end - t_.c_str());
        return v;
    }

    // A reference, not a copy, so the text must outlive the parser. split_gltf keeps to this by
    // building the parser and calling parse in one expression, which holds a temporary substring
    // alive until the end.
    const std::string &t_;
    size_t at_ = 0;
};

inline std::string from_base64(const std::string &text) {
    std::string out;
    // acc gathers 6 bits per digit and bits counts those not yet written out. For "TWFu", T (19)
    // and W (22) give 12 bits, 1238; shifted right by 4 that is 77, 'M', with 4 bits left for the
    // next byte. The whole gives "Man".
    std::uint32_t acc = 0;
    int bits = 0;
    for (const char c : text) {
        const char *digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
        if (c == '=')
            break;
        const char *d = std::strchr(digits, c);
        // strchr also finds the terminator of digits, so a zero character must be refused by
        // itself.
        if (!d || c == '\0')
            throw std::runtime_error("gltf: a base64 digit '" + std::string(1, c) + "'");
        // Old bits are never cleared: they move off the top of acc, and the 0xff mask hides those
        // still above the wanted byte.
        acc = acc << 6 | std::uint32_t(d - digits);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out += char((acc >> bits) & 0xffu);
        }
    }
    return out;
}

// A glTF file's JSON and its one buffer, from a .glb or a .gltf with the
// buffer as a data URI.
struct gltf_file {
    json doc;
    std::string bin;
};

inline gltf_file split_gltf(const std::string &bytes) {
    gltf_file f;
    if (bytes.rfind("glTF", 0) == 0) {
        // The second word is the version and the third the length of the whole file, so a cut or
        // extended file fails here.
        if (le32(bytes, 4) != 2 || le32(bytes, 8) != bytes.size())
            throw std::runtime_error("glb: version or length wrong");
        const std::uint32_t json_length = le32(bytes, 12);
        if (bytes.compare(16, 4, "JSON") != 0 || json_length % 4 != 0)
            throw std::runtime_error("glb: no JSON chunk first, or not 4-byte aligned");
        f.doc = json_parser(bytes.substr(20, json_length)).parse();
        // The JSON text starts at 20, after the 12-byte file header and the chunk's 8 bytes of
        // length and type. If the file ends where the JSON does, there is no buffer and bin stays
        // empty.
        const size_t at = 20 + size_t(json_length);
        if (at < bytes.size()) {
            const std::uint32_t bin_length = le32(bytes, at);
            // The length 4 is given because the chunk type ends in a zero byte, which a plain
            // literal would lose. The second test lets nothing follow this chunk.
            if (bytes.compare(at + 4, 4, std::string("BIN\0", 4)) != 0 ||
                at + 8 + bin_length != bytes.size())
                throw std::runtime_error("glb: the BIN chunk");
            f.bin = bytes.substr(at + 8, bin_length);
        }
    } else {
        f.doc = json_parser(bytes).parse();
        if (f.doc.has("buffers")) {
            const std::string uri = f.doc["buffers"][0]["uri"].str;
            const std::string head = "data:application/octet-stream;base64,";
            if (uri.rfind(head, 0) != 0)
                throw std::runtime_error("gltf: the buffer is not an embedded data URI");
            f.bin = from_base64(uri.substr(head.size()));
        }
    }
    // Both forms meet here, so later offsets can be taken against bin whichever way it was stored.
    if (f.doc.has("buffers") && f.doc["buffers"][0]["byteLength"].integer() != std::int64_t(f.bin.size()))
        throw std::runtime_error("gltf: the buffer's byteLength is not its size");
    return f;
}

// The first primitive's attributes, as floats per vertex, from its accessor.
inline std::vector<float> gltf_floats(const gltf_file &f, std::int64_t accessor, int width) {
    // An accessor names a buffer view, and the view a place in the buffer. A negative index turns
    // into a huge size_t and is refused as a missing item.
    const json &a = f.doc["accessors"][size_t(accessor)];
    const json &view = f.doc["bufferViews"][size_t(a["bufferView"].integer())];
    if (a["componentType"].integer() != 5126)
        throw std::runtime_error("gltf: an attribute that is not float");
    const std::int64_t count = a["count"].integer();
    // Without a byteStride the values are packed: 12 bytes from one vertex to the next for width
    // 3.
    const std::int64_t stride = view.has("byteStride") ? view["byteStride"].integer() : 4 * width;
    const std::int64_t start = (view.has("byteOffset") ? view["byteOffset"].integer() : 0) +
                               (a.has("byteOffset") ? a["byteOffset"].integer() : 0);
    std::vector<float> out;
    // With start 12, stride 32 and width 3, component 1 of vertex 2 is read at 12 + 64 + 4 = 80.
    for (std::int64_t k = 0; k < count; ++k)
        for (int c = 0; c < width; ++c)
            out.push_back(lef32(f.bin, size_t(start + k * stride + 4 * c)));
    return out;
}

inline mesh read_gltf(const std::string &bytes) {
    const gltf_file f = split_gltf(bytes);
    mesh m;
    // A document without meshes is a valid empty result, not an error.
    if (!f.doc.has("meshes"))
        return m;
    const json &prim = f.doc["meshes"][0]["primitives"][0];
    const json &attr = prim["attributes"];
    const std::vector<float> p = gltf_floats(f, attr["POSITION"].integer(), 3);
    // The positions fix the number of vertices; the other attributes are held to it below.
    m.vertices.resize(p.size() / 3);
    for (size_t v = 0; v < m.vertices.size(); ++v)
        std::memcpy(m.vertices[v].p, &p[3 * v], sizeof m.vertices[v].p);
    // One row per optional attribute: its glTF name, floats per vertex, byte offset within vertex
    // and the flag to set. The loop handles them alike, so width must not exceed the array at
    // slot.
    const struct {
        const char *name;
        int width;
        size_t slot;
        bool mesh::*flag;
    } more[] = {{"NORMAL", 3, offsetof(vertex, n), &mesh::has_normals},
                {"TEXCOORD_0", 2, offsetof(vertex, uv), &mesh::has_uv},
                {"COLOR_0", 4, offsetof(vertex, rgba), &mesh::has_colours}};
    for (const auto &a : more) {
        if (!attr.has(a.name))
            continue;
        const std::vector<float> values = gltf_floats(f, attr[a.name].integer(), a.width);
        // Too few values would make the copy below read past the end of values.
        if (values.size() != size_t(a.width) * m.vertices.size())
            throw std::runtime_error(std::string("gltf: ") + a.name + " count");
        for (size_t v = 0; v < m.vertices.size(); ++v)
            std::memcpy(reinterpret_cast<char *>(&m.vertices[v]) + a.slot,
                        &values[size_t(a.width) * v], sizeof(float) * size_t(a.width));
        m.*(a.flag) = true;
    }
    if (prim.has("indices")) {
        const json &a = f.doc["accessors"][size_t(prim["indices"].integer())];
        const json &view = f.doc["bufferViews"][size_t(a["bufferView"].integer())];
        if (a["componentType"].integer() != 5125)
            throw std::runtime_error("gltf: indices that are not unsigned int");
        const std::int64_t start = (view.has("byteOffset") ? view["byteOffset"].integer() : 0) +
                                   (a.has("byteOffset") ? a["byteOffset"].integer() : 0);
        for (std::int64_t k = 0; k < a["count"].integer(); ++k)
            m.triangles.push_back(le32(f.bin, size_t(start + 4 * k)));
    } else {
        // Without indices the vertices are taken in order, three to a triangle.
        for (std::uint32_t k = 0; k < m.vertices.size(); ++k)
            m.triangles.push_back(k);
    }
    return m;
}

// By the file's first bytes: PLY, STL and glTF have their own; anything else
// is OBJ.
inline mesh read_file(const std::string &path) {
    const std::string bytes = slurp(path);
    // The order goes from definite marks to the fallback. Binary STL has no fixed mark of its own,
    // so the test relies on the header text the writer puts there; a .gltf must open with exactly
    // {"asset", without white space.
    if (bytes.rfind("ply\n", 0) == 0)
        return read_ply(bytes);
    if (bytes.rfind("shapesdemo binary STL", 0) == 0)
        return read_stl(bytes);
    if (bytes.rfind("glTF", 0) == 0 || bytes.rfind("{\"asset\"", 0) == 0)
        return read_gltf(bytes);
    // An unknown text file normally ends in read_obj's "unexpected line" error, while an empty one
    // gives an empty mesh.
    return read_obj(bytes);
}

}  // namespace mesh_reader

#endif  // SHAPESDEMO_TESTS_SUPPORT_MESH_READER_H
