#!/usr/bin/env bash
# Builds the generators' fuzz target with clang (libFuzzer, ASan, UBSan) in
# its own build directory and runs it for a bounded time. Exits non-zero on
# a finding, whose input libFuzzer saves as crash-* in the build directory.
#   scripts/fuzz.sh [SECONDS]      (default 60)
# Build directory: SHAPESDEMO_FUZZ_DIR, default build-fuzz.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${SHAPESDEMO_FUZZ_DIR:-$root/build-fuzz}
seconds=${1:-60}

"$root/scripts/deps.sh" clang libclang-rt-dev
cxx=$(command -v clang++ || command -v clang++-14)
mkdir -p "$build/corpus"
"$cxx" -std=c++17 -g -O1 -Wall -Wextra -Wpedantic \
  -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer \
  -ffp-contract=off -fno-fast-math \
  -I"$root/geometry" -I"$root/geometry/include" -I"$root/geometry/include/shapesdemo" \
  "$root/fuzz/generators_fuzz.cpp" \
  "$root/geometry/shape3d.cpp" "$root/geometry/shape3dk.cpp" "$root/geometry/gl_draw.cpp" \
  -lGL -o "$build/generators_fuzz"
cd "$build"
export ASAN_OPTIONS="detect_leaks=1:halt_on_error=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
set +e
./generators_fuzz -max_total_time="$seconds" -print_final_stats=1 -rss_limit_mb=2048 \
  -artifact_prefix="$build/" corpus >fuzz.log 2>&1
rc=$?
set -e
grep -v '^#[0-9]*[[:space:]]*\(NEW\|REDUCE\|pulse\)' fuzz.log | tail -n 60
echo "fuzz: $(grep -o 'stat::number_of_executed_units: [0-9]*' fuzz.log | awk '{print $2}') executions in ${seconds}s, exit code $rc"
exit "$rc"
