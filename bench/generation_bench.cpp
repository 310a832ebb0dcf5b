// Generation and memory.
//   generate/<generator>/<n>    builds and destroys the shape with counts n x n
//                               (the box: n divisions); records per second
//   write_only/<generator>/<n>  builds the same number of records of the same
//                               type in place, in a shape of the same family
//                               reserved once, and destroys it as the library
//                               does: the memory limit of generation
//   write_rand/<generator>/<n>  the same with one rand() per record picking its
//                               colour: the limit of a two-colour generator
//   memory/<generator>/<n>      allocations and bytes of one construction,
//                               counted by the replaced operator new
//   peer_sphere/<n>             the parametric sphere as the single-header
//                               shape libraries usually make it (below), with
//                               n stacks and n slices: the same triangles as
//                               generate/sphere/<n>; "records" counts its
//                               unwelded vertices, three a triangle as ours
//   generate_large/sphere/2048  our sphere at 2048 x 2048 (a 960 MiB array),
//                               against peer_sphere/2048 and for the growth
//                               from 256 x 256
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "alloc_counter.h"
#include "benchmarks.h"
#include "generation_cases.h"
#include "scene.h"

namespace bench {

namespace {

using colour = ko3d::color<float>;
const colour red(1, 0, 0, 1);
const colour blue(0, 0, 1, 1);

// Makes a shape with counts n x n on the heap, as the scene makes its shapes.
std::unique_ptr<ko3d::shape> make(const std::string &generator, int n) {
    if (generator == "cube")
        return std::make_unique<kogl::cube>(10, 5, 10, red, 40, n);
    if (generator == "sphere")
        return std::make_unique<kogl::sphere>(4, n, n, red, 40);
    if (generator == "cylinder")
        return std::make_unique<kogl::cylinder>(10, 5, 0, n, n, red, 40);
    if (generator == "disk")
        return std::make_unique<kogl::disk>(1, 5, n, n, red, 40);
    if (generator == "cubeK")
        return std::make_unique<kogl::cubeK>(10, 5, 10, red, blue, 40, n);
    if (generator == "sphereK")
        return std::make_unique<kogl::sphereK>(4, n, n, red, blue, 40);
    return std::make_unique<kogl::cylinderK>(10, 5, 5, n, n, red, blue, 40);
}

std::size_t record_count(const kogl::shape3d &s) { return s.GetBodies().size(); }
std::size_t record_count(const kogl::shape3dK &s) { return s.GetBodies().size(); }

// The fastest repetition, beside Google Benchmark's mean and median: the run
// least disturbed by anything else on the machine. (Applied to a rate counter
// it gives the slowest rate, so read the times.)
void add_minimum(benchmark::internal::Benchmark *b) {
    b->ComputeStatistics("min", [](const std::vector<double> &v) {
        return v.empty() ? 0.0 : *std::min_element(v.begin(), v.end());
    });
}

void sink(const void *p) {
    benchmark::DoNotOptimize(p);
    benchmark::ClobberMemory();
}

void generate(benchmark::State &state, const generator_info &g) {
    const int n = static_cast<int>(state.range(0));
    const std::int64_t records = records_at(g, n);
    std::srand(1);
    for (auto _ : state) {
        build(g.name, n, [&](auto &s) {
            benchmark::DoNotOptimize(&s);
            if (record_count(s) != static_cast<std::size_t>(records))
                state.SkipWithError("record count differs from the generator's formula");
        });
    }
    state.SetItemsProcessed(state.iterations() * records);
    state.counters["records"] = static_cast<double>(records);
}

template <typename Family>
void write_only_loop(benchmark::State &state, std::int64_t per_cell) {
    const int n = static_cast<int>(state.range(0));
    const std::int64_t records = per_cell * n * n;
    for (auto _ : state)
        write_only<Family>(records, sink);
    state.SetItemsProcessed(state.iterations() * records);
    state.counters["records"] = static_cast<double>(records);
}

void write_rand_loop(benchmark::State &state, std::int64_t per_cell) {
    const int n = static_cast<int>(state.range(0));
    const std::int64_t records = per_cell * n * n;
    std::srand(1);
    for (auto _ : state)
        write_rand(records, sink);
    state.SetItemsProcessed(state.iterations() * records);
    state.counters["records"] = static_cast<double>(records);
}

// The peer sphere, written here in the form such libraries take: a float grid
// of (stacks + 1) x (slices + 1) points and texture coordinates from sinf and
// cosf, two indexed triangles a cell, then unwelded (every triangle gets
// three vertices of its own, copied through the indices) and given flat
// normals, each array separate. Made and freed whole on every iteration.
struct peer_mesh {
    std::unique_ptr<float[]> points, normals, texcoords;
    std::unique_ptr<std::uint32_t[]> triangles;
    std::int64_t npoints = 0, ntriangles = 0;
};

peer_mesh peer_sphere(int slices, int stacks) {
    const float pi = 3.14159265f;
    peer_mesh grid;
    grid.npoints = std::int64_t(slices + 1) * (stacks + 1);
    grid.points.reset(new float[std::size_t(3 * grid.npoints)]);
    grid.texcoords.reset(new float[std::size_t(2 * grid.npoints)]);
    float *p = grid.points.get(), *t = grid.texcoords.get();
    for (int i = 0; i <= stacks; ++i) {
        const float v = float(i) / stacks, theta = v * pi;
        for (int j = 0; j <= slices; ++j) {
            const float u = float(j) / slices, phi = u * 2 * pi;
            *p++ = 4 * sinf(theta) * sinf(phi);
            *p++ = 4 * cosf(theta);
            *p++ = 4 * sinf(theta) * cosf(phi);
            *t++ = u;
            *t++ = 1 - v;
        }
    }
    grid.ntriangles = 2 * std::int64_t(slices) * stacks;
    grid.triangles.reset(new std::uint32_t[std::size_t(3 * grid.ntriangles)]);
    std::uint32_t *tri = grid.triangles.get();
    for (int i = 0; i < stacks; ++i)
        for (int j = 0; j < slices; ++j) {
            const std::uint32_t a = std::uint32_t(i * (slices + 1) + j), b = a + 1,
                                c = a + std::uint32_t(slices + 1), d = c + 1;
            *tri++ = a, *tri++ = d, *tri++ = b;
            *tri++ = a, *tri++ = c, *tri++ = d;
        }
    // Unweld.
    peer_mesh flat;
    flat.npoints = 3 * grid.ntriangles;
    flat.ntriangles = grid.ntriangles;
    flat.points.reset(new float[std::size_t(3 * flat.npoints)]);
    flat.texcoords.reset(new float[std::size_t(2 * flat.npoints)]);
    flat.triangles.reset(new std::uint32_t[std::size_t(flat.npoints)]);
    for (std::int64_t k = 0; k < flat.npoints; ++k) {
        const std::uint32_t from = grid.triangles[std::size_t(k)];
        for (int c = 0; c < 3; ++c)
            flat.points[std::size_t(3 * k + c)] = grid.points[3 * std::size_t(from) + c];
        for (int c = 0; c < 2; ++c)
            flat.texcoords[std::size_t(2 * k + c)] = grid.texcoords[2 * std::size_t(from) + c];
        flat.triangles[std::size_t(k)] = std::uint32_t(k);
    }
    // Flat normals.
    flat.normals.reset(new float[std::size_t(3 * flat.npoints)]);
    for (std::int64_t f = 0; f < flat.ntriangles; ++f) {
        const float *a = &flat.points[std::size_t(9 * f)], *b = a + 3, *c = a + 6;
        const float e1[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
        const float e2[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
        float n[3] = {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2],
                      e1[0] * e2[1] - e1[1] * e2[0]};
        const float len = sqrtf(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
        if (len > 0)
            for (float &x : n)
                x /= len;
        for (int k = 0; k < 3; ++k)
            for (int c = 0; c < 3; ++c)
                flat.normals[std::size_t(9 * f + 3 * k + c)] = n[c];
    }
    return flat;
}

void peer(benchmark::State &state) {
    const int n = static_cast<int>(state.range(0));
    std::int64_t records = 0;
    for (auto _ : state) {
        const peer_mesh m = peer_sphere(n, n);
        sink(m.normals.get());
        records = m.npoints;
    }
    state.SetItemsProcessed(state.iterations() * records);
    state.counters["records"] = static_cast<double>(records);
}

void memory(benchmark::State &state, const generator_info &g) {
    const int n = static_cast<int>(state.range(0));
    alloc_totals in_shape, with_object;
    std::size_t records = 0;
    for (auto _ : state) {
        const alloc_totals before = allocations();
        build(g.name, n, [&](auto &s) {
            in_shape = allocations() - before;
            records = record_count(s);
        });
        const alloc_totals before_new = allocations();
        std::unique_ptr<ko3d::shape> heap = make(g.name, n);
        with_object = allocations() - before_new;
    }
    const std::size_t record_size =
        g.two_colour ? sizeof(kogl::bodyK<float>) : sizeof(ko3d::body<float>);
    // The floats a record holds: vertex, normal, map, and the colour.
    const std::size_t payload = (3 + 3 + 2 + (g.two_colour ? 4 : 0)) * sizeof(float);
    state.counters["records"] = static_cast<double>(records);
    state.counters["allocs_per_shape"] = static_cast<double>(in_shape.calls);
    state.counters["bytes_per_record"] = static_cast<double>(in_shape.bytes) / records;
    state.counters["record_size"] = static_cast<double>(record_size);
    state.counters["payload_bytes"] = static_cast<double>(payload);
    state.counters["allocs_with_new"] = static_cast<double>(with_object.calls);
}

}  // namespace

void register_generation_benchmarks(int max_n) {
    // Counts 8 and 12 (the goals' sizes), then 16, 32, ... up to max_n.
    const auto sizes = [max_n](benchmark::internal::Benchmark *b) {
        b->Arg(8)->Arg(12);
        for (int n = 16; n <= max_n; n *= 2)
            b->Arg(n);
        b->UseRealTime()->Unit(benchmark::kMicrosecond);
        add_minimum(b);
    };
    for (const generator_info &g : generators) {
        const std::string name = g.name;
        sizes(benchmark::RegisterBenchmark(("generate/" + name).c_str(), generate, g));
        auto *baseline =
            g.two_colour ? write_only_loop<kogl::shape3dK> : write_only_loop<kogl::shape3d>;
        sizes(benchmark::RegisterBenchmark(("write_only/" + name).c_str(), baseline, g.per_cell));
        if (g.two_colour)
            sizes(benchmark::RegisterBenchmark(("write_rand/" + name).c_str(), write_rand_loop,
                                               g.per_cell));
        benchmark::RegisterBenchmark(("memory/" + name).c_str(), memory, g)
            ->Arg(8)
            ->Arg(64)
            ->Iterations(1);
    }
    // The peer sphere at 12, 64, 256 and 2048, and ours at 2048 (the sizes
    // up to max_n only, so that the short runs stay short).
    auto *p = benchmark::RegisterBenchmark("peer_sphere", peer);
    for (int n : {12, 64, 256, 2048})
        if (n <= 2 * max_n)
            p->Arg(n);
    p->UseRealTime()->Unit(benchmark::kMicrosecond);
    add_minimum(p);
    if (2048 <= 2 * max_n) {
        auto *large = benchmark::RegisterBenchmark("generate_large/sphere", generate, generators[1]);
        large->Arg(2048)->UseRealTime()->Unit(benchmark::kMicrosecond);
        add_minimum(large);
    }
}

}  // namespace bench
