#!/usr/bin/env bash
# A two-colour sphere's PLY colours, read by three outside readers: VTK's
# PLY reader (Debian's python3-vtk9) must find unsigned-char red, green and
# blue of exactly red (255, 0, 0) and blue (0, 0, 255), both present, and
# three.js's PLYLoader (in Node) and assimp (`assimp dump`) must read the same
# colour at every vertex. PLYLoader also reads the --colours float file to the
# same colours, and every reading must agree with the records' own colours,
# taken from the float file by meshio, which must read the byte file's
# colours as the same 0-255 bytes. Then three.js holds the same linear
# colours from a two-colour cube's PLY file (bytes, which PLYLoader turns
# from sRGB to linear) and its GLB file (COLOR_0, linear as written): the
# 0.5 grey of the display as 0.214 in both. Last, three.js's OBJLoader with
# MTLLoader: a red cube's OBJ with --mtl loads red (white without), a grey
# one's material is the GLB's linear grey, and a two-colour cube's OBJ holds
# red and blue vertex colours.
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
  check "$name.ply: colours as bytes" "property uint8 red" \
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
  "$python" - "$name.ply" >"$name.meshio" <<'PY'
import sys, meshio
d = meshio.read(sys.argv[1]).point_data
for r, g, b in zip(d["red"], d["green"], d["blue"]):
    print(int(r), int(g), int(b))
PY
  check "$name.ply: meshio agrees with VTK" "" "$(cmp "$name.meshio" "$name.vtk" 2>&1 || true)"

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

"$tool" cubeK --divisions 1 --color-a 0.5,0.5,0.5 --color-b 0.2,0.6,1 -o grey.ply >/dev/null
"$tool" cubeK --divisions 1 --color-a 0.5,0.5,0.5 --color-b 0.2,0.6,1 -o grey.glb >/dev/null
node "$js/readers.mjs" linear grey.ply grey.glb >grey.json
found=$("$python" - grey.json <<'PY'
import json, sys
ply, glb = (json.loads(line)["colours"] for line in open(sys.argv[1]))
# A byte holds the display value to half a step of 1/255: some 0.0015 when linear.
same = len(ply) == len(glb) == 2 and all(abs(a - b) <= 0.002 for p, g in zip(ply, glb)
                                         for a, b in zip(p, g))
grey = [c for c in glb if abs(c[0] - c[1]) < 1e-9]
print("same" if same else f"PLY {ply}, GLB {glb}",
      f"{grey[0][0]:.3f}" if grey else "no grey")
PY
)
check "two-colour cube: three.js's linear colours from PLY and GLB, and 0.5 grey as" "same 0.214" "$found"

"$tool" cube --color 1,0,0 --mtl -o red.obj >/dev/null
"$tool" cube --color 1,0,0 -o plain.obj >/dev/null
"$tool" cube --color 0.5,0.5,0.5 --mtl -o grey.obj >/dev/null
"$tool" cube --color 0.5,0.5,0.5 -o grey-one.glb >/dev/null
"$tool" cubeK --divisions 1 --mtl -o two.obj >/dev/null
node "$js/readers.mjs" obj red.obj plain.obj grey.obj two.obj >obj.json
node "$js/readers.mjs" attributes grey-one.glb >grey-one.json
"$python" - obj.json grey-one.json >obj.txt <<'PY'
import json, sys
r = {j["file"]: j["meshes"] for j in map(json.loads, open(sys.argv[1]))}
glb = json.load(open(sys.argv[2]))["material"]["colour"][:3]
show = lambda c: ",".join(f"{x:.3f}" for x in c)  # noqa: E731
print("red.obj", show(r["red.obj"][0]["material"]))
print("plain.obj", show(r["plain.obj"][0]["material"]))
print("grey.obj", "the GLB's" if all(abs(a - b) < 1e-6 for a, b in zip(r["grey.obj"][0]["material"], glb))
      else f'{r["grey.obj"][0]["material"]} against {glb}')
print("two.obj", ";".join(show(c) for c in r["two.obj"][0]["vertexColours"]))
PY
check "OBJLoader, a red cube with --mtl: material colour" "red.obj 1.000,0.000,0.000" "$(sed -n 1p obj.txt)"
check "OBJLoader, a red cube without: white" "plain.obj 1.000,1.000,1.000" "$(sed -n 2p obj.txt)"
check "OBJLoader, a grey cube with --mtl: GLTFLoader's linear grey" "grey.obj the GLB's" "$(sed -n 3p obj.txt)"
check "OBJLoader, a two-colour cube: vertex colours" "two.obj 0.000,0.000,1.000;1.000,0.000,0.000" "$(sed -n 4p obj.txt)"
check_summary mesh_colours
