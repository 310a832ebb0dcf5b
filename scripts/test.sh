#!/usr/bin/env bash
# Builds the program and every test, then runs the whole suite; each test that
# needs a display runs on a virtual display of its own. Exits non-zero when a
# test fails.
#   scripts/test.sh [ctest arguments...]
# The suite runs through the default test preset of CMakePresets.json, which
# sets what it needs: output on failure, and LP_NUM_THREADS=2, since llvmpipe
# would start a render thread per core in every test's process. Builds run
# CMAKE_BUILD_PARALLEL_LEVEL jobs and the suite CTEST_PARALLEL_LEVEL tests at
# once, each the machine's cores unless set.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/scripts/preset.sh"

"$root/scripts/deps.sh" test
preset_build default
cd "$root"
ctest --preset default "$@"
