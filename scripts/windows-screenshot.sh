#!/usr/bin/env bash
# Makes docs/windows-wine.png: the cross-compiled shapesdemo.exe running
# under Wine on a virtual display with a window manager (openbox), its
# window taken with the manager's frame and title as soon as it shows (in
# its first frames, before the rocking moves the shapes far), then ended
# with a real Escape key release. The family is the one the calendar second
# picks, as on any start.
#   scripts/windows-screenshot.sh [shapesdemo.exe]
# Without an argument it takes build-windows/app/shapesdemo.exe, which
# scripts/windows-build.sh makes.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

if [ "${1:-}" != "--on-display" ]; then
  . "$root/tests/windows/wine-env.sh"
  exe=$(wine_exe "$root" windows-screenshot "${1:-}")
  wine_install "$root"
  "$root/scripts/deps.sh" display openbox xdotool x11-utils
  exec "$root/tests/support/with-xvfb" --screen 1024x768x24 -- "$0" --on-display "$exe"
fi
exe=$2
. "$root/tests/windows/wine-env.sh"
. "$root/tests/support/program-window.sh"
wine_prefix
openbox >/dev/null 2>&1 &
manager=$!
pid=
# Each kill may find its process gone; under set -e a failing one would end
# the trap before the Wine prefix is cleaned and the script with 1.
trap '[ -z "$pid" ] || kill -9 "$pid" 2>/dev/null || true; kill "$manager" 2>/dev/null || true; wine_clean' EXIT
wineboot --init >/dev/null 2>&1
wine "$exe" >/dev/null 2>&1 &
pid=$!
window=$(wait_for_window "$pid" 60) ||
  { echo "windows-screenshot: the program showed no window under Wine" >&2; exit 1; }
sleep 0.05
/usr/bin/import -frame -window "$window" "$root/docs/windows-wine.png"
press_escape "$window"
wait_for_exit "$pid" 20 || { echo "windows-screenshot: the program did not end after Escape" >&2; exit 1; }
pid=
echo "wrote $root/docs/windows-wine.png (exit code $exit_code)"
