#!/usr/bin/env bash
# End-to-end checks of the built program with real X input, each on the
# private virtual display this script runs on (see tests/support/with-xvfb).
#   program_e2e.sh PROGRAM CLOSE-TOOL CASE [FAMILY]
# Cases: escape, close, sigterm, no-display, and family with a family number:
# the calendar clock frozen at a second that picks that family, a screenshot
# checked by regions and colours, and the Escape release ending it.
set -euo pipefail
. "$(dirname "$0")/../support/program-window.sh"
program=$1
close_tool=$2
case=$3
log=$(mktemp)
pid=

fail() { echo "FAIL: $*" >&2; [ -s "$log" ] && sed 's/^/  program: /' "$log" >&2; exit 1; }
cleanup() { [ -n "$pid" ] && { kill -9 "$pid" 2>/dev/null || true; }; rm -f "$log"; }
trap cleanup EXIT

launcher=()
start() {
  "${launcher[@]}" "$program" >"$log" 2>&1 &
  pid=$!
  window=$(wait_for_window "$pid") ||
    fail "the program ended or showed no window titled $shapesdemo_title"
}

# Waits for the program to end and checks its exit code.
expect_exit() {
  wait_for_exit "$pid" || fail "the program did not end"
  pid=
  [ "$exit_code" -eq "$1" ] || fail "exit code $exit_code, expected $1"
  echo "exit code $exit_code as expected"
}

case "$case" in
  escape)
    start
    geometry=$(xwininfo -id "$window" | awk '/Width:/{w=$2} /Height:/{h=$2} END{print w "x" h}')
    [ "$geometry" = 800x600 ] || fail "client area $geometry, expected 800x600"
    echo "window $window, client area $geometry"
    hold_escape "$window"
    sleep 0.5
    kill -0 "$pid" 2>/dev/null || fail "pressing Escape ended the program; only the release may"
    release_escape
    expect_exit 27
    ;;
  close)
    start
    "$close_tool" "$window"
    expect_exit 0
    ;;
  sigterm)
    start
    kill -TERM "$pid"
    expect_exit 0
    ;;
  family)
    launcher=("$(dirname "$0")/../support/frozen-clock" "$4")
    start
    sleep 1
    shot=$(mktemp --suffix=.png)
    raw=$(mktemp)
    # The shapes turn, and at some turns the middle shape shows little of
    # its blend (how far the scene has turned by now depends on the
    # machine's load), so up to three moments half a second apart are
    # looked at; the picture must be right at one of them.
    for moment in 1 2 3; do
      import -window "$window" "$shot"
      convert "$shot" -depth 8 rgb:"$raw"
      size=$(identify -format '%w %h' "$shot")
      if python3 "$(dirname "$0")/scene_picture.py" "$raw" $size; then
        break
      fi
      if [ "$moment" = 3 ]; then
        cp "$shot" "scene_family$4_failure.png"
        rm -f "$shot" "$raw"
        fail "the picture of family $4 is wrong at three moments (the last saved as scene_family$4_failure.png)"
      fi
      sleep 0.5
    done
    rm -f "$shot" "$raw"
    press_escape "$window"
    expect_exit 27
    ;;
  no-display)
    set +e
    env -u DISPLAY -u WAYLAND_DISPLAY "$program" >"$log" 2>&1
    rc=$?
    set -e
    [ "$rc" -eq 0 ] || fail "exit code $rc without a display, expected 0"
    grep -q '^ERROR: Window Creation Error\.$' "$log" || fail "no creation error on standard error"
    echo "ended with 0 after: $(cat "$log")"
    ;;
  *) echo "unknown case $case" >&2; exit 2 ;;
esac
