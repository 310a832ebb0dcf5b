#!/usr/bin/env bash
# A termination signal must end the program in bounded time, with its boxes
# closed and nothing of it left running, whatever it is doing:
#   termination.sh PROGRAM STATE SIGNAL
# States:
#   running         frames being drawn: the window's close path, exit 0
#   box             the creation box up ("Can't Find A Suitable
#                   PixelFormat." on an 8-bit screen): exit 0, box gone
#                   and its process ended, its text on standard error, and
#                   no other box program started in its place (SDL falls
#                   back on zenity, here a stand-in that says it ran)
#   silent_display  DISPLAY names a server that accepts and never answers:
#                   exit 0 after the creation error; with SIGNAL "none" the
#                   wait for it is bounded (5 s) all the same
#   stopped_server  the X server stopped (SIGSTOP) under the running
#                   program: exit 1, the display being lost to it; with
#                   SIGNAL "none" the layer's watch of the display ends it
#                   5 to 7 s after the stop, saying so; the server is
#                   continued afterwards, however the script ends
#   stopped_box     the X server stopped under the creation box, SIGNAL
#                   "none": as stopped_server with "none", and the box's
#                   process ended with the program
# SIGTERM, SIGINT, SIGHUP and SIGPIPE are the program's to handle; any other signal
# keeps its own action, so the program must die of it (exit 128 + the
# signal's number) and, in the box state, take the box's process with it.
# Runs under tests/support/with-xvfb, except silent_display.
set -euo pipefail
here=$(dirname "$0")
. "$here/../support/program-window.sh"
program=$1
state=$2
signal=$3
. "$here/attack.sh"
listener= stopped=
cleanup_more() {
  [ -n "$stopped" ] && kill -CONT "$stopped" 2>/dev/null
  [ -n "$listener" ] && kill -9 "$listener" 2>/dev/null
  rm -f "${ready:-}"
  [ -n "${stand_in:-}" ] && rm -rf "$stand_in"
}

case "$signal" in
  TERM | INT | HUP | PIPE | none) handled=0 ;;
  *) handled=$(( 128 + $(kill -l "$signal") )) ;;
esac

# The program with the signals at their default action (a background job of
# a script starts with SIGINT and SIGQUIT ignored, and a program keeps a
# signal it was started with ignored) and no core file to write.
launch() {
  python3 -c 'import os, resource, signal, sys
for s in (signal.SIGINT, signal.SIGQUIT, signal.SIGHUP, signal.SIGTERM):
    signal.signal(s, signal.SIG_DFL)
resource.setrlimit(resource.RLIMIT_CORE, (0, 0))
os.execv(sys.argv[1], sys.argv[1:])' "$program" >"$log" 2>&1 &
  pid=$!
}

# runs PID: true while PID is a process that has not ended (a box's process
# whose parent died is a zombie until pid 1 reaps it: that one has ended).
runs() {
  local state
  state=$(cut -d' ' -f3 /proc/"$1"/stat 2>/dev/null) || return 1
  [ -n "$state" ] && [ "$state" != Z ]
}

# Sends the signal, or none; the program must then end within $1 ms.
signal_and_wait() {
  local bound=$1
  [ "$signal" = none ] || kill -"$signal" "$pid"
  ended_within "$pid" "$bound" || fail "$state: still running $bound ms after SIG$signal"
}

