// Registration of the benchmark families that main() adds at run time.
#ifndef SHAPESDEMO_BENCH_BENCHMARKS_H
#define SHAPESDEMO_BENCH_BENCHMARKS_H

namespace bench {

// draw/ours/<shape>, draw/glu/<shape>, draw/client_arrays/<shape>,
// draw/buffer/<shape> and draw/finish_only.
void register_draw_benchmarks();

// generate/<generator>/<n>, write_only/<generator>/<n> and, for the
// two-colour generators, write_rand/<generator>/<n> for n = 8, 12, 16, 32,
// ... up to max_n, and memory/<generator>/<n>.
void register_generation_benchmarks(int max_n);

// export/<shape>/<format>/<max_n> and format_only/<shape>/<format>/<max_n>:
// writing the max_n x max_n sphere (and sphereK) against formatting its floats.
void register_export_benchmarks(int max_n);

}  // namespace bench

#endif  // SHAPESDEMO_BENCH_BENCHMARKS_H
