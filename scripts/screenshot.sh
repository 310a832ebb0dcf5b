#!/usr/bin/env bash
# On the current X display: starts the program, waits for its window, lets
# it run, saves a PNG of the window, then presses and releases Escape and
# waits for the program to end. Prints the program's exit code.
#   screenshot.sh PROGRAM OUTPUT.png [seconds] [environment assignments...]
set -euo pipefail
program=$1
shot=$2
seconds=${3:-4}
shift $(( $# < 3 ? $# : 3 ))

env "$@" "$program" &
pid=$!
trap 'kill -9 $pid 2>/dev/null || true' EXIT

window=
for _ in $(seq 200); do
  window=$(xdotool search --onlyvisible --name '^https://shapesdemo\.example\.org/$' 2>/dev/null | head -n1 || true)
  [ -n "$window" ] && break
  kill -0 "$pid" 2>/dev/null || { wait "$pid" || true; echo "screenshot: the program ended before its window appeared" >&2; exit 1; }
  sleep 0.05
done
[ -n "$window" ] || { echo "screenshot: no window appeared" >&2; exit 1; }

sleep "$seconds"
/usr/bin/import -window "$window" "$shot"
# Real key events (XTEST) go to the focused window.
xdotool windowfocus --sync "$window"
xdotool key Escape
set +e
for _ in $(seq 100); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.05
done
wait "$pid"
rc=$?
set -e
trap - EXIT
echo "shapesdemo exited with code $rc"
