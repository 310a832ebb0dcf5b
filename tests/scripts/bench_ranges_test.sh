#!/usr/bin/env bash
# scripts/bench-ranges.awk, which merges the benchmark table of several runs:
# each figure's range over the runs, and a verdict only where all runs agree.
# One fixture of two runs holds a case of each kind; the merged table must
# be exactly the one below.
#   bench_ranges_test.sh BENCH-RANGES.AWK
set -euo pipefail
rows() {  # run area case ours base unit goal limit: ratio computed as jq does
  awk -v OFS='\t' -v r="$1" -v a="$2" -v c="$3" -v o="$4" -v b="$5" -v u="$6" -v g="$7" -v l="${8:-}" \
    'BEGIN { print r, a, c, o, b, u, o / b, g, l }'
}
fixture() {
  rows 1 generate "met twice" 9 10 ns/rec "<= 1.50 x base" 1.5
  rows 1 generate "missed twice" 30 10 ns/rec "<= 2.00 x base" 2
  rows 1 draw "met once" 90 100 us "<= 1.00 x GLU" 1
  rows 1 frame "informs only" 2190 1410 us "(reference only)"
  rows 1 export "only in the first run" 12 10 ns/rec "<= 1.50 x base" 1.5
  rows 1 memory "the same in both" 40 32 B "(over the floats held)"
  rows 1 generate "at the limit" 20 10 ns/rec "<= 2.00 x base" 2
  rows 2 generate "met twice" 14 10 ns/rec "<= 1.50 x base" 1.5
  rows 2 generate "missed twice" 25 10 ns/rec "<= 2.00 x base" 2
  rows 2 draw "met once" 110 100 us "<= 1.00 x GLU" 1
  rows 2 frame "informs only" 2250 1400 us "(reference only)"
  rows 2 memory "the same in both" 40 32 B "(over the floats held)"
  rows 2 generate "at the limit" 19 10 ns/rec "<= 2.00 x base" 2
}
expected="| area | case | ours | baseline | ratio | goal | |
|---|---|---:|---:|---:|---|---|
| generate | met twice | 9–14 ns/rec | 10 ns/rec | 0.90–1.40 | <= 1.50 x base | met |
| generate | missed twice | 25–30 ns/rec | 10 ns/rec | 2.50–3.00 | <= 2.00 x base | missed |
| draw | met once | 90–110 us | 100 us | 0.90–1.10 | <= 1.00 x GLU | unsettled (met in 1 of 2 runs) |
| frame | informs only | 2.19e+03–2.25e+03 us | 1.4e+03–1.41e+03 us | 1.55–1.61 | (reference only) |  |
| export | only in the first run | 12 ns/rec | 10 ns/rec | 1.20 | <= 1.50 x base | met, in 1 of 2 runs |
| memory | the same in both | 40 B | 32 B | 1.25 | (over the floats held) |  |
| generate | at the limit | 19–20 ns/rec | 10 ns/rec | 1.90–2.00 | <= 2.00 x base | met |"
got=$(fixture | awk -v runs=2 -f "$1")
if [ "$got" = "$expected" ]; then
  echo "bench-ranges: the merged table is as expected"
else
  echo "FAIL: the merged table differs (expected, then got):"
  diff <(echo "$expected") <(echo "$got") || true
  exit 1
fi
