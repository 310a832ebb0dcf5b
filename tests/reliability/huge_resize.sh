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
# The largest viewport of llvmpipe, which the suite runs on
# (GL_MAX_VIEWPORT_DIMS): each side of a larger window comes back to it.
limit=16384
size_of() { xwininfo -id "$window" | awk '/Width:/{w=$2} /Height:/{h=$2} END{print w "x" h}'; }
for size in "32766 32766" "20000 300" "16385 16385"; do
  read -r asked_width asked_height <<<"$size"
  want="$(( asked_width < limit ? asked_width : limit ))x$(( asked_height < limit ? asked_height : limit ))"
  xdotool windowsize "$window" $size
  # Each size differs from the one before it, so the window being at it
  # means this resize was taken and undone. Up to 10 s.
  for _ in $(seq 200); do
    kill -0 "$pid" 2>/dev/null || { wait "$pid" || exit_code=$?; pid=; fail "resized to $size: the program ended with ${exit_code:-0}"; }
    got=$(size_of)
    [ "$got" = "$want" ] && break
    sleep 0.05
  done
  [ "$got" = "$want" ] || fail "resized to $size: the window is at $got, expected $want"
  echo "resized to $size: back to $got"
done
press_escape "$window"
ended_within "$pid" 5000 || fail "the Escape release did not end the program"
pid=
[ "$exit_code" -eq 27 ] || fail "exit code $exit_code, expected 27"
echo "exit code 27"
