#!/usr/bin/env bash
# On the current X display: runs the frame capture build of the program
# (tests/support/frame_capture.cpp) with the calendar clock frozen at a
# second that picks FAMILY, writes the listed frames as DIR/frame-NNNNN.png,
# then ends the program with a real Escape key release.
#   capture-frames.sh PROGRAM FAMILY FRAMES DIR
# FAMILY: 0 boxes, 1 spheres, 2 two cones and a cylinder. FRAMES: as
# SHAPESDEMO_CAPTURE_FRAMES takes them ("30", "1-120:2", "30,200").
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/tests/support/program-window.sh"
[ $# -eq 4 ] || { echo "usage: capture-frames.sh PROGRAM FAMILY FRAMES DIR" >&2; exit 2; }
program=$1
family=$2
frames=$3
dir=$4
mkdir -p "$dir"
log=$(mktemp)

SHAPESDEMO_CAPTURE_FRAMES=$frames SHAPESDEMO_CAPTURE_DIR=$dir \
  "$root/tests/support/frozen-clock" "$family" "$program" 2>"$log" &
pid=$!
trap 'kill -9 $pid 2>/dev/null || true; rm -f "$log"' EXIT
window=$(wait_for_window "$pid" 20) ||
  { echo "capture-frames: the program ended or showed no window" >&2; cat "$log" >&2; exit 1; }
wanted=$(SHAPESDEMO_CAPTURE_FRAMES=$frames awk 'BEGIN {
  n = split(ENVIRON["SHAPESDEMO_CAPTURE_FRAMES"], parts, ",")
  for (i = 1; i <= n; i++) {
    split(parts[i], r, ":"); step = r[2] ? r[2] : 1
    split(r[1], ends, "-"); last = ends[2] != "" ? ends[2] : ends[1]
    for (f = ends[1]; f <= last; f += step) listed[f + 0] = 1
  }
  for (f in listed) count++
  print count }')
for _ in $(seq 600); do
  [ "$(grep -c '^frame capture: .*\.ppm$' "$log" || true)" -ge "$wanted" ] && break
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
press_escape "$window"
wait_for_exit "$pid" 10 || { echo "capture-frames: the program did not end after Escape" >&2; exit 1; }
trap - EXIT
[ "$exit_code" -eq 27 ] || { echo "capture-frames: exit code $exit_code, expected 27" >&2; cat "$log" >&2; exit 1; }
grep -q 'cannot write\|bad SHAPESDEMO' "$log" && { cat "$log" >&2; exit 1; }
for ppm in "$dir"/frame-*.ppm; do
  /usr/bin/convert "$ppm" "${ppm%.ppm}.png" && rm -f "$ppm"
done
got=$(ls "$dir"/frame-*.png 2>/dev/null | wc -l)
rm -f "$log"
[ "$got" -ge "$wanted" ] || { echo "capture-frames: $got of $wanted frames written" >&2; exit 1; }
