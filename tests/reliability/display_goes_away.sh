#!/usr/bin/env bash
# The X server ends under the running program: the program must end by
# itself within a bounded time, with no hang, no crash and no sanitizer
# report. Runs under tests/support/with-xvfb, whose server it ends.
#   display_goes_away.sh PROGRAM SIGNAL [window|box]   (SIGNAL: TERM or KILL)
# With "box" the server ends while the creation box is up (run on an 8-bit
# screen, where the program finds no pixel format), whose process meets the
# loss too. The layer's X I/O error handler (or its fault handler, when the
# GL driver faults on the lost connection first) prints "display: the X
# connection was lost", once, and ends the program with code 1.
set -euo pipefail
. "$(dirname "$0")/../support/program-window.sh"
program=$1
signal=$2
state=${3:-window}
. "$(dirname "$0")/attack.sh"
[ -n "${XVFB_PID:-}" ] || fail "run me under tests/support/with-xvfb"

"$program" >"$log" 2>&1 &
pid=$!
if [ "$state" = box ]; then
  box=$(wait_for_box ERROR) || fail "no creation box came up on the 8-bit screen"
  sleep 0.3
else
  wait_for_window "$pid" >/dev/null || fail "the program ended or showed no window"
  sleep 1  # frames are being drawn and swapped
fi

kill -"$signal" "$XVFB_PID"
wait_for_exit "$pid" || fail "the program still runs 10 s after the X server ended (SIG$signal)"
pid=
grep -q 'Sanitizer\|runtime error' "$log" && fail "a sanitizer report"
[ "$exit_code" -eq 1 ] || fail "exit code $exit_code after the X server ended (SIG$signal), expected 1"
said=$(grep -c '^display: the X connection was lost$' "$log" || true)
[ "$said" -eq 1 ] || fail "the lost connection said $said times, expected once"
echo "X server ended by SIG$signal ($state): program exit code $exit_code, printed: $(cat "$log")"
