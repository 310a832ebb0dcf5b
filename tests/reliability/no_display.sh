#!/usr/bin/env bash
# A display that cannot be reached, named (DISPLAY=:N with no server) or not
# named at all: the program's creation error on standard error followed by
# the layer's reason, and exit 0, at once (no retries: 1.1 s before) and
# without the complaints of SDL's other video drivers (11 lines of
# "XDG_RUNTIME_DIR is invalid" before).
#   no_display.sh PROGRAM named|unset
set -euo pipefail
here=$(dirname "$0")
program=$1
case=$2
. "$here/attack.sh"

if [ "$case" = named ]; then
  number=$(( 20000 + RANDOM % 10000 ))
  while [ -e "/tmp/.X11-unix/X$number" ]; do number=$(( number + 1 )); done
  env -u WAYLAND_DISPLAY -u XDG_RUNTIME_DIR DISPLAY=":$number" "$program" >"$log" 2>&1 &
  reason="user: no display: cannot open the display :$number"
else
  env -u DISPLAY -u WAYLAND_DISPLAY -u XDG_RUNTIME_DIR "$program" >"$log" 2>&1 &
  reason="user: no display: DISPLAY and WAYLAND_DISPLAY are unset"
fi
pid=$!
ended_within "$pid" 800 || fail "$case: still running 800 ms after the start"
pid=
[ "$exit_code" -eq 0 ] || fail "$case: exit code $exit_code, expected 0"
[ "$(cat "$log")" = "ERROR: Window Creation Error."$'\n'"$reason" ] ||
  fail "$case: printed more or less than the creation error and its reason"
echo "$case: the creation error and its reason alone in $took_ms ms, exit code 0"
