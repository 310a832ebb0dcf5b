#!/usr/bin/env bash
# Builds the benchmark program, runs it on a virtual display and prints one
# table of ratios, each measured against its baseline in the same run; then
# plots build time against record count for each generator.
#   scripts/bench.sh                 full run (about eight minutes), plot in out/
#   scripts/bench.sh --update-docs   the same, plot in docs/bench-generation.png
#   scripts/bench.sh --short         tiny run that proves every benchmark works
#                                    (for CI); its figures mean nothing, its
#                                    plot goes to the build dir
#   scripts/bench.sh --report [--update-docs]
#                                    the table and plot of the last run again,
#                                    without running anything
# Every benchmark runs several times, its repetitions interleaved at random
# with those of all the others, so that a slow spell of the machine spreads
# over every case instead of falling on a few; the table reads one statistic
# over the repetitions (scripts/bench-table.jq says which).
# Benchmarks are not tests: nothing here fails on a timing.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/scripts/preset.sh"
build=$(preset_dir bench)

short=0
report_only=0
plot=$root/out/bench-generation.png
for arg in "$@"; do
  case "$arg" in
    --short) short=1 ;;
    --update-docs) plot=$root/docs/bench-generation.png ;;
    --report) report_only=1 ;;
    *) echo "usage: $0 [--short | --update-docs | --report [--update-docs]]" >&2; exit 2 ;;
  esac
done

"$root/scripts/deps.sh" bench
json=$build/bench.json
log=$build/bench.log
if [ "$report_only" -eq 0 ]; then
  SHAPESDEMO_QUIET_CONFIGURE=1 preset_build bench shapesdemo_bench

  repeat=(--benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true)
  if [ "$short" -eq 1 ]; then
    args=(--benchmark_min_time=0.001 --benchmark_repetitions=2 --max-size=32)
    plot=$build/bench-generation.png
  else
    args=(--benchmark_min_time=0.1 --benchmark_repetitions=7 --max-size=1024)
  fi

  echo "bench: running (log in $log)" >&2
  "$root/tests/support/with-xvfb" -- "$build/bench/shapesdemo_bench" "${args[@]}" "${repeat[@]}" \
    --benchmark_out="$json" --benchmark_out_format=json >"$log" 2>&1 ||
    { cat "$log" >&2; echo "bench: the benchmark program failed" >&2; exit 1; }
  grep -E '^bench: renderer' "$log" >&2 || true
  if grep -q 'ERROR OCCURRED' "$log"; then
    grep 'ERROR OCCURRED' "$log" >&2
    echo "bench: a benchmark reported an error" >&2
    exit 1
  fi
elif [ ! -f "$json" ]; then
  echo "bench: no run to report ($json is missing)" >&2
  exit 1
fi

# The table: ratio = ours over baseline, smaller is better.
printf '| area | case | ours | baseline | ratio | goal | |\n|---|---|---:|---:|---:|---|---|\n'
jq -r -f "$root/scripts/bench-table.jq" "$json" |
  awk -F'\t' '{
    verdict = $8 == "" ? "" : ($6 <= $8 ? "met" : "missed")
    printf "| %s | %s | %.3g %s | %.3g %s | %.2f | %s | %s |\n", $1, $2, $3, $5, $4, $5, $6, $7, verdict
  }'

# One block per generator, then the write-only loop for each record type.
data=$build/bench-generation.dat
jq -r '
  [.benchmarks[] | select(.aggregate_name == "min" and (.run_name | test("^(generate|write_only|write_rand)/")))] as $b |
  (["cube", "sphere", "cylinder", "disk", "cubeK", "sphereK", "cylinderK"] | map("generate/" + .))
    + ["write_only/cube", "write_only/cubeK", "write_rand/cubeK"] | .[] as $f |
  (($f | sub("generate/"; "") | sub("write_only/cubeK"; "write-only, two-colour records")
                | sub("write_only/cube"; "write-only, records")
                | sub("write_rand/cubeK"; "write+rand, two-colour records") | "\"" + . + "\" seconds")),
  ([$b[] | select(.run_name | startswith($f + "/"))] | sort_by(.records)[] |
    "\(.records) \(.real_time * ({"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1}[.time_unit]))"),
  "", ""' "$json" >"$data"
mkdir -p "$(dirname "$plot")"
gnuplot -e "data='$data'; output='$plot'" "$root/scripts/plot-generation.gp"
echo "bench: plot written to ${plot#"$root"/}" >&2
