#!/usr/bin/env bash
# End to end on Wine: runs the cross-compiled shapesdemo.exe on a private
# virtual display in a fresh Wine prefix and checks what a user would see:
# the titled window with an 800 x 600 client area appears, it shows the
# scene (red and blue pixels over black), pressing Escape does not end it,
# releasing Escape does, with exit code 27. Prints each check and exits
# non-zero when any fails; on failure the screenshot is kept and named.
#   tests/windows/wine-smoke.sh [shapesdemo.exe]
# Without an argument it checks build-windows/app/shapesdemo.exe, which
# scripts/windows-build.sh makes.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)

if [ "${1:-}" != "--on-display" ]; then
  . "$root/tests/windows/wine-env.sh"
  exe=$(wine_exe "$root" wine-smoke "${1:-}")
  wine_install "$root"
  "$root/scripts/deps.sh" display xdotool x11-utils
  exec "$root/tests/support/with-xvfb" -- "$0" --on-display "$exe"
fi
# From here on, on the virtual display.
exe=$2

. "$root/tests/windows/wine-env.sh"
wine_prefix
out=$(mktemp -d)
shot=$out/wine-shapesdemo.png
pid=
. "$root/tests/support/check.sh"
. "$root/tests/support/program-window.sh"
cleanup() {
  [ -n "$pid" ] && kill -9 "$pid" 2>/dev/null || true
  wine_clean
  if [ "$check_failed" -eq 0 ]; then rm -rf "$out"; fi
}
trap cleanup EXIT

finish() {
  [ "$check_failed" -eq 0 ] || echo "wine-smoke: screenshot kept at $shot"
  check_summary wine-smoke
  exit
}

started=$SECONDS
wineboot --init >/dev/null 2>&1
wine "$exe" >"$out/wine.log" 2>&1 &
pid=$!

# The first start in a new prefix sets it up: allow a minute.
window=$(wait_for_window "$pid" 60) || window=
check "window appeared" "yes" "$([ -n "$window" ] && echo yes || echo no)"
[ -n "$window" ] || { cat "$out/wine.log"; finish; }

check "client size" "800x600" \
  "$(xwininfo -id "$window" | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w "x" h }')"

# Let a few frames pass, then look for the red and the blue shapes.
sleep 2
import -window "$window" "$shot"
count_pixels() {
  convert "$shot" -fx "$1" -format '%[fx:round(mean*w*h)]' info:
}
red=$(count_pixels 'r > 0.3 && r > 2*b && r > 2*g ? 1 : 0')
blue=$(count_pixels 'b > 0.3 && b > 2*r && b > 2*g ? 1 : 0')
check "red pixels drawn" "yes" "$([ "$red" -ge 200 ] && echo yes || echo "no ($red)")"
check "blue pixels drawn" "yes" "$([ "$blue" -ge 200 ] && echo yes || echo "no ($blue)")"

# Real key events (XTEST) go to the focused window; only the release ends it.
hold_escape "$window"
sleep 1
check "running while Escape is held" "yes" "$(kill -0 "$pid" 2>/dev/null && echo yes || echo no)"
release_escape
if wait_for_exit "$pid" 10; then
  rc=$exit_code
else
  rc="still running 10 s after the release"
fi
pid=
check "exit code after Escape release" "27" "$rc"
echo "wine-smoke: $exe ran for $((SECONDS - started)) s"
finish
