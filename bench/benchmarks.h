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

// command/<format>/<n> against floor/<format>/<n> (the sphere the command
// generates and writes, against writing or formatting its bytes alone),
// welded/<format>/<max_n> against command/<format>/<max_n>, and
// stream_rss/<format>.
void register_export_benchmarks(int max_n);

}  // namespace bench

#endif  // SHAPESDEMO_BENCH_BENCHMARKS_H
