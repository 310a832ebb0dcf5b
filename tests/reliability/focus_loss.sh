#!/usr/bin/env bash
# Under a real window manager (openbox): Escape held over the program while
# another window is activated. SDL releases held keys on focus loss; Win32
# sends no key-up to a window that lost the focus, so the program must go on
# running. Back in front, a real Escape release still ends it with 27.
#   focus_loss.sh PROGRAM
set -euo pipefail
here=$(dirname "$0")
. "$here/../support/program-window.sh"
program=$1
. "$here/attack.sh"
wm= other=
cleanup_more() {
  for p in "$other" "$wm"; do [ -n "$p" ] && kill -9 "$p" 2>/dev/null; done
  rm -f "$log.wm"
}

openbox --sm-disable >"$log.wm" 2>&1 &
wm=$!
for _ in $(seq 100); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  sleep 0.05
done
# The other window first, so that openbox is known to manage windows before
# the program starts. A window mapped while openbox is still starting can be
# left unmapped for good (seen on a new system, where openbox's start takes
# seconds): such a window is closed and another one opened.
other_window=
for _attempt in $(seq 6); do
  xmessage -name other -title other "another window" >/dev/null 2>&1 &
  other=$!
  for _ in $(seq 60); do
    other_window=$(xdotool search --onlyvisible --name '^other$' 2>/dev/null | head -n1 || true)
    [ -n "$other_window" ] && break 2
    sleep 0.05
  done
  kill "$other" 2>/dev/null || true
  wait "$other" 2>/dev/null || true
  other=
done
if [ -z "$other_window" ]; then
  ps -o pid,stat,etime,time,args -p "$wm" >&2 || true
  xwininfo -root -tree 2>&1 | grep -v '(has no name): ()' | head -n 20 >&2 || true
  cat "$log.wm" >&2
  fail "no window of another client showed under openbox within 18 s"
fi
"$program" >"$log" 2>&1 &
pid=$!
window=$(wait_for_window "$pid" 20) || fail "the program ended or showed no window"

xdotool windowactivate --sync "$window"
sleep 0.3
xdotool keydown Escape
sleep 0.3
xdotool windowactivate --sync "$other_window"
sleep 1
kill -0 "$pid" 2>/dev/null || { wait "$pid" || exit_code=$?; fail "activating another window with Escape held ended the program (exit code ${exit_code:-0})"; }
xdotool keyup Escape
sleep 0.3
kill -0 "$pid" 2>/dev/null || fail "releasing Escape over the other window ended the program"
xdotool windowactivate --sync "$window"
sleep 0.3
xdotool key Escape
ended_within "$pid" 5000 || fail "a real Escape release did not end the program"
pid=
[ "$exit_code" -eq 27 ] || fail "exit code $exit_code after the real Escape release, expected 27"
echo "focus lost with Escape held: the program ran on; a real release then ended it with 27"
