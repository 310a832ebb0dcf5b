#!/usr/bin/env bash
# Another client resizes the program's window far beyond what the renderer
# can take (32766 x 32766 crashed llvmpipe's render thread): the window must
# come back within the GL's largest viewport and the program go on drawing;
# the Escape release then ends it with 27.
#   huge_resize.sh PROGRAM
set -euo pipefail
here=$(dirname "$0")
. "$here/../support/program-window.sh"
program=$1
. "$here/attack.sh"

"$program" >"$log" 2>&1 &
pid=$!
window=$(wait_for_window "$pid") || fail "the program ended or showed no window"
sleep 0.3
for size in "32766 32766" "20000 300" "16385 16385"; do
  xdotool windowsize "$window" $size
  sleep 3
  kill -0 "$pid" 2>/dev/null || { wait "$pid" || exit_code=$?; pid=; fail "resized to $size: the program ended with ${exit_code:-0}"; }
  geometry=$(xwininfo -id "$window" | awk '/Width:/{w=$2} /Height:/{h=$2} END{print w " " h}')
  read -r width height <<<"$geometry"
  [ "$width" -le 16384 ] && [ "$height" -le 16384 ] ||
    fail "resized to $size: the window stayed at ${width}x${height}"
  echo "resized to $size: back to ${width}x${height}"
done
press_escape "$window"
ended_within "$pid" 5000 || fail "the Escape release did not end the program"
pid=
[ "$exit_code" -eq 27 ] || fail "exit code $exit_code, expected 27"
echo "exit code 27"
