#!/usr/bin/env bash
# A GL driver that cannot load or cannot make a context: the program's own
# failure path must apply (its creation box, answered here, and exit 0),
# not Xlib's default error handler ending it with 1.
#   driver_failure.sh PROGRAM ANSWER-BOX CASE
# Cases: indirect (LIBGL_ALWAYS_INDIRECT=1), drivers_path (LIBGL_DRIVERS_PATH
# names no folder), gallium (GALLIUM_DRIVER=nonsense), address_space (ulimit
# -v 150000), gl_library (SDL_OPENGL_LIBRARY names no file).
set -euo pipefail
here=$(dirname "$0")
program=$1
answer_box=$2
case=$3
. "$here/attack.sh"
answerer=
cleanup_more() {
  [ -n "$answerer" ] && kill -9 "$answerer" 2>/dev/null
  rm -f "${answers:-}"
}

case "$case" in
  indirect) launch=(env LIBGL_ALWAYS_INDIRECT=1 "$program") ;;
  drivers_path) launch=(env LIBGL_DRIVERS_PATH=/nonexistent "$program") ;;
  gallium) launch=(env GALLIUM_DRIVER=nonsense "$program") ;;
  address_space) launch=(bash -c 'ulimit -v 150000 && exec "$0"' "$program") ;;
  gl_library) launch=(env SDL_OPENGL_LIBRARY=/nonexistent.so "$program") ;;
  *) echo "unknown case $case" >&2; exit 2 ;;
esac
answers=$(mktemp)
"$answer_box" ERROR Return >"$answers" &
answerer=$!
"${launch[@]}" >"$log" 2>&1 &
pid=$!
ended_within "$pid" 40000 || fail "$case: still running 40 s after the start"
pid=
wait "$answerer" || true
answerer=
grep -q 'X Error of failed request' "$log" && fail "$case: Xlib's error handler ended the program"
[ "$exit_code" -eq 0 ] || fail "$case: exit code $exit_code, expected 0 after the creation box"
grep -q 'answered ERROR' "$answers" || fail "$case: no creation box came up"
echo "$case: the creation box came up and was answered; exit code 0"
