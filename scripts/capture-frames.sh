#!/usr/bin/env bash
# On the current X display: starts the program, takes COUNT screenshots of its
# window as fast as they can be taken into DIR/frame-NNN.png, then ends it
# with a real Escape key release.
#   capture-frames.sh PROGRAM DIR COUNT [environment assignments...]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/tests/support/program-window.sh"
program=$1
dir=$2
count=$3
shift 3

env "$@" "$program" &
pid=$!
trap 'kill -9 $pid 2>/dev/null || true' EXIT
window=$(wait_for_window "$pid") ||
  { echo "capture-frames: the program ended or showed no window" >&2; exit 1; }
sleep 1
for i in $(seq -f '%03g' 1 "$count"); do
  /usr/bin/import -window "$window" "$dir/frame-$i.png"
done
press_escape "$window"
wait_for_exit "$pid" 5 || true
trap - EXIT
