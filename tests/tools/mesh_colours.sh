#!/usr/bin/env bash
# A two-colour sphere's PLY colours, read by three outside readers: VTK's
# PLY reader (Debian's python3-vtk9) must find unsigned-char red, green and
# blue of exactly red (255, 0, 0) and blue (0, 0, 255), both present, and
# three.js's PLYLoader (in Node) and assimp (`assimp dump`) must read the same
# colour at every vertex. PLYLoader also reads the --colours float file to the
# same colours, and every reading must agree with the records' own colours,
# taken from the float file by meshio.
#   mesh_colours.sh PATH-TO-shapesdemo-mesh NPM-DIR
set -euo pipefail
tool=$(realpath "$1")
js=$(realpath "$2")
here=$(dirname "$0")
. "$here/../support/check.sh"
. "$here/readers_need.sh"
python=/usr/bin/python3
need "VTK for Debian's Python (python3-vtk9, scripts/deps.sh test)" "$python" -c "import vtk"
need "assimp (assimp-utils, scripts/deps.sh test)" command -v assimp
need_node_modules "$js"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

for weld in "" --weld; do
  name=sphereK${weld:+-welded}
  # shellcheck disable=SC2086  # the option is a word or none
  "$tool" sphereK --radius 4 --stacks 12 --slices 12 --seed 3 $weld -o "$name.ply" >/dev/null
  # shellcheck disable=SC2086
  "$tool" sphereK --radius 4 --stacks 12 --slices 12 --seed 3 $weld --colours float -o "$name-float.ply" >/dev/null
  check "$name.ply: colours as uchar" "property uchar red" \
    "$(grep -a -m1 'property .* red' "$name.ply")"

  "$python" - "$name.ply" >"$name.vtk" <<'PY'
import sys, vtk
from vtk.util.numpy_support import vtk_to_numpy
reader = vtk.vtkPLYReader()
reader.SetFileName(sys.argv[1])
reader.Update()
colours = reader.GetOutput().GetPointData().GetScalars()
open(sys.argv[1] + ".type", "w").write(colours.GetDataTypeAsString())
for c in vtk_to_numpy(colours):
    print(*c[:3])
PY
  check "$name.ply: VTK's colour type" "unsigned char" "$(cat "$name.ply.type")"
  check "$name.ply: VTK's distinct colours: blue and red" "0 0 255;255 0 0" \
    "$(sort -u "$name.vtk" | paste -sd';')"
  check "$name.ply: a colour for each of VTK's points" "$(grep -a -m1 '^element vertex' "$name.ply" | cut -d' ' -f3)" \
    "$(wc -l <"$name.vtk")"

  # The records' colours, from the float file, by meshio.
  "$python" - "$name-float.ply" >"$name.records" <<'PY'
import sys, meshio
m = meshio.read(sys.argv[1])
d = m.point_data
for r, g, b in zip(d["red"], d["green"], d["blue"]):
    print(*(round(float(c) * 255) for c in (r, g, b)))
PY
  check "$name: VTK agrees with the records" "" "$(cmp "$name.vtk" "$name.records" 2>&1 || true)"

  node "$js/readers.mjs" ply "$name.ply" "$name-float.ply" >"$name.three"
  for f in 1 2; do
    sed -n "${f}p" "$name.three" | "$python" -c '
import json, sys
for c in json.load(sys.stdin)["colours"]:
    print(*c)' >"$name.three$f"
  done
  check "$name.ply: three.js's PLYLoader agrees with VTK" "" "$(cmp "$name.three1" "$name.vtk" 2>&1 || true)"
  check "$name-float.ply: PLYLoader agrees with VTK" "" "$(cmp "$name.three2" "$name.vtk" 2>&1 || true)"

  assimp dump "$name.ply" "$name.assxml" >/dev/null 2>&1
  awk '/<Colors /{on=1; next} /<\/Colors>/{on=0} on {print int($1 * 255 + 0.5), int($2 * 255 + 0.5), int($3 * 255 + 0.5)}' \
    "$name.assxml" >"$name.assimp"
  check "$name.ply: assimp agrees with VTK" "" "$(cmp "$name.assimp" "$name.vtk" 2>&1 || true)"
done
check_summary mesh_colours
