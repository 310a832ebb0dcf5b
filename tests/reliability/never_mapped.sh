#!/usr/bin/env bash
# A window manager that never maps a window (never-mapping-wm, beside this
# script): ShowWindow returns all the same, after saying so on standard
# error, and the program runs its loop with its window unmapped; a
# termination signal ends it with 0 well within its 3 s watchdog, whether it
# comes while ShowWindow still waits for the map or after. With WHEN "late"
# the manager maps the window 4 s after the request, once ShowWindow has
# given up: the window then shows and takes keys (the Escape release ends
# the program with 27), and SIGNAL is not sent.
#   never_mapped.sh PROGRAM SIGNAL WHEN        (WHEN: waiting, running or late)
# Runs under tests/support/with-xvfb.
set -euo pipefail
here=$(dirname "$0")
. "$here/../support/program-window.sh"
program=$1
signal=$2
when=$3
. "$here/attack.sh"
wm= wm_out=$(mktemp)
cleanup_more() {
  [ -n "$wm" ] && kill "$wm" 2>/dev/null
  rm -f "$wm_out"
}
said='display: the window manager has not shown the window within 2 s; going on without it'

wm_options=()
[ "$when" = late ] && wm_options=(--map-after 4)
python3 "$here/never-mapping-wm" "${wm_options[@]}" >"$wm_out" 2>&1 &
wm=$!
for _ in $(seq 200); do
  grep -q '^ready$' "$wm_out" && break
  kill -0 "$wm" 2>/dev/null || fail "the window manager ended: $(cat "$wm_out")"
  sleep 0.05
done
grep -q '^ready$' "$wm_out" || fail "the window manager did not start within 10 s"

"$program" >"$log" 2>&1 &
pid=$!
if [ "$when" = late ]; then
  window=$(wait_for_window "$pid" 15) || fail "no window shown after the manager's late map"
  grep -qF "$said" "$log" || fail "the window showed before ShowWindow gave up on the map"
  press_escape "$window"
  wait_for_exit "$pid" || fail "still running 10 s after the Escape release"
  pid=
  [ "$exit_code" -eq 27 ] || fail "exit code $exit_code after the Escape release, expected 27"
  echo "PASS: the window shown late took the Escape release: exit 27"
  exit 0
fi
if [ "$when" = waiting ]; then
  sleep 1  # inside ShowWindow's 2 s wait for the map
  grep -qF "$said" "$log" && fail "ShowWindow gave up on the map within 1 s"
else
  start=$(now_ms)
  until grep -qF "$said" "$log"; do
    kill -0 "$pid" 2>/dev/null || fail "the program ended before ShowWindow returned"
    [ $(( $(now_ms) - start )) -lt 10000 ] || fail "ShowWindow did not return within 10 s"
    sleep 0.05
  done
  sleep 1  # its loop runs, with the window unmapped
  kill -0 "$pid" 2>/dev/null || fail "the program ended by itself with its window unmapped"
  map_state=$(xwininfo -root -tree | awk '/"https:\/\/shapesdemo\.example\.org\/"/ {print $1}' |
              head -n1 | xargs -r xwininfo -id | awk '/Map State:/ {print $3}')
  [ "$map_state" = IsUnMapped ] || fail "the program's window is '$map_state', not unmapped"
fi

kill -"$signal" "$pid"
ended_within "$pid" 1500 || fail "still running 1.5 s after SIG$signal ($when)"
pid=
[ "$exit_code" -eq 0 ] || fail "exit code $exit_code after SIG$signal ($when), expected 0"
first=$(head -n1 "$log")
if [ "$when" = running ]; then
  [ "$first" = "$said" ] || fail "standard error starts '$first'"
fi
echo "PASS: SIG$signal $when: exit 0 after ${took_ms} ms"
