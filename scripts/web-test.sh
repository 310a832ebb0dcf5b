#!/usr/bin/env bash
# The browser build's tests, as CI runs them: installs emscripten and
# Chromium, builds the native reference (the default preset, whose CTest
# tests web.* then build the page, release and debug) and runs each case in
# real headless Chromium served from 127.0.0.1, comparing with the native
# program on virtual displays.
#   scripts/web-test.sh              the web.* tests through ctest
#   scripts/web-test.sh CASE...      those cases of tests/web/web_test.py
#                                    directly (measure: the frame times)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/scripts/preset.sh"
native=$(preset_dir default)

# chromium-sandbox: the sandbox a user other than root runs Chromium in.
"$root/scripts/deps.sh" test browser chromium
. "$root/scripts/parallel.sh"
SHAPESDEMO_QUIET_CONFIGURE=1 preset_build default
export LP_NUM_THREADS=${LP_NUM_THREADS:-2}
if [ $# -eq 0 ]; then
  cd "$native"
  exec ctest --output-on-failure -R '^web\.'
fi
"$root/scripts/web-build.sh"
"$root/scripts/web-build.sh" --debug
exec python3 "$root/tests/web/web_test.py" "$root/out/web" "$root/out/web-debug" "$native" "$@"
