#!/usr/bin/env bash
# The browser build's tests, as CI runs them: builds the page (release and
# debug) and the native reference, then runs each family, the close button,
# the debug build and the OpenGL cases in real headless Chromium served from
# 127.0.0.1, comparing with the native program on virtual displays.
#   scripts/web-test.sh [case...]        (cases: see tests/web/web_test.py)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/scripts/preset.sh"
native=$(preset_dir default)

# chromium-sandbox: the sandbox a user other than root runs Chromium in.
"$root/scripts/deps.sh" test browser chromium
"$root/scripts/web-build.sh"
"$root/scripts/web-build.sh" --debug
SHAPESDEMO_QUIET_CONFIGURE=1 preset_build default shapesdemo_frames gl_cases blur_cases
export LP_NUM_THREADS=${LP_NUM_THREADS:-2}
exec python3 "$root/tests/web/web_test.py" "$root/out/web" "$root/out/web-debug" "$native" "$@"
