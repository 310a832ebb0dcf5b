// Mesh export.
//   export/<shape>/<format>/<n>       writes the n x n shape (sphere or sphereK)
//                                     to /dev/null with the library's writer;
//                                     records per second
//   format_only/<shape>/<format>/<n>  formats the very floats that file holds,
//                                     in the same order, into a reused buffer
//                                     (shortest decimals for the text formats,
//                                     little-endian bytes for the binary ones):
//                                     the floor of any writer of the format
// The shape is built once per size, outside the timing.
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "benchmarks.h"
#include "shapesdemo/mesh.h"
#include "shapesdemo/shape3d.h"
#include "shapesdemo/shape3dk.h"

namespace bench {

namespace {

using colour = ko3d::color<float>;
using kogl::mesh_format;

// The one shape of the current size, kept while its benchmarks run.
template <typename Shape>
const Shape &sphere_of(int n) {
    static std::unique_ptr<Shape> shape;
    static int size = 0;
    if (!shape || size != n) {
        shape.reset();
        if constexpr (std::is_same_v<Shape, kogl::sphere>)
            shape = std::make_unique<Shape>(4, n, n, colour(1, 0, 0, 1), 40);
        else
            shape = std::make_unique<Shape>(4, n, n, colour(1, 0, 0, 1), colour(0, 0, 1, 1), 40);
        size = n;
    }
    return *shape;
}

// The floats of one record as the format stores them, in file order; STL
// stores a triangle's normal once and no texture coordinates.
template <typename Record>
int floats_of(const std::vector<Record> &r, std::size_t k, mesh_format f, float *out) {
    int n = 0;
    if (f == mesh_format::stl) {
        if (k % 3 == 0)
            for (float v : {r[k].normal.x, r[k].normal.y, r[k].normal.z})
                out[n++] = v;
        for (float v : {r[k].vertex.x, r[k].vertex.y, r[k].vertex.z})
            out[n++] = v;
        return n;
    }
    const bool obj = f == mesh_format::obj;
    for (float v : {r[k].vertex.x, r[k].vertex.y, r[k].vertex.z})
        out[n++] = v;
    if (obj)
        for (float v : {r[k].map.u, r[k].map.v})
            out[n++] = v;
    for (float v : {r[k].normal.x, r[k].normal.y, r[k].normal.z})
        out[n++] = v;
    if (!obj)
        for (float v : {r[k].map.u, r[k].map.v})
            out[n++] = v;
    if constexpr (std::is_same_v<Record, kogl::bodyK<float>>)
        if (f != mesh_format::obj)
            for (float v : {r[k].diffuse.r, r[k].diffuse.g, r[k].diffuse.b, r[k].diffuse.a})
                out[n++] = v;
    return n;
}

template <typename Shape>
void export_mesh(benchmark::State &state, mesh_format format) {
    const Shape &s = sphere_of<Shape>(int(state.range(0)));
    std::FILE *null = std::fopen("/dev/null", "wb");
    if (!null) {
        state.SkipWithError("cannot open /dev/null");
        return;
    }
    for (auto _ : state)
        kogl::write_mesh(s, format, null);
    std::fclose(null);
    state.SetItemsProcessed(std::int64_t(state.iterations()) * std::int64_t(s.GetBodies().size()));
    state.counters["records"] = double(s.GetBodies().size());
}

template <typename Shape>
void format_only(benchmark::State &state, mesh_format format) {
    const Shape &s = sphere_of<Shape>(int(state.range(0)));
    const auto &records = s.GetBodies();
    const bool text = format == mesh_format::obj || format == mesh_format::ply_ascii;
    std::vector<char> buffer(1 << 16);
    for (auto _ : state) {
        char *at = buffer.data();
        char *const end = buffer.data() + buffer.size() - 16 * 32;
        for (std::size_t k = 0; k < records.size(); ++k) {
            float f[16];
            const int n = floats_of(records, k, format, f);
            for (int i = 0; i < n; ++i) {
                if (text) {
                    at = std::to_chars(at, at + 32, f[i]).ptr;
                } else {
                    std::uint32_t u;
                    std::memcpy(&u, &f[i], 4);
                    for (int b = 0; b < 4; ++b)
                        *at++ = char(u >> (8 * b));
                }
            }
            if (at > end) {
                benchmark::DoNotOptimize(buffer.data());
                benchmark::ClobberMemory();
                at = buffer.data();
            }
        }
        benchmark::DoNotOptimize(at);
    }
    state.SetItemsProcessed(std::int64_t(state.iterations()) * std::int64_t(records.size()));
    state.counters["records"] = double(records.size());
}

template <typename Shape>
void register_pair(const char *shape, const char *format_name, mesh_format format, int max_n) {
    const std::string tail = std::string("/") + shape + "/" + format_name;
    benchmark::RegisterBenchmark(("export" + tail).c_str(), export_mesh<Shape>, format)
        ->Arg(max_n)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark(("format_only" + tail).c_str(), format_only<Shape>, format)
        ->Arg(max_n)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
}

}  // namespace

void register_export_benchmarks(int max_n) {
    register_pair<kogl::sphere>("sphere", "obj", mesh_format::obj, max_n);
    register_pair<kogl::sphere>("sphere", "ply-ascii", mesh_format::ply_ascii, max_n);
    register_pair<kogl::sphere>("sphere", "ply-binary", mesh_format::ply_binary, max_n);
    register_pair<kogl::sphere>("sphere", "stl", mesh_format::stl, max_n);
    // The two-colour sphere, whose PLY vertices carry four more floats.
    register_pair<kogl::sphereK>("sphereK", "ply-ascii", mesh_format::ply_ascii, max_n);
    register_pair<kogl::sphereK>("sphereK", "ply-binary", mesh_format::ply_binary, max_n);
}

}  // namespace bench
