#!/usr/bin/env bash
# The X server ends under the running program: the program must end by
# itself within a bounded time, with no hang, no crash and no sanitizer
# report. Runs under tests/support/with-xvfb, whose server it ends.
#   display_goes_away.sh PROGRAM SIGNAL      (SIGNAL: TERM or KILL)
# The layer's X I/O error handler (or its fault handler, when the GL driver
# faults on the lost connection first) prints "display: the X connection was
# lost" and ends the program with code 1.
set -euo pipefail
. "$(dirname "$0")/../support/program-window.sh"
program=$1
signal=$2
. "$(dirname "$0")/attack.sh"
[ -n "${XVFB_PID:-}" ] || fail "run me under tests/support/with-xvfb"

"$program" >"$log" 2>&1 &
pid=$!
wait_for_window "$pid" >/dev/null || fail "the program ended or showed no window"
sleep 1  # frames are being drawn and swapped

kill -"$signal" "$XVFB_PID"
wait_for_exit "$pid" || fail "the program still runs 10 s after the X server ended (SIG$signal)"
pid=
grep -q 'Sanitizer\|runtime error' "$log" && fail "a sanitizer report"
[ "$exit_code" -eq 1 ] || fail "exit code $exit_code after the X server ended (SIG$signal), expected 1"
grep -q '^display: the X connection was lost$' "$log" || fail "no word of the lost connection"
echo "X server ended by SIG$signal: program exit code $exit_code, printed: $(cat "$log")"
