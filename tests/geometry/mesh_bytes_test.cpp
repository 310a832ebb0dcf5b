// The files the writers make, against hashes recorded from them: every byte
// of every unwelded file, and the vertex and triangle sets of every welded
// one (their order may change, their values may not). A table of shapes of
// every generator, built and streamed, plain, placed with float colours and
// capped, in every format; a large sphere for the files of many blocks.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>

#include "generator_of.h"
#include "mesh_reader.h"
#include "shape_access.h"
#include "shapesdemo/mesh.h"

namespace {

using kogl::mesh_format;
using gen = kogl::mesh_generator;

const mesh_format every_format[] = {mesh_format::obj, mesh_format::ply_ascii,
                                    mesh_format::ply_binary, mesh_format::stl,
                                    mesh_format::gltf, mesh_format::glb};
const peek::colour grey(0.2f, 0.4f, 0.6f, 1);
const peek::colour odd_a(0.1f, 1.7f, 0.3333333f, 0.5f), odd_b(2.25f, 0, 1e-7f, 1);
const unsigned seed = 20270102;

// FNV-1a, 64 bits.
std::uint64_t fnv(const std::string &bytes, std::uint64_t h = 14695981039346656037ull) {
    for (const unsigned char c : bytes) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

// The bytes a write puts in memory; the stream is closed and its memory
// freed when the write throws too.
std::string file_of(const std::function<kogl::mesh_stats(std::FILE *)> &write) {
    char *data = nullptr;
    size_t size = 0;
    std::FILE *f = open_memstream(&data, &size);
    const auto close = [&] {
        std::fclose(f);
        std::string bytes(data, size);
        std::free(data);
        return bytes;
    };
    try {
        write(f);
    } catch (...) {
        close();
        throw;
    }
    return close();
}

mesh_reader::mesh read_bytes(const std::string &bytes) {
    const std::string path = "/tmp/mesh_bytes_test." + std::to_string(getpid());
    std::FILE *f = std::fopen(path.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    mesh_reader::mesh m = mesh_reader::read_file(path);
    std::remove(path.c_str());
    return m;
}

// A welded file's vertices and triangles as sets: each vertex by the bits of
// all it holds, each triangle by its corners', turned to start at its least corner so
// that its winding stays; both sorted, then hashed.
std::uint64_t welded_sets(const std::string &bytes) {
    const mesh_reader::mesh m = read_bytes(bytes);
    const auto bits = [](const mesh_reader::vertex &v) {
        return std::string(reinterpret_cast<const char *>(&v), sizeof v);
    };
    std::vector<std::string> vertices, triangles;
    for (const mesh_reader::vertex &v : m.vertices)
        vertices.push_back(bits(v));
    for (size_t t = 0; 3 * t + 2 < m.triangles.size(); ++t) {
        std::string c[3];
        for (int k = 0; k < 3; ++k) {
            c[k] = bits(m.vertices.at(m.triangles[3 * t + k]));
        }
        const int first = int(std::min_element(c, c + 3) - c);
        triangles.push_back(c[first] + c[(first + 1) % 3] + c[(first + 2) % 3]);
    }
    std::sort(vertices.begin(), vertices.end());
    std::sort(triangles.begin(), triangles.end());
    std::uint64_t h = fnv(std::to_string(vertices.size()) + "/" + std::to_string(triangles.size()));
    for (const std::string &v : vertices)
        h = fnv(v, h);
    for (const std::string &t : triangles)
        h = fnv(t, h);
    return h;
}

// A shape as a generator and as the built shape it describes.
struct shape_row {
    const char *name;
    gen g;
    std::function<kogl::mesh_stats(mesh_format, std::FILE *, const kogl::mesh_options &)> built;
};

gen generator(gen::shape_kind kind, bool two, float a, float b, float c, int n, int m) {
    gen g = generator_of(kind, two, a, b, c, n, m);
    g.diffuse = grey;
    g.colour_a = odd_a;
    g.colour_b = odd_b;
    g.shininess = 9;
    g.position = {1.5f, -2.25f, 3};
    g.angle[0] = 30;
    g.angle[1] = -45;
    g.angle[2] = 200;
    return g;
}

// Builds the shape with rand() seeded and placed as the generator is.
template <typename Shape, typename... Args>
auto built(const gen &g, Args... args) {
    return [=](mesh_format f, std::FILE *file, const kogl::mesh_options &o) {
        std::srand(seed);
        Shape s(args...);
        s.SetPosition(g.position);
        for (int a = 0; a < 3; ++a)
            s.GetAngle()[a] = g.angle[a];
        return kogl::write_mesh(s, f, file, o);
    };
}

template <typename Shape, typename... Args>
shape_row row(const char *name, const gen &g, Args... args) {
    return {name, g, built<Shape>(g, args...)};
}

const std::vector<shape_row> &shape_rows() {
    static const std::vector<shape_row> rows = [] {
        std::vector<shape_row> r;
        gen g = generator(gen::box, false, 10.1f, 5.3f, 7.7f, 2, 0);
        r.push_back(row<kogl::cube>("cube", g, 10.1f, 5.3f, 7.7f, grey, 9, 2));
        g = generator(gen::sphere, false, 4.3f, 0, 0, 5, 7);
        r.push_back(row<kogl::sphere>("sphere", g, 4.3f, 5, 7, grey, 9));
        g = generator(gen::cylinder, false, 9.9f, 5.1f, 2.5f, 6, 3);
        r.push_back(row<kogl::cylinder>("cylinder", g, 9.9f, 5.1f, 2.5f, 6, 3, grey, 9));
        g = generator(gen::cylinder, false, 9.9f, 0, 5.1f, 6, 3);
        r.push_back(row<kogl::cylinder>("cone", g, 9.9f, 0.0f, 5.1f, 6, 3, grey, 9));
        g = generator(gen::disk, false, 1.5f, 4.7f, 0, 9, 3);
        r.push_back(row<kogl::disk>("disk", g, 1.5f, 4.7f, 9, 3, grey, 9));
        g = generator(gen::box, true, 3.1f, 2.2f, 1.3f, 2, 0);
        r.push_back(row<kogl::cubeK>("cubeK", g, 3.1f, 2.2f, 1.3f, odd_a, odd_b, 9, 2));
        g = generator(gen::sphere, true, 4.1f, 0, 0, 4, 6);
        r.push_back(row<kogl::sphereK>("sphereK", g, 4.1f, 4, 6, odd_a, odd_b, 9));
        g = generator(gen::cylinder, true, 7.3f, 2.9f, 1.1f, 5, 2);
        r.push_back(row<kogl::cylinderK>("cylinderK", g, 7.3f, 2.9f, 1.1f, 5, 2, odd_a, odd_b, 9));
        g = generator(gen::sphere, false, 4.3f, 0, 0, 300, 200);
        r.push_back(row<kogl::sphere>("large sphere", g, 4.3f, 300, 200, grey, 9));
        return r;
    }();
    return rows;
}

struct option_row {
    const char *name;
    kogl::mesh_options o;
};
const std::vector<option_row> &option_rows() {
    static const std::vector<option_row> rows = [] {
        std::vector<option_row> r(7);
        r[0].name = "plain";
        r[1].name = "placed, float colours";
        r[1].o.placed = true;
        r[1].o.colours = kogl::mesh_colours::floats;
        r[2].name = "capped";
        r[2].o.caps = true;
        r[3].name = "welded";
        r[3].o.weld = true;
        r[4].name = "welded, capped, no normals";
        r[4].o.weld = true;
        r[4].o.caps = true;
        r[4].o.normals = kogl::mesh_normals::none;
        r[5].name = "welded, placed, wide";
        r[5].o.weld = true;
        r[5].o.placed = true;
        r[5].o.weld_tolerance = 0.02;
        // By position, as a built shape is welded: the large sphere's
        // corners near its poles lie within the tolerance, which joins
        // them (the grid would not).
        r[5].o.weld_by_position = true;
        r[6].name = "placed, z up";
        r[6].o.placed = true;
        r[6].o.up = kogl::mesh_up::z;
        return r;
    }();
    return rows;
}

// The recorded hashes: by shape and options, one per format in the order of
// every_format; for the welded options, of the vertex and triangle sets.
const std::map<std::string, std::vector<std::uint64_t>> recorded = {
#include "mesh_bytes_fixture.inc"
};

std::string hex(std::uint64_t h) {
    char text[24];
    std::snprintf(text, sizeof text, "0x%016llxull", static_cast<unsigned long long>(h));
    return text;
}

// The large sphere's text files would only take time: its rows are for the
// binary files of many blocks and for the weld at size.
bool skipped(const shape_row &s, mesh_format f) {
    return s.g.counts[0] >= 150 && (f == mesh_format::ply_ascii || f == mesh_format::gltf);
}

TEST(mesh_bytes, files_match_the_recorded_hashes) {
    for (const shape_row &s : shape_rows())
        for (const option_row &opt : option_rows()) {
            const std::string key = std::string(s.name) + ", " + opt.name;
            SCOPED_TRACE(key);
            std::vector<std::uint64_t> got;
            for (const mesh_format f : every_format) {
                if (skipped(s, f)) {
                    got.push_back(0);
                    continue;
                }
                std::srand(seed);
                const std::string streamed = file_of(
                    [&](std::FILE *file) { return kogl::write_mesh(s.g, f, file, opt.o); });
                const std::string from_built =
                    file_of([&](std::FILE *file) { return s.built(f, file, opt.o); });
                EXPECT_TRUE(streamed == from_built)
                    << kogl::mesh_format_name(f) << ": the streamed file differs from the built";
                got.push_back(opt.o.weld ? welded_sets(streamed) : fnv(streamed));
            }
            const auto want = recorded.find(key);
            std::string line = "{\"" + key + "\", {";
            for (size_t k = 0; k < got.size(); ++k)
                line += (k ? ", " : "") + hex(got[k]);
            line += "}},";
            if (want == recorded.end()) {
                ADD_FAILURE() << "no recorded hashes; now:\n" << line;
                continue;
            }
            for (size_t k = 0; k < got.size(); ++k)
                EXPECT_EQ(hex(got[k]), hex(want->second.at(k)))
                    << kogl::mesh_format_name(every_format[k]) << "; now:\n"
                    << line;
        }
}

}  // namespace

namespace {

// The bytes a write puts through a pipe, read as they come.
std::string piped(const std::function<kogl::mesh_stats(std::FILE *)> &write) {
    int ends[2];
    if (::pipe(ends) != 0)
        return "no pipe";
    std::string bytes;
    std::thread reader([&] {
        char part[65536];
        for (ssize_t n; (n = ::read(ends[0], part, sizeof part)) > 0;)
            bytes.append(part, std::size_t(n));
    });
    std::FILE *f = ::fdopen(ends[1], "wb");
    write(f);
    std::fclose(f);
    reader.join();
    ::close(ends[0]);
    return bytes;
}

std::string bytes_of(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The bytes of a regular file that a write, opened with `mode`, adds after
// the bytes `before` standing in it.
std::string in_file(const char *mode, const std::string &before,
                    const std::function<kogl::mesh_stats(std::FILE *)> &write) {
    const std::string path = "/tmp/mesh_bytes_test.stl." + std::to_string(getpid());
    std::FILE *f = std::fopen(path.c_str(), "wb");
    std::fwrite(before.data(), 1, before.size(), f);
    std::fclose(f);
    f = std::fopen(path.c_str(), mode);
    std::fseek(f, 0, SEEK_END);
    write(f);
    std::fclose(f);
    std::string bytes = bytes_of(path);
    std::remove(path.c_str());
    return bytes;
}

// An unwelded STL's count is patched in place where the file can be written
// again (a regular file), and counted by a pass first where it cannot (a
// pipe, a file opened for appending, a memory stream): the bytes are the
// same. A wide tolerance leaves triangles the one pass cannot judge before
// the shape's size is known, which a second pass writes.
TEST(mesh_bytes, stl_is_the_same_through_a_file_a_pipe_and_a_path) {
    std::vector<kogl::mesh_options> options(4);
    options[1].placed = true;
    options[1].up = kogl::mesh_up::z;
    options[2].caps = true;
    options[3].weld_tolerance = 0.02;
    const std::string path = "/tmp/mesh_bytes_test.path.stl." + std::to_string(getpid());
    const std::string before = "earlier bytes";
    for (const shape_row &s : shape_rows())
        for (const kogl::mesh_options &o : options) {
            SCOPED_TRACE(std::string(s.name) + (o.placed ? ", placed, z up" : "") +
                         (o.caps ? ", capped" : "") +
                         (o.weld_tolerance > 0.01 ? ", wide tolerance" : ""));
            for (const bool generated : {true, false}) {
                const auto write = [&](std::FILE *f) {
                    std::srand(seed);
                    return generated ? kogl::write_mesh(s.g, mesh_format::stl, f, o)
                                     : s.built(mesh_format::stl, f, o);
                };
                const std::string want = file_of(write);
                EXPECT_TRUE(piped(write) == want) << "through a pipe";
                EXPECT_TRUE(in_file("wb", "", write) == want) << "to a file";
                EXPECT_TRUE(in_file("r+b", before, write) == before + want)
                    << "to a file after earlier bytes";
                EXPECT_TRUE(in_file("ab", before, write) == before + want) << "appended";
                if (generated) {
                    kogl::write_mesh(s.g, mesh_format::stl, path, o);
                    EXPECT_TRUE(bytes_of(path) == want) << "to a path";
                }
            }
        }
    std::remove(path.c_str());
}

}  // namespace

namespace {

// What a write gives: the file's bytes, or the error's text.
std::string outcome(const std::function<kogl::mesh_stats(std::FILE *)> &write) {
    try {
        return file_of(write);
    } catch (const kogl::mesh_error &e) {
        return std::string("error: ") + e.what();
    }
}

// The files that count their triangles before they write them (glTF, GLB,
// and STL through a stream that cannot be written again in place) judge a
// generator's triangles without forming every normal, and a built shape's
// from its records: at sizes whose cross products leave the float's normal
// range (no normal, a subnormal one, one that overflows to no number) and at
// sizes that are not finite, both give the same file or the same error.
TEST(mesh_bytes, counted_files_agree_with_the_records_at_the_float_limits) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    std::vector<shape_row> rows;
    for (const float r : {1e-30f, 1e-22f, 3e-23f, 3e-20f, 1e-15f, 1e18f, 1.5e19f, 3e19f, 1e30f, inf, nan}) {
        gen g = generator(gen::sphere, false, r, 0, 0, 6, 5);
        g.position = {0, 0, 0};
        g.angle[0] = g.angle[1] = g.angle[2] = 0;
        rows.push_back(row<kogl::sphere>("sphere", g, r, 6, 5, grey, 9));
        g = generator(gen::cylinder, false, r, 2 * r, 0, 5, 2);
        g.position = {0, 0, 0};
        g.angle[0] = g.angle[1] = g.angle[2] = 0;
        rows.push_back(row<kogl::cylinder>("cone", g, r, 2 * r, 0.0f, 5, 2, grey, 9));
        g = generator(gen::disk, false, 0, r, 0, 7, 2);
        g.position = {0, 0, 0};
        g.angle[0] = g.angle[1] = g.angle[2] = 0;
        rows.push_back(row<kogl::disk>("disk", g, 0.0f, r, 7, 2, grey, 9));
    }
    std::vector<kogl::mesh_options> options(2);
    options[1].caps = true;
    int errors = 0;
    for (const shape_row &s : rows)
        for (const kogl::mesh_options &o : options)
            for (const mesh_format f : {mesh_format::gltf, mesh_format::glb, mesh_format::stl}) {
                char size[32];
                std::snprintf(size, sizeof size, "%g, %g", double(s.g.size[0]),
                              double(s.g.size[1]));
                SCOPED_TRACE(std::string(s.name) + " of sizes " + size +
                             (o.caps ? ", capped, " : ", ") + kogl::mesh_format_name(f));
                const std::string streamed = outcome(
                    [&](std::FILE *file) { return kogl::write_mesh(s.g, f, file, o); });
                const std::string built =
                    outcome([&](std::FILE *file) { return s.built(f, file, o); });
                EXPECT_TRUE(streamed == built)
                    << (streamed.rfind("error", 0) == 0 ? streamed : "a file") << " against "
                    << (built.rfind("error", 0) == 0 ? built : "a file");
                errors += streamed.rfind("error", 0) == 0;
            }
    // The rows are there to reach the errors too.
    EXPECT_GT(errors, 0);
}

}  // namespace
