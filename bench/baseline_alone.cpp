// The generation benchmark's baselines built alone: the same write_only and
// write_rand loops as shapesdemo_bench runs, with the same flags, in a
// program that holds nothing else. Their times should match the bench's own
// write_only/... and write_rand/... lines; a baseline that ran slower inside
// the bench would flatter every ratio against it.
//   shapesdemo_baseline_alone [Google Benchmark flags]   counts 8 and 12
#include <algorithm>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "generation_cases.h"

namespace {

void sink(const void *p) {
    benchmark::DoNotOptimize(p);
    benchmark::ClobberMemory();
}

// The same statistic the bench reads for generation: the fastest repetition.
void add_minimum(benchmark::internal::Benchmark *b) {
    b->ComputeStatistics("min", [](const std::vector<double> &v) {
        return v.empty() ? 0.0 : *std::min_element(v.begin(), v.end());
    });
}

void finish(benchmark::State &state, std::int64_t records) {
    state.SetItemsProcessed(state.iterations() * records);
    state.counters["records"] = static_cast<double>(records);
}

template <typename Family>
void write_only_alone(benchmark::State &state, std::int64_t per_cell) {
    const std::int64_t records = per_cell * state.range(0) * state.range(0);
    for (auto _ : state)
        bench::write_only<Family>(records, sink);
    finish(state, records);
}

void write_rand_alone(benchmark::State &state, std::int64_t per_cell) {
    const std::int64_t records = per_cell * state.range(0) * state.range(0);
    std::srand(1);
    for (auto _ : state)
        bench::write_rand(records, sink);
    finish(state, records);
}

}  // namespace

int main(int argc, char **argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    for (const bench::generator_info &g : bench::generators) {
        const std::string name = g.name;
        auto *only =
            g.two_colour ? write_only_alone<kogl::shape3dK> : write_only_alone<kogl::shape3d>;
        const auto sizes = [](benchmark::internal::Benchmark *b) {
            b->Arg(8)->Arg(12)->UseRealTime()->Unit(benchmark::kMicrosecond);
            add_minimum(b);
        };
        sizes(benchmark::RegisterBenchmark(("write_only/" + name).c_str(), only, g.per_cell));
        if (g.two_colour)
            sizes(benchmark::RegisterBenchmark(("write_rand/" + name).c_str(), write_rand_alone,
                                               g.per_cell));
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