case "$state" in
  running)
    launch
    wait_for_window "$pid" >/dev/null || fail "the program ended or showed no window"
    sleep 0.5
    signal_and_wait 2000
    pid=
    expected=$handled
    ;;
  box)
    stand_in=$(mktemp -d)
    printf '#!/bin/sh\necho "$*" >>"%s/ran"\nexec sleep 30\n' "$stand_in" >"$stand_in/zenity"
    chmod +x "$stand_in/zenity"
    PATH="$stand_in:$PATH" launch
    box=$(wait_for_box ERROR) || fail "no creation box came up on the 8-bit screen"
    sleep 0.3
    children=$(children_of "$pid")
    [ -n "$children" ] || fail "the box has no process of its own"
    signal_and_wait 2000
    pid=
    # The X server takes a moment to drop the window of a client that died.
    for _ in $(seq 20); do
      [ -z "$(box_window ERROR)" ] && break
      sleep 0.05
    done
    for child in $children; do
      runs "$child" && { kill -9 "$child"; fail "the box's process $child still runs"; }
    done
    [ -z "$(box_window ERROR)" ] || fail "the box is still on the screen"
    [ -e "$stand_in/ran" ] && fail "another box program was started: zenity $(cat "$stand_in/ran")"
    if [ "$handled" -eq 0 ]; then
      grep -q "^ERROR: Can't Find A Suitable PixelFormat\.$" "$log" || fail "no creation error on standard error"
    fi
    expected=$handled
    ;;
  silent_display)
    ready=$(mktemp)
    python3 -c '
import socket, sys, time
s = socket.socket()
for number in range(150, 900):
    try:
        s.bind(("127.0.0.1", 6000 + number))
        break
    except OSError:
        continue
s.listen(8)
print(number, flush=True)
time.sleep(120)
' >"$ready" &
    listener=$!
    for _ in $(seq 100); do [ -s "$ready" ] && break; sleep 0.05; done
    [ -s "$ready" ] || fail "the silent server did not start"
    DISPLAY="127.0.0.1:$(head -n1 "$ready")" launch
    sleep 1
    kill -0 "$pid" 2>/dev/null || fail "the program did not wait for the display"
    if [ "$signal" = none ]; then signal_and_wait 7000; else signal_and_wait 2000; fi
    pid=
    grep -q '^ERROR: Window Creation Error\.$' "$log" || fail "no creation error on standard error"
    expected=0
    ;;
  stopped_server)
    [ -n "${XVFB_PID:-}" ] || fail "run me under tests/support/with-xvfb"
    launch
    wait_for_window "$pid" >/dev/null || fail "the program ended or showed no window"
    sleep 0.5
    stopped=$XVFB_PID
    kill -STOP "$XVFB_PID"
    if [ "$signal" = none ]; then
      signal_and_wait 7000
      [ "$took_ms" -ge 4500 ] || fail "ended $took_ms ms after the stop, before the 5 s bound"
      first=$(grep -m1 '^display: ' "$log" || true)
      [ "$first" = "display: the X server has not answered for 5 s; ending" ] ||
        fail "the display's line is '$first'"
    else
      sleep 0.5
      signal_and_wait 5000
    fi
    pid=
    kill -CONT "$XVFB_PID"
    stopped=
    expected=1
    ;;
  stopped_box)
    [ -n "${XVFB_PID:-}" ] || fail "run me under tests/support/with-xvfb"
    launch
    box=$(wait_for_box ERROR) || fail "no creation box came up on the 8-bit screen"
    sleep 0.3
    children=$(children_of "$pid")
    [ -n "$children" ] || fail "the box has no process of its own"
    stopped=$XVFB_PID
    kill -STOP "$XVFB_PID"
    signal_and_wait 7000
    pid=
    [ "$took_ms" -ge 4500 ] || fail "ended $took_ms ms after the stop, before the 5 s bound"
    first=$(grep -m1 '^display: ' "$log" || true)
    [ "$first" = "display: the X server has not answered for 5 s; ending" ] ||
      fail "the display's line is '$first'"
    for child in $children; do
      runs "$child" && { kill -9 "$child"; fail "the box's process $child still runs"; }
    done
    kill -CONT "$XVFB_PID"
    stopped=
    expected=1
    ;;
  *) echo "unknown state $state" >&2; exit 2 ;;
esac
grep -q 'Sanitizer\|runtime error' "$log" && fail "a sanitizer report"
[ "$exit_code" -eq "$expected" ] || fail "$state: exit code $exit_code after SIG$signal, expected $expected"
echo "$state, SIG$signal: ended in $took_ms ms with $exit_code"
