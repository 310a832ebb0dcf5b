#!/usr/bin/env bash
# The reason the layer gives under the creation box when the GL driver
# cannot load: the box is closed by SIGTERM, so that the program writes it
# and its reason to standard error; the reason must name the cause, not
# only the X error that followed it.
#   driver_reason.sh PROGRAM CASE
# Cases: address_space (ulimit -v 200000: the driver's dlopen fails),
# drivers_path (LIBGL_DRIVERS_PATH names no folder), indirect
# (LIBGL_ALWAYS_INDIRECT=1). Runs under tests/support/with-xvfb.
set -euo pipefail
here=$(dirname "$0")
. "$here/../support/program-window.sh"
program=$1
case=$2
. "$here/attack.sh"

loaded='the GL driver could not be loaded, and the X server refused indirect rendering in its place'
case "$case" in
  address_space) launch=(bash -c 'ulimit -v 200000 && exec "$0"' "$program") want=$loaded ;;
  drivers_path) launch=(env LIBGL_DRIVERS_PATH=/nonexistent "$program") want=$loaded ;;
  indirect)
    launch=(env LIBGL_ALWAYS_INDIRECT=1 "$program")
    want='indirect rendering was asked for (LIBGL_ALWAYS_INDIRECT), and the X server refused it'
    ;;
  *) echo "unknown case $case" >&2; exit 2 ;;
esac

"${launch[@]}" >"$log" 2>&1 &
pid=$!
wait_for_box ERROR 20 >/dev/null || fail "$case: no creation box within 20 s"
kill -TERM "$pid"
ended_within "$pid" 2000 || fail "$case: still running 2 s after SIGTERM"
pid=
[ "$exit_code" -eq 0 ] || fail "$case: exit code $exit_code, expected 0"
box_line=$(grep -n "^ERROR: Can't Find A Suitable PixelFormat\.$" "$log" | head -n1 | cut -d: -f1)
[ -n "$box_line" ] || fail "$case: the box's text is not on standard error"
reason=$(sed -n "$(( box_line + 1 ))p" "$log")
case "$reason" in
  "gdi: $want (error "*) ;;
  *) fail "$case: the reason is '$reason'" ;;
esac
echo "PASS: $case: $reason"
