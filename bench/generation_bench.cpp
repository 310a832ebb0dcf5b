// Generation and memory.
//   generate/<generator>/<n>    builds and destroys the shape with counts n x n
//                               (the box: n divisions); records per second
//   write_only/<generator>/<n>  appends the same number of records of the same
//                               type to a vector reserved once, and destroys
//                               it: the memory limit of generation
//   memory/<generator>/<n>      allocations and bytes of one construction,
//                               counted by the replaced operator new
// Each generate family is fitted against the record count, to show how the
// cost grows with it.
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "alloc_counter.h"
#include "benchmarks.h"
#include "scene.h"

namespace bench {

namespace {

using colour = ko3d::color<float>;
const colour red(1, 0, 0, 1);
const colour blue(0, 0, 1, 1);

std::int64_t square(std::int64_t n) { return n * n; }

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

// Builds the same shape on the stack, hands it to `use`, and destroys it.
template <typename Use>
void build(const std::string &generator, int n, Use &&use) {
    if (generator == "cube") {
        kogl::cube s(10, 5, 10, red, 40, n);
        use(s);
    } else if (generator == "sphere") {
        kogl::sphere s(4, n, n, red, 40);
        use(s);
    } else if (generator == "cylinder") {
        kogl::cylinder s(10, 5, 0, n, n, red, 40);
        use(s);
    } else if (generator == "disk") {
        kogl::disk s(1, 5, n, n, red, 40);
        use(s);
    } else if (generator == "cubeK") {
        kogl::cubeK s(10, 5, 10, red, blue, 40, n);
        use(s);
    } else if (generator == "sphereK") {
        kogl::sphereK s(4, n, n, red, blue, 40);
        use(s);
    } else {
        kogl::cylinderK s(10, 5, 5, n, n, red, blue, 40);
        use(s);
    }
}

struct generator_info {
    const char *name;
    bool two_colour;
    std::int64_t per_cell;  // records per n x n cell
};

const generator_info generators[] = {
    {"cube", false, 36}, {"sphere", false, 6}, {"cylinder", false, 6}, {"disk", false, 6},
    {"cubeK", true, 36}, {"sphereK", true, 6}, {"cylinderK", true, 6},
};

std::size_t record_count(const kogl::shape3d &s) { return s.GetBodies().size(); }
std::size_t record_count(const kogl::shape3dK &s) { return s.GetBodies().size(); }

void generate(benchmark::State &state, const generator_info &g) {
    const int n = static_cast<int>(state.range(0));
    const std::int64_t records = g.per_cell * square(n);
    std::srand(1);
    for (auto _ : state) {
        build(g.name, n, [&](auto &s) {
            benchmark::DoNotOptimize(&s);
            if (record_count(s) != static_cast<std::size_t>(records))
                state.SkipWithError("record count differs from the generator's formula");
        });
    }
    state.SetItemsProcessed(state.iterations() * records);
    state.SetComplexityN(records);
    state.counters["records"] = static_cast<double>(records);
}

template <typename Record>
void write_only(benchmark::State &state, std::int64_t per_cell) {
    const int n = static_cast<int>(state.range(0));
    const std::int64_t records = per_cell * square(n);
    Record r;
    r.vertex = ko3d::vector3d<float>(1, 2, 3);
    r.normal = ko3d::vector3d<float>(0, 0, 1);
    for (auto _ : state) {
        std::vector<Record> v;
        v.reserve(static_cast<std::size_t>(records));
        for (std::int64_t i = 0; i < records; ++i)
            v.push_back(r);
        benchmark::DoNotOptimize(v.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * records);
    state.SetComplexityN(records);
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
    for (const generator_info &g : generators) {
        const std::string name = g.name;
        benchmark::RegisterBenchmark(("generate/" + name).c_str(), generate, g)
            ->RangeMultiplier(2)
            ->Range(8, max_n)
            ->Complexity(benchmark::oAuto)
            ->UseRealTime()
            ->Unit(benchmark::kMicrosecond);
        auto *baseline =
            g.two_colour ? write_only<kogl::bodyK<float>> : write_only<ko3d::body<float>>;
        benchmark::RegisterBenchmark(("write_only/" + name).c_str(), baseline, g.per_cell)
            ->RangeMultiplier(2)
            ->Range(8, max_n)
            ->Complexity(benchmark::oAuto)
            ->UseRealTime()
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("memory/" + name).c_str(), memory, g)
            ->Arg(8)
            ->Arg(64)
            ->Iterations(1);
    }
}

}  // namespace bench
