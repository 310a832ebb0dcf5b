#!/usr/bin/env bash
# Builds the program and every test, then runs the whole suite; each test that
# needs a display runs on a virtual display of its own. Exits non-zero when a
# test fails.
#   scripts/test.sh [ctest arguments...]
# First says what it will install (deps.sh's test group, with apt's figures
# for the packages missing) and how long the last whole run here took. The
# suite runs through the default test preset of CMakePresets.json, which
# sets what it needs: output on failure, and LP_NUM_THREADS=2, since llvmpipe
# would start a render thread per core in every test's process. Each result
# is printed on a short line: its count, its result, its time and the test's
# name (without the parameter that GoogleTest prints after a "#"). Builds run
# CMAKE_BUILD_PARALLEL_LEVEL jobs and the suite CTEST_PARALLEL_LEVEL tests at
# once, each the machine's cores unless set.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/scripts/preset.sh"
build=$(preset_dir default)
took=$build/test-sh-seconds

if [ -f "$took" ]; then
  last=$(cat "$took")
  echo "test.sh: the last whole run here took $((last / 60)) min $((last % 60)) s"
else
  echo "test.sh: a first run builds everything and runs the whole suite: some minutes" \
    "(about 3 with 15 cores), more with fewer"
fi
echo "test.sh: installs first the Debian packages of scripts/deps.sh test that are missing;" \
  "the tests of the glTF readers fetch their npm packages into ${build#"$root"/}/ once"
started=$SECONDS
"$root/scripts/deps.sh" test
preset_build default
cd "$root"
# Each result on a short line (scripts/ctest-lines.awk).
ctest --preset default "$@" | awk -f "$root/scripts/ctest-lines.awk"
# Only a run of the whole suite gives the next run its estimate.
[ $# -gt 0 ] || echo $((SECONDS - started)) >"$took"
