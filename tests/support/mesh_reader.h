// A small reader of the mesh files the library writes, for the round-trip
// tests and the picture program: Wavefront OBJ (v, vt, vn, f a/b/c), PLY
// (ASCII or binary little-endian, float vertex properties, one face list)
// and binary STL. Text floats are read with strtof, which rounds correctly,
// so a value reads back bit for bit when the file holds enough digits.
// Any file it cannot follow ends in std::runtime_error naming the problem.
#ifndef SHAPESDEMO_TESTS_SUPPORT_MESH_READER_H
#define SHAPESDEMO_TESTS_SUPPORT_MESH_READER_H

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace mesh_reader {

struct vertex {
    float p[3] = {0, 0, 0};
    float n[3] = {0, 0, 0};
    float uv[2] = {0, 0};
    float rgba[4] = {1, 1, 1, 1};
};

struct mesh {
    bool has_normals = false, has_uv = false, has_colours = false;
    std::vector<vertex> vertices;
    std::vector<std::uint32_t> triangles;  // three indices per triangle
};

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
    if (word.empty() || *end != '\0')
        throw std::runtime_error("not a number: '" + word + "'");
    return f;
}

// OBJ whose faces name the same index for v, vt and vn, as the writer makes them.
inline mesh read_obj(const std::string &bytes) {
    mesh m;
    std::vector<vertex> pos, tex, nor;
    std::istringstream in(bytes);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream w(line);
        std::string tag, a, b, c;
        w >> tag;
        if (tag == "v" && w >> a >> b >> c)
            pos.push_back({{text_float(a), text_float(b), text_float(c)}});
        else if (tag == "vt" && w >> a >> b) {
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
                if (std::sscanf(corner.c_str(), "%lu/%lu/%lu", &iv, &it, &in_) != 3 || iv != it ||
                    iv != in_ || iv == 0)
                    throw std::runtime_error("obj: face corner '" + corner + "'");
                m.triangles.push_back(std::uint32_t(iv - 1));
                ++corners;
            }
            if (corners != 3)
                throw std::runtime_error("obj: a face of " + std::to_string(corners) + " corners");
        } else if (!tag.empty() && tag[0] != '#') {
            throw std::runtime_error("obj: unexpected line '" + line + "'");
        }
    }
    if (pos.size() != tex.size() || pos.size() != nor.size())
        throw std::runtime_error("obj: v, vt and vn counts differ");
    for (size_t k = 0; k < pos.size(); ++k) {
        pos[k].uv[0] = tex[k].uv[0];
        pos[k].uv[1] = tex[k].uv[1];
        std::memcpy(pos[k].n, nor[k].n, sizeof pos[k].n);
    }
    m.vertices = pos;
    m.has_normals = m.has_uv = true;
    return m;
}

inline std::uint32_t le32(const std::string &b, size_t at) {
    if (at + 4 > b.size())
        throw std::runtime_error("file ends early");
    std::uint32_t u = 0;
    for (int k = 3; k >= 0; --k)
        u = u << 8 | std::uint8_t(b[at + size_t(k)]);
    return u;
}
inline float lef32(const std::string &b, size_t at) {
    const std::uint32_t u = le32(b, at);
    float f;
    std::memcpy(&f, &u, sizeof f);
    return f;
}

inline mesh read_ply(const std::string &bytes) {
    const size_t end = bytes.find("end_header\n");
    if (bytes.rfind("ply\n", 0) != 0 || end == std::string::npos)
        throw std::runtime_error("ply: no header");
    std::istringstream header(bytes.substr(0, end));
    std::string line, format;
    size_t vertices = 0, faces = 0;
    std::vector<std::string> properties;
    bool in_vertex = false, face_list = false;
    while (std::getline(header, line)) {
        std::istringstream w(line);
        std::string tag, a, b, c, d;
        w >> tag;
        if (tag == "format")
            w >> format;
        else if (tag == "element") {
            w >> a >> b;
            in_vertex = a == "vertex";
            (in_vertex ? vertices : faces) = std::stoul(b);
        } else if (tag == "property") {
            w >> a >> b >> c >> d;
            if (in_vertex && a == "float")
                properties.push_back(b);
            else if (!in_vertex && a == "list" && b == "uchar" && c == "int" &&
                     d == "vertex_indices")
                face_list = true;
            else
                throw std::runtime_error("ply: unexpected property '" + line + "'");
        }
    }
    if (!face_list || (format != "ascii" && format != "binary_little_endian"))
        throw std::runtime_error("ply: format '" + format + "' or faces not understood");
    mesh m;
    auto store = [&](vertex &v, const std::string &name, float f) {
        static const char *names[] = {"x", "y", "z",   "nx",    "ny",   "nz",
                                      "s", "t", "red", "green", "blue", "alpha"};
        float *slots[] = {v.p,  v.p + 1,  v.p + 2, v.n,        v.n + 1,    v.n + 2,
                          v.uv, v.uv + 1, v.rgba,  v.rgba + 1, v.rgba + 2, v.rgba + 3};
        for (int k = 0; k < 12; ++k)
            if (name == names[k]) {
                *slots[k] = f;
                m.has_normals |= k >= 3 && k < 6;
                m.has_uv |= k >= 6 && k < 8;
                m.has_colours |= k >= 8;
                return;
            }
        throw std::runtime_error("ply: unknown property " + name);
    };
    m.vertices.resize(vertices);
    if (format == "ascii") {
        std::istringstream body(bytes.substr(end + 11));
        std::string word;
        for (vertex &v : m.vertices)
            for (const std::string &p : properties) {
                if (!(body >> word))
                    throw std::runtime_error("ply: vertices end early");
                store(v, p, text_float(word));
            }
        for (size_t f = 0; f < faces; ++f) {
            unsigned long n, a, b, c;
            if (!(body >> n >> a >> b >> c) || n != 3)
                throw std::runtime_error("ply: face " + std::to_string(f));
            m.triangles.insert(m.triangles.end(),
                               {std::uint32_t(a), std::uint32_t(b), std::uint32_t(c)});
        }
        if (body >> word)
            throw std::runtime_error("ply: more than the header announces");
    } else {
        size_t at = end + 11;
        for (vertex &v : m.vertices)
            for (const std::string &p : properties) {
                store(v, p, lef32(bytes, at));
                at += 4;
            }
        for (size_t f = 0; f < faces; ++f) {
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
                v.p[k] = lef32(bytes, at + 12 + size_t(12 * c + 4 * k));
            }
            m.triangles.push_back(std::uint32_t(m.vertices.size()));
            m.vertices.push_back(v);
        }
    }
    return m;
}

// By the file's first bytes: PLY and STL have their own; anything else is OBJ.
inline mesh read_file(const std::string &path) {
    const std::string bytes = slurp(path);
    if (bytes.rfind("ply\n", 0) == 0)
        return read_ply(bytes);
    if (bytes.rfind("shapesdemo binary STL", 0) == 0)
        return read_stl(bytes);
    return read_obj(bytes);
}

}  // namespace mesh_reader

#endif  // SHAPESDEMO_TESTS_SUPPORT_MESH_READER_H
