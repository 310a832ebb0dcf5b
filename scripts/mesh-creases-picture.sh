#!/usr/bin/env bash
# The picture of creased normals in docs/library.md: a welded cube, capped
# cone and sphere written by the mesh command (the default creased normals)
# and drawn by f3d on a virtual display, side by side: the cube's faces
# flat, the cone smooth round its side with a sharp rim, the sphere smooth.
#   scripts/mesh-creases-picture.sh [OUTPUT.png]   (default docs/mesh-creases.png)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/scripts/preset.sh"
out=$(realpath -m "${1:-$root/docs/mesh-creases.png}")
"$root/scripts/deps.sh" program display f3d
preset_build default shapesdemo-mesh
tool=$(preset_dir default)/tools/shapesdemo-mesh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
"$tool" cube --weld -o cube.ply >/dev/null
"$tool" cylinder --top-radius 0 --slices 24 --caps --weld -o cone.ply >/dev/null
"$tool" sphere --stacks 24 --slices 24 --weld -o sphere.ply >/dev/null
for shape in cube cone sphere; do
  xvfb-run -a -s "-screen 0 1024x768x24" f3d --output="$shape.png" --resolution=360,360 \
    --color=0.85,0.45,0.2 --camera-azimuth-angle=30 --camera-elevation-angle=25 \
    --camera-view-angle=38 --quiet "$shape.ply"
done
convert cube.png cone.png sphere.png +append "$out"
echo "wrote $out"
