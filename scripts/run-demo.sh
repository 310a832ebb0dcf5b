#!/usr/bin/env bash
# Builds the program and runs it. With a display it simply runs there. With
# none it runs on a virtual display for a few seconds, saves a screenshot of
# its window, ends it with a real Escape key release and says where the
# picture is.
#   scripts/run-demo.sh [seconds]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/scripts/preset.sh"
seconds=${1:-4}

"$root/scripts/deps.sh"
preset_build default shapesdemo
program="$(preset_dir default)/app/shapesdemo"

if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then
  exec "$program"
fi

mkdir -p "$root/out"
shot="$root/out/shapesdemo.png"
"$root/tests/support/with-xvfb" -- "$root/scripts/screenshot.sh" "$program" "$shot" "$seconds"
echo "Screenshot saved to $shot"
