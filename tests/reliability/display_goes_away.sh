#!/usr/bin/env bash
# The X server ends under the running program: the program must end by
# itself within a bounded time, with no hang, no crash and no sanitizer
# report. Starts its own Xvfb, since the server is what gets killed.
#   display_goes_away.sh PROGRAM
# The program ends through Xlib's fatal I/O error handler, which prints
# "X connection to :N broken (explicit kill or server shutdown)." (or, by
# the errno it met, "XIO:  fatal IO error 11 ...") and exits
# with code 1.
set -euo pipefail
program=$1
title='^https://shapesdemo\.example\.org/$'
log=$(mktemp)
fdfile=$(mktemp)
xvfb= pid=

fail() { echo "FAIL: $*" >&2; sed 's/^/  program: /' "$log" >&2; exit 1; }
cleanup() {
  [ -n "$pid" ] && kill -9 "$pid" 2>/dev/null
  [ -n "$xvfb" ] && kill -9 "$xvfb" 2>/dev/null
  rm -f "$log" "$fdfile"
}
trap cleanup EXIT

for signal in TERM KILL; do
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$fdfile" >/dev/null 2>&1 &
  xvfb=$!
  for _ in $(seq 100); do [ -s "$fdfile" ] && break; sleep 0.05; done
  [ -s "$fdfile" ] || fail "Xvfb did not start"
  export DISPLAY=":$(head -n1 "$fdfile")"
  : >"$fdfile"
  export LIBGL_ALWAYS_SOFTWARE=1 GALLIUM_DRIVER=llvmpipe DBUS_SESSION_BUS_ADDRESS=disabled:

  "$program" >"$log" 2>&1 &
  pid=$!
  window=
  for _ in $(seq 200); do
    window=$(xdotool search --onlyvisible --name "$title" 2>/dev/null | head -n1 || true)
    [ -n "$window" ] && break
    kill -0 "$pid" 2>/dev/null || fail "the program ended before its window appeared"
    sleep 0.05
  done
  [ -n "$window" ] || fail "no window appeared"
  sleep 1  # frames are being drawn and swapped

  kill -"$signal" "$xvfb"
  wait "$xvfb" 2>/dev/null || true
  xvfb=
  for _ in $(seq 200); do kill -0 "$pid" 2>/dev/null || break; sleep 0.05; done
  kill -0 "$pid" 2>/dev/null && fail "the program still runs 10 s after the X server ended (SIG$signal)"
  set +e; wait "$pid"; rc=$?; set -e
  pid=
  grep -q 'Sanitizer\|runtime error' "$log" && fail "a sanitizer report"
  [ "$rc" -eq 1 ] || fail "exit code $rc after the X server ended (SIG$signal), expected 1"
  grep -Eq '^X connection to :[0-9]+ broken|^XIO: +fatal IO error' "$log" || fail "no word of the lost connection"
  echo "X server ended by SIG$signal: program exit code $rc, printed: $(cat "$log")"
done
