#!/usr/bin/env bash
# glTF files of every generator, .gltf and .glb, welded and not, read by
# outside readers in Node: Khronos's glTF validator must report no error and
# no warning, and three.js's GLTFLoader must load one mesh of the expected
# triangles (degenerate ones dropped in every file, welded or not), with
# NORMAL, and COLOR_0 for the two-colour shapes only.
#   mesh_gltf.sh PATH-TO-shapesdemo-mesh NPM-DIR
set -euo pipefail
tool=$(realpath "$1")
js=$(realpath "$2")
here=$(dirname "$0")
. "$here/../windows/check.sh"
. "$here/readers_need.sh"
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
check_summary mesh_gltf
