#!/usr/bin/env bash
# Builds the program and runs it, and says which scene family it shows and
# how it ended. With a display it simply runs there. With none it runs on a
# virtual display, saves a given frame (its frame capture build reads the
# frame back before the swap), ends it with a real Escape key release and
# says where the picture is. Exits 0 when the program ended normally.
# Installs only what building and running the program takes (deps.sh's
# program group, and its display group where there is no display), and
# builds through the demo preset (build-demo/): the program, its frame
# capture build and the mesh command, no tests.
# The program picks its family from the calendar second of its first frame
# and prints nothing; this script starts it as a second begins and names the
# family of each second from the start to the window's showing (one, but for
# a start slower than a second).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

usage() {
  cat <<'END'
Usage: scripts/run-demo.sh [FRAME]
Builds the program (build-demo/, no tests) and runs it, and says which
family of shapes it shows.
With a display, it runs there until you release Escape or close the window.
Without one, it runs on a virtual X display, saves frame FRAME (default 30,
1 to 3600; frame N shows the view turned by N degrees) as out/shapesdemo.png
and ends the program with an Escape key release.
First installs the Debian packages that building and running take
(scripts/deps.sh program, and display where there is no display).
Exit status: 0 when the program ended normally (its exit code 27 after the
Escape release, 0 after the window was closed), non-zero on any failure.
END
}
frame=30
case $# in
  0) ;;
  1)
    case $1 in
      -h | --help) usage; exit 0 ;;
      *[!0-9]* | '' | 0*) ;;
      *) [ "${#1}" -le 4 ] && [ "$1" -le 3600 ] && frame=$1 ;;
    esac
    if [ "$frame" != "$1" ]; then
      echo "run-demo.sh: FRAME must be a whole number from 1 to 3600, not '$1' (see --help)" >&2
      exit 2
    fi
    ;;
  *) echo "run-demo.sh: one argument at most, the FRAME (see --help)" >&2; exit 2 ;;
esac
. "$root/scripts/preset.sh"

# ended STATUS SHOWED: says in words how the program ended and exits 0 for a
# normal end, the status otherwise. The program returns the key code of the
# key whose release ended it (27, Escape) and 0 when its window is closed; it
# also returns 0 when its window could not be made, after saying why.
ended() {
  case $1 in
    27) echo "shapesdemo ended normally (exit code 27: Escape was released; 27 is its key code)"
        exit 0 ;;
    0) if [ "$2" = yes ]; then
         echo "shapesdemo ended normally (exit code 0: its window was closed)"
         exit 0
       fi
       echo "run-demo.sh: shapesdemo showed no window (it said why above)" >&2
       exit 1 ;;
    *) echo "run-demo.sh: shapesdemo failed (exit code $1)" >&2
       exit "$1" ;;
  esac
}

"$root/scripts/deps.sh" program
if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then
  preset_build demo shapesdemo
  program="$(preset_dir demo)/app/shapesdemo"
  . "$root/tests/support/program-window.sh"
  start_at_a_new_second
  started=$(date +%s)
  "$program" &
  pid=$!
  # A signal to this script goes on to the program, which ends on it as it
  # would have alone; the script then ends with the program's exit code.
  for signal in TERM INT HUP; do
    trap 'kill -'"$signal"' "$pid" 2>/dev/null || true' "$signal"
  done
  showed=no
  if wait_for_window "$pid" 30 >/dev/null; then
    showed=yes
    sleep 0.2  # the first frame follows the window's showing at once
    echo "shapesdemo is showing the $(families_between "$started" "$(date +%s)")"
  fi
  # A trapped signal interrupts wait; wait again until the program is gone.
  while :; do
    status=0
    wait "$pid" || status=$?
    kill -0 "$pid" 2>/dev/null || break
  done
  ended "$status" "$showed"
fi

"$root/scripts/deps.sh" program display
preset_build demo shapesdemo shapesdemo_frames
program="$(preset_dir demo)/tests/support/shapesdemo_frames"
mkdir -p "$root/out"
shot="$root/out/shapesdemo.png"
log=$(mktemp)
trap 'rm -f "$log"' EXIT
"$root/tests/support/with-xvfb" -- "$root/scripts/screenshot.sh" "$program" "$shot" "$frame" |
  tee "$log" | grep -v '^shapesdemo exited with code '
status=$(sed -n 's/^shapesdemo exited with code //p' "$log")
[ -n "$status" ] || { echo "run-demo.sh: the virtual display run failed" >&2; exit 1; }
echo "Frame $frame (the view turned by $frame degrees) saved to $shot"
ended "$status" yes
