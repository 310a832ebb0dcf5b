#!/usr/bin/env bash
# Makes the README's pictures from the real program on a virtual display,
# each from a given frame of the frame capture build (frame N shows the view
# turned by N degrees, so the same frame is the same picture on every run):
# one picture per family, the calendar clock frozen at a second that picks
# it, at a frame that shows the filled shapes on the left and the lines on
# the right; the main picture, another frame of the spheres; and an
# animation of all three families turning, one frame in two.
# Writes docs/family-*.png, docs/shapesdemo.png and docs/shapesdemo.gif.
#   scripts/screenshots.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/scripts/preset.sh"
docs=$root/docs

"$root/scripts/deps.sh" test
SHAPESDEMO_QUIET_CONFIGURE=1 preset_build default shapesdemo_frames >/dev/null
program=$(preset_dir default)/tests/support/shapesdemo_frames

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
capture() {  # capture FAMILY FRAMES DIR
  "$root/tests/support/with-xvfb" -- "$root/scripts/capture-frames.sh" "$program" "$@"
}

# family name, picture frame. The cones' frame is one where the rocking
# brings the filled red cone's tip inside the window.
pictures=("boxes 11" "spheres 26" "cylinders 685")
pids=()
for family in 0 1 2; do
  read -r name frame <<<"${pictures[$family]}"
  capture "$family" "$frame,1-120:2" "$work/$family" &
  pids+=($!)
done
for pid in "${pids[@]}"; do wait "$pid"; done
for family in 0 1 2; do
  read -r name frame <<<"${pictures[$family]}"
  cp "$work/$family/frame-$(printf %05d "$frame").png" "$docs/family-$name.png"
  echo "wrote $docs/family-$name.png (frame $frame)"
done
capture 1 6 "$work/main"
cp "$work/main/frame-00006.png" "$docs/shapesdemo.png"
echo "wrote $docs/shapesdemo.png (spheres, frame 6)"

frames=()
for family in 0 1 2; do
  for n in $(seq 1 2 120); do frames+=("$work/$family/frame-$(printf %05d "$n").png"); done
done
/usr/bin/convert -delay 6 -loop 0 "${frames[@]}" -resize 40% -fuzz 2% -layers Optimize \
  -colors 96 "$docs/shapesdemo.gif"
echo "wrote $docs/shapesdemo.gif (${#frames[@]} frames, 2 degrees apart)"
