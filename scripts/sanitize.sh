#!/usr/bin/env bash
# Builds the program and every test a second time with AddressSanitizer,
# UndefinedBehaviorSanitizer (no recovery) and LeakSanitizer, and runs the
# whole suite, each display test on a virtual display of its own. Any
# sanitizer report fails the run.
#   scripts/sanitize.sh [ctest arguments...]
# Builds through the sanitize preset, in build-sanitize, and runs the suite
# through the sanitize test preset (CTEST_PARALLEL_LEVEL tests at once),
# which leaves out the tests labelled long.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/scripts/preset.sh"
build=$(preset_dir sanitize)

"$root/scripts/deps.sh" test
preset_build sanitize
# shellcheck source=tests/reliability/sanitizer-env.sh
. "$root/tests/reliability/sanitizer-env.sh" "$build"
cd "$root"
ctest --preset sanitize "$@"
