#!/usr/bin/env bash
# Pointer moves must not delay the keys or the close: on Win32 the queue
# holds at most one WM_MOUSEMOVE, made from the latest position. With the
# swap paced at 60 Hz the loop takes one message a frame, so every move
# queued on its own costs 1/60 s.
#   mouse_flood.sh PACED-PROGRAM CLOSE-TOOL MOVES escape|close
# Sends MOVES real pointer moves over the window, then releases Escape (or
# asks the window to close); the program must end within 1 s with 27 (or 0).
set -euo pipefail
here=$(dirname "$0")
. "$here/../support/program-window.sh"
program=$1
close_tool=$2
moves=$3
ending=$4
. "$here/attack.sh"

"$program" >"$log" 2>&1 &
pid=$!
window=$(wait_for_window "$pid") || fail "the program ended or showed no window"
xdotool windowfocus --sync "$window"
[ "$ending" = escape ] && xdotool keydown Escape
chain=()
for i in $(seq "$moves"); do
  chain+=(mousemove --window "$window" $(( 100 + i % 600 )) $(( 100 + i * 7 % 400 )))
done
xdotool "${chain[@]}"
if [ "$ending" = escape ]; then
  xdotool keyup Escape
  expected=27
else
  "$close_tool" "$window"
  expected=0
fi
ended_within "$pid" 1000 || fail "still running 1 s after the $ending that followed $moves pointer moves"
pid=
[ "$exit_code" -eq "$expected" ] || fail "exit code $exit_code, expected $expected"
echo "$moves pointer moves, then $ending: ended in $took_ms ms with $exit_code"
