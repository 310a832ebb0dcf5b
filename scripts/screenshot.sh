#!/usr/bin/env bash
# On the current X display: starts the program, waits for its window, lets
# it run, saves a PNG of the window, then presses and releases Escape and
# waits for the program to end. Prints the family the program showed and
# its exit code.
#   screenshot.sh PROGRAM OUTPUT.png [seconds] [environment assignments...]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/tests/support/program-window.sh"
program=$1
shot=$2
seconds=${3:-4}
shift $(( $# < 3 ? $# : 3 ))

# Started as a second begins, the program most likely picks its family from
# that second (tests/support/program-window.sh, family_at).
start_at_a_new_second
started=$(date +%s)
env "$@" "$program" &
pid=$!
trap 'kill -9 $pid 2>/dev/null || true' EXIT
window=$(wait_for_window "$pid") ||
  { echo "screenshot: the program ended or showed no window" >&2; exit 1; }
sleep 0.2  # the first frame follows the window's showing at once
echo "shapesdemo is showing the $(families_between "$started" "$(date +%s)")"

sleep "$seconds"
/usr/bin/import -window "$window" "$shot"
press_escape "$window"
wait_for_exit "$pid" 5 || { echo "screenshot: the program did not end after Escape" >&2; exit 1; }
trap - EXIT
echo "shapesdemo exited with code $exit_code"
