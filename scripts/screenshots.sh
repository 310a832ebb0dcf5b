#!/usr/bin/env bash
# Makes the README's pictures from the real program on a virtual display:
# one screenshot per family (the calendar time picks the family, so the clock
# is frozen at a second that picks each one) and a short animated GIF of the
# scene turning. Writes docs/family-*.png, docs/shapesdemo.png and
# docs/shapesdemo.gif.
#   scripts/screenshots.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${SHAPESDEMO_BUILD_DIR:-$root/build}
docs=$root/docs
mkdir -p "$docs"

"$root/scripts/deps.sh"
cmake -S "$root" -B "$build" >/dev/null
cmake --build "$build" -j"$(nproc)" --target shapesdemo >/dev/null
program=$build/app/shapesdemo

. "$root/tests/support/program-window.sh"
names=(boxes spheres cylinders)

for family in 0 1 2; do
  shot=$docs/family-${names[$family]}.png
  "$root/tests/support/with-xvfb" -- "$root/scripts/screenshot.sh" \
    "$root/scripts/frozen-time.sh" "$shot" 2 PROGRAM="$program" WHEN="$(family_time "$family")"
  echo "wrote $shot"
done
cp "$docs/family-spheres.png" "$docs/shapesdemo.png"

# The animation: a burst of screenshots of the running program.
frames=$(mktemp -d)
trap 'rm -rf "$frames"' EXIT
"$root/tests/support/with-xvfb" -- "$root/scripts/capture-frames.sh" \
  "$root/scripts/frozen-time.sh" "$frames" 40 PROGRAM="$program" WHEN="$(family_time 0)"
/usr/bin/convert -delay 8 -loop 0 "$frames"/frame-*.png -resize 50% -layers Optimize \
  "$docs/shapesdemo.gif"
echo "wrote $docs/shapesdemo.gif"
