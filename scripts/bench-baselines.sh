#!/usr/bin/env bash
# The generation baselines built alone (shapesdemo_baseline_alone) against
# the same loops inside the benchmark program, at the goals' sizes; then a
# one-colour record's time by parts at 12 x 12 (shapesdemo_generation_parts).
# Prints two Markdown tables of ns a record, each figure the fastest of 7
# repetitions, lowest–highest over the runs. A baseline that ran slower
# inside the bench would flatter every ratio against it. Builds the bench
# preset first.
#   scripts/bench-baselines.sh [RUNS]     default 2; pin it with taskset
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/scripts/preset.sh"
build=$(preset_dir bench)
runs=${1:-2}
[[ "$runs" =~ ^[0-9]+$ ]] && [ "$runs" -ge 1 ] || { echo "usage: $0 [RUNS]" >&2; exit 2; }
SHAPESDEMO_QUIET_CONFIGURE=1 preset_build bench shapesdemo_bench >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
flags=(--benchmark_min_time=0.1 --benchmark_repetitions=7 --benchmark_enable_random_interleaving=true
       --benchmark_report_aggregates_only=true --benchmark_format=json)
for run in $(seq "$runs"); do
  "$build/bench/shapesdemo_baseline_alone" "${flags[@]}" >"$work/alone-$run.json" 2>/dev/null
  "$build/bench/shapesdemo_bench" --benchmark_filter='^(write_only|write_rand)/[a-zA-Z]+/(8|12)/' \
    "${flags[@]}" >"$work/bench-$run.json" 2>/dev/null
  "$build/bench/shapesdemo_generation_parts" "${flags[@]}" >"$work/parts-$run.json" 2>/dev/null
done
# One line per loop, generator and size: where it ran, then ns a record.
for f in "$work"/alone-*.json "$work"/bench-*.json; do
  where=$(basename "$f" | cut -d- -f1)
  jq -r --arg where "$where" '.benchmarks[] | select(.aggregate_name == "min") |
    (.run_name | split("/")) as $n |
    [$n[0], $n[1], $n[2], $where,
     (.real_time * ({"ns": 1, "us": 1000, "ms": 1e6}[.time_unit]) / .records)] | @tsv' "$f"
done | awk -F'\t' '
  function fig(k,    a, b) {
    a = sprintf("%.2f", lo[k]); b = sprintf("%.2f", hi[k])
    return a == b ? a : a "–" b
  }
  {
    k = $1 "|" $2 "|" $3 "|" $4
    if (!(k in lo) || $5 < lo[k]) lo[k] = $5
    if (!(k in hi) || $5 > hi[k]) hi[k] = $5
  }
  END {
    n = split("cube sphere cylinder disk cubeK sphereK cylinderK", g, " ")
    for (i = 1; i <= n; i++) { order[i] = "write_only|" g[i]; order[n + i] = "write_rand|" g[i] }
    n *= 2
    print "| loop | records of | alone 8 × 8 | in the bench 8 × 8 | alone 12 × 12 | in the bench 12 × 12 |"
    print "|---|---|---:|---:|---:|---:|"
    for (pass = 1; pass <= 2; pass++) for (i = 1; i <= n; i++) {
      split(order[i], p, "|")
      if ((p[1] == "write_only") != (pass == 1) || !((order[i] "|8|alone") in lo)) continue
      printf "| %s | %s | %s | %s | %s | %s |\n", p[1] == "write_only" ? "write-only" : "write+rand", p[2],
        fig(order[i] "|8|alone"), fig(order[i] "|8|bench"), fig(order[i] "|12|alone"), fig(order[i] "|12|bench")
    }
  }'
echo
jq -r '.benchmarks[] | select(.aggregate_name == "min" and (.run_name | test("/12/"))) |
  [.run_name, (.real_time * ({"ns": 1, "us": 1000, "ms": 1e6}[.time_unit]) / .records)] | @tsv' \
  "$work"/parts-*.json | awk -F'\t' '
  {
    split($1, p, "/"); k = p[1] "|" p[2]
    if (!(k in lo) || $2 < lo[k]) lo[k] = $2
    if (!(k in hi) || $2 > hi[k]) hi[k] = $2
  }
  END {
    print "| generator | corners only, nothing stored | corners and face normals, nothing stored | corners written as records float by float, fixed normal | corners written as the generator writes them, no normal | the generator | write-only |"
    print "|---|---:|---:|---:|---:|---:|---:|"
    n = split("cube sphere cylinder disk", g, " ")
    m = split("corners corners_normal corners_written rows_written generate write_only", c, " ")
    for (i = 1; i <= n; i++) {
      line = "| " g[i]
      for (j = 1; j <= m; j++) {
        k = c[j] "|" g[i]; a = sprintf("%.2f", lo[k]); b = sprintf("%.2f", hi[k])
        line = line " | " (a == b ? a : a "–" b)
      }
      print line " |"
    }
  }'
