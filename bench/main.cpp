// The benchmark program. Besides Google Benchmark's own flags it takes
//   --max-size=N   largest n of the generation benchmarks (default 1024)
// The GL benchmarks open the program's window on the display in DISPLAY;
// filtering them out (--benchmark_filter) lets the rest run without one.
#include <cstdlib>
#include <cstring>
#include <vector>

#include <benchmark/benchmark.h>

#include "benchmarks.h"

int main(int argc, char **argv) {
    int max_n = 1024;
    std::vector<char *> rest;
    for (int i = 0; i < argc; ++i) {
        const char flag[] = "--max-size=";
        if (std::strncmp(argv[i], flag, sizeof flag - 1) == 0)
            max_n = std::atoi(argv[i] + sizeof flag - 1);
        else
            rest.push_back(argv[i]);
    }
    if (max_n < 8)
        max_n = 8;
    int rest_count = static_cast<int>(rest.size());
    benchmark::Initialize(&rest_count, rest.data());
    if (benchmark::ReportUnrecognizedArguments(rest_count, rest.data()))
        return 1;
    bench::register_draw_benchmarks();
    bench::register_generation_benchmarks(max_n);
    bench::register_export_benchmarks(max_n);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
