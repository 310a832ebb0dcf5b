#!/usr/bin/env bash
# Builds the program and runs it, and says which scene family it shows. With
# a display it simply runs there. With none it runs on a virtual display for
# a few seconds, saves a screenshot of its window, ends it with a real Escape
# key release and says where the picture is.
#   scripts/run-demo.sh [seconds]
# Installs only what building and running the program takes (deps.sh's
# program group, and its display group where there is no display), and
# builds through the demo preset (build-demo/): the program and the mesh
# command, no tests.
# The program picks its family from the calendar second of its first frame
# and prints nothing; this script starts it as a second begins and names the
# family of each second from the start to the window's showing (one, but for
# a start slower than a second).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/scripts/preset.sh"
seconds=${1:-4}

"$root/scripts/deps.sh" program
if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then
  preset_build demo shapesdemo
  program="$(preset_dir demo)/app/shapesdemo"
  . "$root/tests/support/program-window.sh"
  start_at_a_new_second
  started=$(date +%s)
  "$program" &
  pid=$!
  # A signal to this script goes on to the program, which ends on it as it
  # would have alone; the script then ends with the program's exit code.
  for signal in TERM INT HUP; do
    trap 'kill -'"$signal"' "$pid" 2>/dev/null || true' "$signal"
  done
  if wait_for_window "$pid" 30 >/dev/null; then
    sleep 0.2  # the first frame follows the window's showing at once
    echo "shapesdemo is showing the $(families_between "$started" "$(date +%s)")"
  fi
  # A trapped signal interrupts wait; wait again until the program is gone.
  while :; do
    status=0
    wait "$pid" || status=$?
    kill -0 "$pid" 2>/dev/null || break
  done
  exit "$status"
fi

"$root/scripts/deps.sh" program display
preset_build demo shapesdemo
program="$(preset_dir demo)/app/shapesdemo"
mkdir -p "$root/out"
shot="$root/out/shapesdemo.png"
"$root/tests/support/with-xvfb" -- "$root/scripts/screenshot.sh" "$program" "$shot" "$seconds"
echo "Screenshot saved to $shot"
