#!/usr/bin/env bash
# On the current X display: starts the frame capture build of the program
# (tests/support/frame_capture.cpp: the program's own objects, with a
# read-back of the listed frames around SwapBuffers) on the calendar clock
# as it is, waits until frame FRAME is written, saves it as OUTPUT.png, then
# presses and releases Escape and waits for the program to end. Frame N shows
# the view turned by N degrees, so the picture does not depend on how fast
# frames come. Prints the family the program showed and its exit code.
#   screenshot.sh FRAMES_PROGRAM OUTPUT.png FRAME
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/tests/support/program-window.sh"
[ $# -eq 3 ] || { echo "usage: screenshot.sh FRAMES_PROGRAM OUTPUT.png FRAME" >&2; exit 2; }
program=$1
shot=$2
frame=$3
work=$(mktemp -d)

# Started as a second begins, the program most likely picks its family from
# that second (tests/support/program-window.sh, family_at).
start_at_a_new_second
started=$(date +%s)
SHAPESDEMO_CAPTURE_FRAMES=$frame SHAPESDEMO_CAPTURE_DIR=$work "$program" 2>"$work/log" &
pid=$!
trap 'kill -9 $pid 2>/dev/null || true; rm -rf "$work"' EXIT
window=$(wait_for_window "$pid" 30) ||
  { echo "screenshot: the program ended or showed no window" >&2; cat "$work/log" >&2; exit 1; }
sleep 0.2  # the first frame follows the window's showing at once
echo "shapesdemo is showing the $(families_between "$started" "$(date +%s)")"

ppm=$work/frame-$(printf %05d "$frame").ppm
for _ in $(seq 1200); do
  grep -q "^frame capture: $ppm\$" "$work/log" && break
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.05
done
press_escape "$window"
wait_for_exit "$pid" 10 || { echo "screenshot: the program did not end after Escape" >&2; exit 1; }
trap 'rm -rf "$work"' EXIT
grep -v '^frame capture: /' "$work/log" >&2 || true
[ -s "$ppm" ] || { echo "screenshot: frame $frame was not written" >&2; exit 1; }
/usr/bin/convert "$ppm" "$shot"
echo "shapesdemo exited with code $exit_code"
