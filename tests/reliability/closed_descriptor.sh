#!/usr/bin/env bash
# The program started with standard input, output or error closed, and Mesa
# asked to warn (MESA_GL_VERSION_OVERRIDE=zz): the X connection must not
# take the free descriptor and get the warning written into it (the
# program then blocked for ever in glXCreateContext). The window must show
# and the Escape release end the program with 27.
#   closed_descriptor.sh PROGRAM FD
set -euo pipefail
here=$(dirname "$0")
. "$here/../support/program-window.sh"
program=$1
fd=$2
. "$here/attack.sh"

case "$fd" in
  0) MESA_GL_VERSION_OVERRIDE=zz "$program" <&- >"$log" 2>&1 & ;;
  1) MESA_GL_VERSION_OVERRIDE=zz "$program" >&- 2>"$log" & ;;
  2) MESA_GL_VERSION_OVERRIDE=zz "$program" 2>&- >"$log" & ;;
  *) echo "descriptor 0, 1 or 2" >&2; exit 2 ;;
esac
pid=$!
if ! window=$(wait_for_window "$pid" 10); then
  exit_code=running
  kill -0 "$pid" 2>/dev/null || { exit_code=0; wait "$pid" || exit_code=$?; }
  pid=
  fail "descriptor $fd closed: no window within 10 s (exit code: $exit_code)"
fi
press_escape "$window"
ended_within "$pid" 5000 || fail "descriptor $fd closed: the Escape release did not end the program"
pid=
[ "$exit_code" -eq 27 ] || fail "descriptor $fd closed: exit code $exit_code, expected 27"
echo "descriptor $fd closed: window shown, Escape ended the program with 27"
