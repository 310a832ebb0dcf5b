#!/usr/bin/env bash
# Builds the program and every test, then runs the whole suite on a virtual
# display. Exits non-zero when a test fails.
#   scripts/test.sh [ctest arguments...]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${SHAPESDEMO_BUILD_DIR:-$root/build}

"$root/scripts/deps.sh"
cmake -S "$root" -B "$build" -DSHAPESDEMO_TESTS=ON ${SHAPESDEMO_CMAKE_ARGS:-}
cmake --build "$build" -j"$(nproc)"
cd "$build"
"$root/tests/support/with-xvfb" -- ctest --output-on-failure -j"$(nproc)" "$@"
