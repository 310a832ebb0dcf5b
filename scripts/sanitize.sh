#!/usr/bin/env bash
# Builds the program and every test a second time with AddressSanitizer,
# UndefinedBehaviorSanitizer (no recovery) and LeakSanitizer, and runs the
# whole suite on a virtual display. Any sanitizer report fails the run.
#   scripts/sanitize.sh [ctest arguments...]
# Build directory: SHAPESDEMO_BUILD_DIR, default build-sanitize.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${SHAPESDEMO_BUILD_DIR:-$root/build-sanitize}

"$root/scripts/deps.sh"
cmake -S "$root" -B "$build" -DSHAPESDEMO_TESTS=ON -DSHAPESDEMO_SANITIZE=address,undefined \
  ${SHAPESDEMO_CMAKE_ARGS:-}
cmake --build "$build" -j"$(nproc)"
# shellcheck source=tests/reliability/sanitizer-env.sh
. "$root/tests/reliability/sanitizer-env.sh" "$build"
cd "$build"
"$root/tests/support/with-xvfb" -- ctest --output-on-failure -j"$(nproc)" "$@"
