#!/usr/bin/env bash
# The creation box on an 8-bit screen ("Can't Find A Suitable PixelFormat."):
# its OK label was drawn black on a black button. The middle of the button
# must hold both dark and light pixels. Runs under tests/support/with-xvfb
# --screen 640x480x8; the box is answered with Return afterwards.
#   box_label.sh PROGRAM
set -euo pipefail
here=$(dirname "$0")
. "$here/../support/program-window.sh"
program=$1
. "$here/attack.sh"
shot=$(mktemp --suffix=.png)
cleanup_more() { rm -f "$shot"; }

"$program" >"$log" 2>&1 &
pid=$!
box=$(wait_for_box ERROR) || fail "no creation box came up on the 8-bit screen"
sleep 0.5
import -window "$box" "$shot"
read -r width height < <(identify -format '%w %h\n' "$shot")
# The OK button sits at the bottom middle of the box; its label at its middle.
read -r darkest lightest < <(convert "$shot" -crop "40x12+$(( width / 2 - 20 ))+$(( height - 34 ))" \
  -colorspace gray -format '%[fx:int(100*minima)] %[fx:int(100*maxima)]\n' info:)
xdotool key --window "$box" Return
ended_within "$pid" 5000 || fail "answering the box did not end the program"
pid=
if [ "$darkest" -gt 30 ] || [ "$lightest" -lt 70 ]; then
  cp "$shot" box_label_failure.png
  fail "the OK label is unreadable: grey levels $darkest..$lightest % (saved box_label_failure.png)"
fi
echo "OK label: grey levels $darkest..$lightest %; exit code $exit_code"
