#!/usr/bin/env bash
# The mesh export as the command writes it (generation included), on one core
# and on all: builds the benchmark program, runs its export families (the
# 2048 x 2048 sphere against its floor and welded against the unwelded one,
# the command's peak memory) RUNS times on one core
# (taskset -c CPU) and as many on all, interleaved, and prints one table for
# each: every figure the median of a run's repetitions, its range over the
# runs (scripts/bench-table.jq, scripts/bench-ranges.awk). Files go to
# /dev/shm. Nothing here fails on a timing.
#   scripts/bench-export.sh [--runs N] [--cpu CPU]   (defaults: 2 runs, the last CPU allowed)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/scripts/preset.sh"
build=$(preset_dir bench)
runs=2
cpu=$(taskset -cp $$ | sed 's/.*: *//; s/.*[,-]//')
while [ $# -gt 0 ]; do
  case "$1" in
    --runs) runs=$2; shift ;;
    --cpu) cpu=$2; shift ;;
    *) echo "usage: $0 [--runs N] [--cpu CPU]" >&2; exit 2 ;;
  esac
  shift
done
"$root/scripts/deps.sh" bench
SHAPESDEMO_QUIET_CONFIGURE=1 preset_build bench shapesdemo_bench shapesdemo-mesh >/dev/null
results=$build/export
mkdir -p "$results"
rm -f "$results"/*.json
args=(--max-size=1024 --benchmark_min_time=0.1 --benchmark_repetitions=3
      --benchmark_enable_random_interleaving=true
      "--benchmark_filter=^(command|floor|welded|stream_rss|welded_rss)/" --benchmark_format=json)
cd "$build/bench"
for run in $(seq "$runs"); do
  echo "bench-export: run $run of $runs on CPU $cpu, then on all" >&2
  taskset -c "$cpu" ./shapesdemo_bench "${args[@]}" >"$results/one-$run.json" 2>/dev/null
  ./shapesdemo_bench "${args[@]}" >"$results/all-$run.json" 2>/dev/null
done
for cores in one all; do
  echo
  [ "$cores" = one ] && echo "On one core (taskset -c $cpu):" || echo "On all cores:"
  echo
  for json in "$results/$cores"-*.json; do
    jq -r -f "$root/scripts/bench-table.jq" "$json" | sed "s/^/$(basename "$json" .json)\t/"
  done | awk -F'\t' -v runs="$runs" -f "$root/scripts/bench-ranges.awk"
done
