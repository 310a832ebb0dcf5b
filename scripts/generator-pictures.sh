#!/usr/bin/env bash
# Makes docs/generators.png: one picture of each of the geometry library's
# generators, written as a PLY file by the mesh command with the parameters
# in its caption and drawn with VTK (scripts/generator-pictures.py) on a
# virtual display, with the x, y and z axes through the origin and the
# triangle edges, so that stacks, slices, rings and divisions can be counted;
# then the cylinder capped, and a sphere unwelded beside the same sphere
# welded, without edges, to show the shading each gives. Every shape is in
# its own coordinates: the boxes and spheres centred on the origin, the
# cylinders standing on y = 0, the disk in the x-z plane.
#   scripts/generator-pictures.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/scripts/preset.sh"
"$root/scripts/deps.sh" test
SHAPESDEMO_QUIET_CONFIGURE=1 preset_build default shapesdemo-mesh >/dev/null
mesh=$(preset_dir default)/tools/shapesdemo-mesh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# name | style (generator-pictures.py) | mesh command arguments | caption lines, split at "/"
pictures=(
  "cube|edges|cube --width 10 --height 5 --depth 10 --divisions 2|cube: width 10 (x), height 5 (y),/depth 10 (z), divisions 2, centred on 0"
  "sphere|edges|sphere --radius 4 --stacks 6 --slices 8|sphere: radius 4, 6 stacks from the/+y pole to the -y pole, 8 slices around y"
  "cylinder|edges|cylinder --height 10 --base-radius 5 --top-radius 2 --slices 10 --stacks 3|cylinder: standing on y = 0, height 10,/base radius 5, top radius 2, 10 slices,/3 stacks; open at both ends"
  "cylinder-caps|edges,below|cylinder --height 10 --base-radius 5 --top-radius 2 --slices 10 --stacks 3 --caps|the same cylinder with --caps, from/below: a disk at each end"
  "disk|edges|disk --inner-radius 2 --outer-radius 5 --slices 12 --rings 3|disk: in the x-z plane, facing +y,/inner radius 2, outer radius 5,/12 slices, 3 rings"
  "cubeK|edges|cubeK --divisions 2 --seed 1|cubeK: the cube, each vertex red or/blue at random (--seed 1), divisions 2"
  "sphereK|edges|sphereK --stacks 6 --slices 8 --seed 1|sphereK: the sphere, each vertex/red or blue at random (--seed 1)"
  "cylinderK|edges|cylinderK --top-radius 2 --slices 10 --stacks 3 --seed 1|cylinderK: the cylinder, each vertex/red or blue at random (--seed 1)"
  "sphere-unwelded|flat|sphere --stacks 12 --slices 12|sphere, 12 stacks, 12 slices, not welded:/each triangle its own normal (flat)"
  "sphere-welded|flat|sphere --stacks 12 --slices 12 --weld|the same sphere with --weld: one vertex/a position, smooth normals"
)
panels=()
for entry in "${pictures[@]}"; do
  IFS='|' read -r name style args caption <<<"$entry"
  # shellcheck disable=SC2086  # the arguments are words
  "$mesh" $args -o "$work/$name.ply" >/dev/null
  IFS='/' read -r -a lines <<<"$caption"
  "$root/tests/support/with-xvfb" -- /usr/bin/python3 "$root/scripts/generator-pictures.py" \
    "$work/$name.ply" "$work/$name.png" "$style" "${lines[@]}"
  panels+=("$work/$name.png")
done
/usr/bin/montage "${panels[@]}" -tile 5x -geometry +2+2 -background '#d0d0d0' "$root/docs/generators.png"
echo "wrote $root/docs/generators.png (${#panels[@]} pictures)"
