#!/usr/bin/env bash
# A picture that proves a file: shapesdemo-mesh writes a two-colour sphere as
# binary PLY, mesh_view draws the file's triangles (read back by the tests'
# reader) on the current X display, and the window is saved as a PNG. The
# picture must show the sphere in the file's own colours: red and blue
# vertices over the centre, the background in the corners.
#   mesh_picture.sh PATH-TO-shapesdemo-mesh PATH-TO-mesh_view OUTPUT.png
set -euo pipefail
tool=$(realpath "$1")
viewer=$(realpath "$2")
shot=$3
. "$(dirname "$0")/../support/check.sh"
work=$(mktemp -d)
pid=
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; rm -rf "$work"' EXIT

"$tool" sphereK --radius 5 --stacks 16 --slices 24 --seed 3 -o "$work/sphereK.ply" >/dev/null
"$viewer" "$work/sphereK.ply" >"$work/id" &
pid=$!
for _ in $(seq 200); do
  [ -s "$work/id" ] && break
  kill -0 "$pid" 2>/dev/null || { echo "mesh_picture: mesh_view ended" >&2; exit 1; }
  sleep 0.05
done
window=$(head -n 1 "$work/id")
[ -n "$window" ] || { echo "mesh_picture: mesh_view showed no window" >&2; exit 1; }
/usr/bin/import -window "$window" "$shot"
kill "$pid"
wait "$pid" 2>/dev/null || true
pid=

# count EXPRESSION: how many pixels the -fx expression holds for.
count() { convert "$shot" -fx "$1" -format '%[fx:round(mean*w*h)]' info:; }
check "picture size" "480x480" "$(identify -format '%wx%h' "$shot")"
check "corners are background" "0" \
  "$(convert "$shot" -crop 40x40+0+0 +repage -fx 'r>0.2||g>0.2||b>0.2' -format '%[fx:round(mean*w*h)]' info:)"
red=$(count 'r>0.35 && r>b+0.2 && g<0.3')
blue=$(count 'b>0.35 && b>r+0.2 && g<0.3')
check "red vertices shown (over 3000 pixels)" "yes" "$([ "$red" -gt 3000 ] && echo yes || echo "no: $red")"
check "blue vertices shown (over 3000 pixels)" "yes" "$([ "$blue" -gt 3000 ] && echo yes || echo "no: $blue")"
check "the sphere covers the centre" "0" \
  "$(convert "$shot" -crop 40x40+220+220 +repage -fx 'r<0.15&&g<0.15&&b<0.15' -format '%[fx:round(mean*w*h)]' info:)"
check_summary mesh_picture
