#!/usr/bin/env bash
# glTF files of every generator, .gltf and .glb, welded and not, read by
# outside readers in Node: Khronos's glTF validator must report no error and
# no warning, and three.js's GLTFLoader must load one mesh of the expected
# triangles (degenerate ones dropped in every file, welded or not), with
# NORMAL, and COLOR_0 for the two-colour shapes only. For shapes with no
# degenerate triangle, what GLTFLoader loads is the records, as meshio reads
# them from the float PLY file: the positions bit for bit, the normals, the
# texture coordinates with v turned (1 - t) and the colours made linear (the
# sRGB transfer function undone); the material is the shape's: the diffuse
# colour, linear, as base colour (white for the two-colour
# shapes, whose colours are COLOR_0), metalness 0, roughness
# (2 / (shininess + 2))^(1/4).
#   mesh_gltf.sh PATH-TO-shapesdemo-mesh NPM-DIR
set -euo pipefail
tool=$(realpath "$1")
js=$(realpath "$2")
here=$(dirname "$0")
. "$here/../support/check.sh"
. "$here/readers_need.sh"
need "meshio for Debian's Python (python3-meshio, scripts/deps.sh test)" /usr/bin/python3 -c "import meshio"
need_node_modules "$js"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

# shape and parameters | triangles: the shape's, less the ones with no area
# (a pole's, a tip's, a full disk's centre)
cases=(
  "cube --divisions 1|12"
  "cube --divisions 3|108"
  "sphere --stacks 12 --slices 12|264"
  "sphere --stacks 2 --slices 4|8"
  "cylinder --top-radius 5 --slices 10 --stacks 10|200"
  "cylinder --top-radius 0 --slices 10 --stacks 10|190"
  "cylinder --top-radius 0 --slices 10 --stacks 3|50"
  "cylinder --top-radius 5 --slices 10 --stacks 10 --caps|220"
  "cylinder --base-radius 0 --top-radius 2 --slices 10 --stacks 2 --caps|40"
  "disk --inner-radius 0 --slices 10 --rings 10|190"
  "disk --inner-radius 1 --slices 10 --rings 10|200"
  "cubeK --divisions 1 --seed 4|12"
  "sphereK --stacks 12 --slices 12 --seed 1|264"
  "cylinderK --top-radius 0 --slices 10 --stacks 3 --caps --seed 2|60"
)
: >expected
n=0
for c in "${cases[@]}"; do
  args=${c%|*} triangles=${c#*|}
  colours=false
  [[ ${args%% *} == *K ]] && colours=true
  for weld in "" --weld; do
    for ext in gltf glb; do
      n=$((n + 1))
      file=$n.$ext
      # shellcheck disable=SC2086  # the parameters are words
      "$tool" $args $weld -o "$file" >/dev/null
      echo "$file|$args $weld|$triangles|$colours" >>expected
    done
  done
done

mapfile -t files < <(cut -d'|' -f1 expected)
node "$js/readers.mjs" gltf "${files[@]}" >read.json
while IFS='|' read -r file what triangles colours; do
  found=$(/usr/bin/python3 - "$file" read.json <<'PY'
import json, sys
for line in open(sys.argv[2]):
    r = json.loads(line)
    if r["file"] == sys.argv[1]:
        print(f'{r["errors"]} errors, {r["warnings"]} warnings|{r["meshes"]} mesh, {r["triangles"]} triangles, '
              f'normals {str(r["normals"]).lower()}, colours {str(r["colours"]).lower()}|'
              + "; ".join(r["messages"]))
PY
)
  IFS='|' read -r validated loaded messages <<<"$found"
  ext=${file#*.}
  check "validator, $what .$ext" "0 errors, 0 warnings" "$validated${messages:+ ($messages)}"
  check "GLTFLoader, $what .$ext" "1 mesh, $triangles triangles, normals true, colours $colours" "$loaded"
done <expected

# shape and parameters | the material's colour (r,g,b,a) | shininess
attribute_cases=(
  "cube --divisions 2 --color 0.2,0.4,0.6,0.8|0.2,0.4,0.6,0.8|40"
  "cubeK --divisions 2 --seed 3 --shininess 10|1,1,1,1|10"
  "cylinder --top-radius 3 --slices 6 --stacks 2 --shininess 0|1,0,0,1|0"
  "disk --inner-radius 1 --slices 6 --rings 2 --color 0,1,0.5 --shininess 128|0,1,0.5,1|128"
)
for c in "${attribute_cases[@]}"; do
  IFS='|' read -r args colour shininess <<<"$c"
  # shellcheck disable=SC2086  # the parameters are words
  "$tool" $args --colours float --format ply -o records.ply >/dev/null
  for ext in gltf glb; do
    # shellcheck disable=SC2086
    "$tool" $args -o "attributes.$ext" >/dev/null
    node "$js/readers.mjs" attributes "attributes.$ext" >attributes.json
    /usr/bin/python3 - records.ply attributes.json "$colour" "$shininess" >attributes.txt <<'PY'
import json, sys
import meshio, numpy
m = meshio.read(sys.argv[1])
d = m.point_data
g = json.load(open(sys.argv[2]))
f32 = lambda a: numpy.asarray(a, dtype=numpy.float64).astype(numpy.float32)  # noqa: E731
# The shape's colours are display values, glTF's linear: sRGB's transfer undone.
linear = lambda c: c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4  # noqa: E731
def close(a, b, tolerance):
    a, b = numpy.asarray(a, dtype=numpy.float64), numpy.asarray(b, dtype=numpy.float64)
    return a.shape == b.shape and bool(numpy.all(numpy.abs(a - b) <= tolerance))
print("positions", "same bits" if f32(g["position"]).shape == m.points.shape
      and numpy.array_equal(f32(g["position"]).view(numpy.uint32), m.points.astype(numpy.float32).view(numpy.uint32))
      else "differ")
normals = numpy.stack([d["nx"], d["ny"], d["nz"]], axis=1)
print("normals", "the records'" if close(g["normal"], normals, 1e-6) else "differ")
st = numpy.stack([d["s"], 1 - d["t"].astype(numpy.float64)], axis=1)
print("texture coordinates", "s, 1 - t" if g["uv"] is not None and close(g["uv"], st, 1e-6) else "differ")
if "red" in d:
    rgba = numpy.stack([d[c] for c in ("red", "green", "blue", "alpha")], axis=1)
    rgba = numpy.concatenate([numpy.vectorize(linear)(numpy.clip(rgba[:, :3].astype(numpy.float64), 0, 1)),
                              rgba[:, 3:]], axis=1)
    print("colours", "the records'" if g["colour"] is not None and close(g["colour"], rgba, 1e-6) else "differ")
else:
    print("colours", "none" if g["colour"] is None else "present")
mat = g["material"]
want = [float(c) for c in sys.argv[3].split(",")]
want = [linear(c) for c in want[:3]] + want[3:]
print("material colour", "the shape's" if close(mat["colour"], want, 1e-6) else f"{mat['colour']}")
rough = (2 / (float(sys.argv[4]) + 2)) ** 0.25
print("metalness, roughness", "0, (2 / (shininess + 2))^(1/4)"
      if mat["metalness"] == 0 and abs(mat["roughness"] - rough) <= 1e-6
      else f"{mat['metalness']}, {mat['roughness']} (roughness {rough:.6f} expected)")
PY
    two=no
    [[ ${args%% *} == *K ]] && two=yes
    while read -r what; do
      case $what in
        positions) want="same bits" ;;
        normals) want="the records'" ;;
        "texture coordinates") want="s, 1 - t" ;;
        colours) want=$([ $two = yes ] && echo "the records'" || echo none) ;;
        "material colour") want="the shape's" ;;
        "metalness, roughness") want="0, (2 / (shininess + 2))^(1/4)" ;;
      esac
      found=$(grep "^$what " attributes.txt | cut -c$((${#what} + 2))-)
      check "GLTFLoader, ${args%% --*} .$ext: $what" "$want" "$found"
    done <<<"positions
normals
texture coordinates
colours
material colour
metalness, roughness"
  done
done
check_summary mesh_gltf
