#!/usr/bin/env bash
# A local display whose socket is there but refuses connections, as a busy
# machine's fresh X server has been seen to do for a moment: the program
# tries again for about a second.
#   refusing_display.sh PROGRAM comes_up   the server starts 300 ms later:
#                                          the window shows, Escape ends it with 27
#   refusing_display.sh PROGRAM stays      nothing ever listens: the creation
#                                          error after the second, exit 0
set -euo pipefail
here=$(dirname "$0")
. "$here/../support/program-window.sh"
program=$1
case=$2
. "$here/attack.sh"
xvfb=
number=$(( 30000 + RANDOM % 10000 ))
while [ -e "/tmp/.X11-unix/X$number" ] || [ -e "/tmp/.X$number-lock" ]; do number=$(( number + 1 )); done
socket=/tmp/.X11-unix/X$number
cleanup_more() {
  # Ended by TERM, the server removes its socket and lock files itself.
  if [ -n "$xvfb" ]; then kill "$xvfb" 2>/dev/null; wait "$xvfb" 2>/dev/null; fi
  [ -n "$xvfb" ] || rm -f "$socket"
}

# A socket file that nothing listens on: connecting to it is refused.
mkdir -p /tmp/.X11-unix
python3 -c 'import socket, sys; s = socket.socket(socket.AF_UNIX); s.bind(sys.argv[1]); s.close()' "$socket"
export DISPLAY=":$number" LIBGL_ALWAYS_SOFTWARE=1 GALLIUM_DRIVER=llvmpipe DBUS_SESSION_BUS_ADDRESS=disabled:
start=$(now_ms)
"$program" >"$log" 2>&1 &
pid=$!
case "$case" in
  comes_up)
    sleep 0.3
    Xvfb "$DISPLAY" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
    xvfb=$!
    window=$(wait_for_window "$pid" 20) || fail "the program ended or showed no window once the server was up"
    echo "window shown $(( $(now_ms) - start )) ms after the start, the server up after 300 ms"
    press_escape "$window"
    ended_within "$pid" 5000 || fail "the Escape release did not end the program"
    pid=
    [ "$exit_code" -eq 27 ] || fail "exit code $exit_code, expected 27"
    ;;
  stays)
    ended_within "$pid" 5000 || fail "still running 5 s after the start"
    pid=
    [ "$exit_code" -eq 0 ] || fail "exit code $exit_code, expected 0"
    [ "$(cat "$log")" = "ERROR: Window Creation Error."$'\n'"user: no display: cannot open the display $DISPLAY" ] ||
      fail "printed more or less than the creation error and its reason"
    [ "$took_ms" -ge 900 ] || fail "gave up after $took_ms ms, before trying for a second"
    echo "the creation error after $took_ms ms, exit code 0"
    ;;
  *) echo "unknown case $case" >&2; exit 2 ;;
esac
