#!/usr/bin/env bash
# Builds the benchmark program, runs it on a virtual display and prints one
# table of ratios, each measured against its baseline in the same run; then
# plots build time against record count for each generator.
#   scripts/bench.sh [--runs N]      full runs (default 2, about eight minutes
#                                    each), plot in out/
#   scripts/bench.sh --update-docs   the same, plot in docs/bench-generation.png
#   scripts/bench.sh --short         tiny runs that prove every benchmark works
#                                    (for CI); their figures mean nothing, so
#                                    it prints no table, no verdict and no
#                                    plot, only that every benchmark ran and
#                                    how long it took; it keeps its results
#                                    in build-bench/short/, never the full ones
#   scripts/bench.sh --report [--update-docs]
#                                    the table and plot of the last full runs
#                                    again, without running anything
# Every benchmark runs several times within a run, its repetitions
# interleaved at random with those of all the others, so that a slow spell of
# the machine spreads over every case instead of falling on a few; each run
# reads one statistic over its repetitions (scripts/bench-table.jq says
# which). The program runs whole at least twice, and the table gives each
# figure's range over the runs and a verdict only where every run gives the
# same one (scripts/bench-ranges.awk). While a run goes on, a line every
# 30 s tells how far it is.
# Google Benchmark's "Library was built as DEBUG" warning is Debian's
# library's (built with -O2 but without NDEBUG, so its own assertions are on);
# the loops it times are ours, built Release. The script says so once in its
# place.
# Benchmarks are not tests: nothing here fails on a timing.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/scripts/preset.sh"
build=$(preset_dir bench)

short=0
report_only=0
runs=2
plot=$root/out/bench-generation.png
usage() {
  echo "usage: $0 [--runs N] [--update-docs] | --short | --report [--update-docs]" >&2
  exit 2
}
while [ $# -gt 0 ]; do
  case "$1" in
    --short) short=1 ;;
    --update-docs) plot=$root/docs/bench-generation.png ;;
    --report) report_only=1 ;;
    --runs)
      [ $# -ge 2 ] && [[ "$2" =~ ^[0-9]+$ ]] && [ "$2" -ge 2 ] ||
        { echo "bench: --runs takes a number of at least 2" >&2; usage; }
      runs=$2
      shift
      ;;
    *) usage ;;
  esac
  shift
done

[ "$short" -eq 1 ] && [ "$report_only" -eq 1 ] && usage
"$root/scripts/deps.sh" bench
if [ "$short" -eq 1 ]; then
  results=$build/short
  plot=$results/bench-generation.png
else
  results=$build/full
fi

# progress LOG RUN TOTAL EXPECTED: every 30 s, how long the run has taken and
# how many of its TOTAL benchmarks have finished all their repetitions
# (interleaved, most finish near the end); EXPECTED is the last full run's
# length in seconds, or empty.
progress() {
  local log=$1 run=$2 total=$3 expected=$4 started=$SECONDS finished elapsed
  while sleep 30; do
    elapsed=$((SECONDS - started))
    finished=$(grep -c '_median ' "$log" 2>/dev/null || true)
    printf 'bench: run %s of %s: %d:%02d%s, %s of %s benchmarks finished\n' "$run" "$runs" \
      $((elapsed / 60)) $((elapsed % 60)) \
      "${expected:+ of about $((expected / 60)):$(printf %02d $((expected % 60)))}" \
      "${finished:-0}" "$total" >&2
  done
}

