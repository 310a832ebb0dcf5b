#!/usr/bin/env bash
# scripts/ctest-lines.awk, through which scripts/test.sh shows ctest's
# output: each result on a short line with its count, result, time and name
# (a GoogleTest parameter's value dropped), the "Start" lines gone, and every
# other line, a failed test's output above all, kept as it is. The fixture
# holds ctest's own lines of each kind; the output must be exactly the one
# below.
#   ctest_lines_test.sh CTEST-LINES.AWK
set -euo pipefail
fixture='Test project /work/build
    Start 114: geometry.all_generators/invariants.facing/0_box  # GetParam() = box(10.000000, 5.000000, 10.000000, 1)
  1/5 Test #114: geometry.all_generators/invariants.facing/0_box  # GetParam() = box(10.000000, 5.000000, 10.000000, 1) ...   Passed    0.08 sec
    Start 1: a.fails
  2/5 Test   #1: a.fails ...............................................................................***Failed    0.00 sec
some output of the test ... 3 sec
  3/5 Test   #3: c.crashes ..................................................................***Exception: SegFault  0.01 sec
  4/5 Test  #12: mesh.gltf ..................................................................***Skipped   0.14 sec
  5/5 Test #444: scripts.family_at ..........................................................   Passed   12.76 sec

60% tests passed, 2 tests failed out of 5

The following tests FAILED:
	  1 - a.fails (Failed)'
expected='Test project /work/build
     1/5 Passed       0.08 s  geometry.all_generators/invariants.facing/0_box
     2/5 ***Failed    0.00 s  a.fails
some output of the test ... 3 sec
     3/5 ***Exception: SegFault    0.01 s  c.crashes
     4/5 ***Skipped    0.14 s  mesh.gltf
     5/5 Passed      12.76 s  scripts.family_at

60% tests passed, 2 tests failed out of 5

The following tests FAILED:
	  1 - a.fails (Failed)'
got=$(awk -f "$1" <<<"$fixture")
if [ "$got" = "$expected" ]; then
  echo "ctest-lines: every kind of line as expected"
else
  echo "FAIL: the filtered lines differ (expected, then got):"
  echo "$expected"
  echo "--"
  echo "$got"
  exit 1
fi
