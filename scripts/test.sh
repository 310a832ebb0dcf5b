#!/usr/bin/env bash
# Builds the program and every test, then runs the whole suite; each test that
# needs a display runs on a virtual display of its own. Exits non-zero when a
# test fails.
#   scripts/test.sh [ctest arguments...]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/scripts/preset.sh"
build=$(preset_dir default)

"$root/scripts/deps.sh"
preset_build default
cd "$build"
# Every test that needs a display starts its own virtual one. llvmpipe would
# start a render thread per core in every one of them; two each is plenty.
export LP_NUM_THREADS=${LP_NUM_THREADS:-2}
ctest --output-on-failure -j"$(nproc)" "$@"
