#!/usr/bin/env bash
# On the current X display: starts the program, takes COUNT screenshots of its
# window as fast as they can be taken into DIR/frame-NNN.png, then ends it
# with a real Escape key release.
#   capture-frames.sh PROGRAM DIR COUNT [environment assignments...]
set -euo pipefail
program=$1
dir=$2
count=$3
shift 3

env "$@" "$program" &
pid=$!
trap 'kill -9 $pid 2>/dev/null || true' EXIT
window=
for _ in $(seq 200); do
  window=$(xdotool search --onlyvisible --name '^https://shapesdemo\.example\.org/$' 2>/dev/null | head -n1 || true)
  [ -n "$window" ] && break
  sleep 0.05
done
[ -n "$window" ] || { echo "capture-frames: no window appeared" >&2; exit 1; }
sleep 1
for i in $(seq -f '%03g' 1 "$count"); do
  /usr/bin/import -window "$window" "$dir/frame-$i.png"
done
xdotool windowfocus --sync "$window"
xdotool key Escape
wait "$pid" || true
trap - EXIT
