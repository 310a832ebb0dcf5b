#!/usr/bin/env bash
# Builds the program and every test a second time with AddressSanitizer,
# UndefinedBehaviorSanitizer (no recovery) and LeakSanitizer, and runs the
# whole suite, each display test on a virtual display of its own. Any
# sanitizer report fails the run.
#   scripts/sanitize.sh [ctest arguments...]
# Build directory: SHAPESDEMO_BUILD_DIR, default build-sanitize.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${SHAPESDEMO_BUILD_DIR:-$root/build-sanitize}

"$root/scripts/deps.sh"
cmake -S "$root" -B "$build" -DBUILD_TESTING=ON -DSHAPESDEMO_SANITIZE=address,undefined \
  ${SHAPESDEMO_CMAKE_ARGS:-}
cmake --build "$build" -j"$(nproc)"
# shellcheck source=tests/reliability/sanitizer-env.sh
. "$root/tests/reliability/sanitizer-env.sh" "$build"
cd "$build"
export LP_NUM_THREADS=${LP_NUM_THREADS:-2}
ctest --output-on-failure -j"$(nproc)" "$@"
