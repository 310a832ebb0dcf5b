#!/usr/bin/env bash
# Builds the generators' fuzz target with clang (libFuzzer, ASan, UBSan)
# through the fuzz preset, in build-fuzz, and runs it for a bounded time.
# Exits non-zero on a finding, whose input libFuzzer saves as crash-* in the
# build directory.
#   scripts/fuzz.sh [SECONDS]      (default 60)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/scripts/preset.sh"
build=$(preset_dir fuzz)
seconds=${1:-60}

"$root/scripts/deps.sh" library clang libclang-rt-dev
SHAPESDEMO_QUIET_CONFIGURE=1 preset_build fuzz generators_fuzz
mkdir -p "$build/corpus"
cd "$build"
export ASAN_OPTIONS="detect_leaks=1:halt_on_error=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
set +e
./fuzz/generators_fuzz -max_total_time="$seconds" -print_final_stats=1 -rss_limit_mb=2048 \
  -artifact_prefix="$build/" corpus >fuzz.log 2>&1
rc=$?
set -e
grep -v '^#[0-9]*[[:space:]]*\(NEW\|REDUCE\|pulse\)' fuzz.log | tail -n 60
echo "fuzz: $(grep -o 'stat::number_of_executed_units: [0-9]*' fuzz.log | awk '{print $2}') executions in ${seconds}s, exit code $rc"
exit "$rc"
