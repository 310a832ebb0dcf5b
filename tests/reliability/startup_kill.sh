#!/usr/bin/env bash
# The X server killed at a random point of the program's start-up, RUNS
# times, each on a server of its own: every run must end by itself with 1
# (the display was lost) or 0 (the creation failed and said so), never by a
# signal (the GL driver faulted on the lost connection) and never hang.
#   startup_kill.sh PROGRAM RUNS MAX-DELAY-MS
set -euo pipefail
here=$(dirname "$0")
program=$1
runs=$2
max_delay=$3
. "$here/attack.sh"
xvfb=
cleanup_more() {
  [ -n "$xvfb" ] && kill -9 "$xvfb" 2>/dev/null
  rm -f "${fdfile:-}"
}
export LIBGL_ALWAYS_SOFTWARE=1 GALLIUM_DRIVER=llvmpipe DBUS_SESSION_BUS_ADDRESS=disabled:
fdfile=$(mktemp)

declare -A seen=()
for run in $(seq "$runs"); do
  : >"$fdfile"
  number=$(( 1000 + RANDOM * 2 % 60000 ))
  Xvfb ":$number" -displayfd 3 -nolisten tcp 3>"$fdfile" >/dev/null 2>&1 &
  xvfb=$!
  for _ in $(seq 200); do
    [ -s "$fdfile" ] && break
    kill -0 "$xvfb" 2>/dev/null || break
    sleep 0.02
  done
  if [ ! -s "$fdfile" ]; then  # that number was taken: another run
    kill -9 "$xvfb" 2>/dev/null || true; wait "$xvfb" 2>/dev/null || true; xvfb=
    continue
  fi
  delay=$(( RANDOM % (max_delay + 1) ))
  DISPLAY=":$(head -n1 "$fdfile")" "$program" >"$log" 2>&1 &
  pid=$!
  sleep "$(printf '0.%03d' "$delay")"
  kill -9 "$xvfb"
  wait "$xvfb" 2>/dev/null || true
  xvfb=
  ended_within "$pid" 10000 || fail "run $run (server killed at $delay ms): still running 10 s later"
  pid=
  case "$exit_code" in
    1) grep -q 'X connection was lost\|does not answer\|cannot open the display' "$log" ||
         fail "run $run (killed at $delay ms): exit code 1 without word of the lost display" ;;
    0) grep -q '^ERROR: ' "$log" || fail "run $run (killed at $delay ms): exit code 0 without the creation error" ;;
    *) fail "run $run (server killed at $delay ms): exit code $exit_code" ;;
  esac
  seen[$exit_code]=$(( ${seen[$exit_code]:-0} + 1 ))
done
echo "server killed within $max_delay ms of the start, $runs runs: exit 1 ${seen[1]:-0} times, exit 0 ${seen[0]:-0} times"