if [ "$report_only" -eq 0 ]; then
  SHAPESDEMO_QUIET_CONFIGURE=1 preset_build bench shapesdemo_bench
  program=$build/bench/shapesdemo_bench
  repeat=(--benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true)
  if [ "$short" -eq 1 ]; then
    args=(--benchmark_min_time=0.001 --benchmark_repetitions=2 --max-size=32)
  else
    args=(--benchmark_min_time=0.1 --benchmark_repetitions=7 --max-size=1024)
  fi
  total=$("$program" "${args[@]}" --benchmark_list_tests | wc -l)
  expected=$(cat "$build/full-run-seconds" 2>/dev/null || true)
  [ "$short" -eq 1 ] && expected=
  # A new set of runs replaces the whole set of the same kind, never a part.
  rm -rf "$results"
  mkdir -p "$results"
  for run in $(seq "$runs"); do
    json=$results/run-$run.json
    log=$results/run-$run.log
    echo "bench: run $run of $runs, $total benchmarks (log in ${log#"$root"/})" >&2
    if [ "$run" -eq 1 ] && [ "$short" -eq 0 ] && [ -z "$expected" ]; then
      echo "bench: each run takes some 8 minutes; the repetitions are interleaved, so most benchmarks finish near its end" >&2
    fi
    if [ "$run" -eq 1 ] && [ "$short" -eq 1 ]; then
      last=$(cat "$build/short-seconds" 2>/dev/null || true)
      echo "bench: short runs prove that every benchmark works; they judge nothing${last:+ (the last set took $last s)}" >&2
    fi
    : >"$log"
    progress "$log" "$run" "$total" "$expected" &
    ticker=$!
    trap 'kill "$ticker" 2>/dev/null || true' EXIT
    started=$SECONDS
    status=0
    "$root/tests/support/with-xvfb" -- "$program" "${args[@]}" "${repeat[@]}" \
      --benchmark_out="$json" --benchmark_out_format=json 2>&1 |
      sed -u 's/^\*\*\*WARNING\*\*\* Library was built as DEBUG\. Timings may be affected\.$/bench: Google Benchmark is Debian'"'"'s, optimised (-O2) but built without NDEBUG, so its own checks are on: hence its "built as DEBUG" warning; the loops it times are ours, built Release/' \
      >>"$log" || status=$?
    kill "$ticker" 2>/dev/null || true
    wait "$ticker" 2>/dev/null || true
    trap - EXIT
    if [ "$status" -ne 0 ]; then
      cat "$log" >&2
      echo "bench: the benchmark program failed (run $run)" >&2
      exit 1
    fi
    [ "$run" -eq 1 ] && grep -E '^bench: (renderer|Google Benchmark)' "$log" >&2
    if grep -q 'ERROR OCCURRED' "$log"; then
      grep 'ERROR OCCURRED' "$log" >&2
      echo "bench: a benchmark reported an error (run $run)" >&2
      exit 1
    fi
    [ "$short" -eq 1 ] || echo $((SECONDS - started)) >"$build/full-run-seconds"
    echo "bench: run $run of $runs took $((SECONDS - started)) s" >&2
  done
fi

# A short run proves only that every benchmark ran: each listed benchmark has
# its aggregates in every run's results.
if [ "$short" -eq 1 ]; then
  for run in $(seq "$runs"); do
    ran=$(jq '[.benchmarks[] | select(.aggregate_name == "median")] | length' "$results/run-$run.json")
    if [ "$ran" -ne "$total" ]; then
      echo "bench: run $run has results for $ran of the $total benchmarks" >&2
      exit 1
    fi
  done
  echo "$SECONDS" >"$build/short-seconds"
  echo "bench: every one of the $total benchmarks ran, in each of the $runs short runs, in $SECONDS s" \
    "(no figures: short runs are too short to judge)" >&2
  exit 0
fi

shopt -s nullglob
jsons=("$results"/run-*.json)
shopt -u nullglob
if [ ${#jsons[@]} -eq 0 ]; then
  echo "bench: no runs to report (${results#"$root"/}/run-*.json are missing)" >&2
  exit 1
fi

# The table: ratio = ours over baseline, smaller is better; each figure the
# range over the runs.
echo "bench: ${#jsons[@]} runs of $(jq -r '.context.date' "${jsons[0]}" | cut -c1-10); each figure lowest–highest over the runs" >&2
for json in "${jsons[@]}"; do
  run=${json##*/run-}
  jq -r -f "$root/scripts/bench-table.jq" "$json" | sed "s/^/${run%.json}\t/"
done | awk -F'\t' -v runs=${#jsons[@]} -f "$root/scripts/bench-ranges.awk"

# The plot: one block per generator, then the write-only loop for each record
# type; each point the fastest repetition of any run.
data=$results/bench-generation.dat
jq -rs '
  [.[].benchmarks[] | select(.aggregate_name == "min" and (.run_name | test("^(generate|write_only|write_rand)/")))]
    | group_by(.run_name) | map(min_by(.real_time * ({"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1}[.time_unit]))) as $b |
  (["cube", "sphere", "cylinder", "disk", "cubeK", "sphereK", "cylinderK"] | map("generate/" + .))
    + ["write_only/cube", "write_only/cubeK", "write_rand/cubeK"] | .[] as $f |
  (($f | sub("generate/"; "") | sub("write_only/cubeK"; "write-only, two-colour records")
                | sub("write_only/cube"; "write-only, records")
                | sub("write_rand/cubeK"; "write+rand, two-colour records") | "\"" + . + "\" seconds")),
  ([$b[] | select(.run_name | startswith($f + "/"))] | sort_by(.records)[] |
    "\(.records) \(.real_time * ({"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1}[.time_unit]))"),
  "", ""' "${jsons[@]}" >"$data"
mkdir -p "$(dirname "$plot")"
gnuplot -e "data='$data'; output='$plot'" "$root/scripts/plot-generation.gp"
echo "bench: plot written to ${plot#"$root"/}" >&2
