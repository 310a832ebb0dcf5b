#!/usr/bin/env bash
# Every file shapesdemo-mesh writes, read by real readers: assimp (`assimp
# info -r`, no post-processing) and meshio must report one vertex per record
# and one triangle per three records, and admesh must read every STL file's
# facets. meshio joins equal STL corners, so there it must find the number
# of distinct corner positions (by value); its PLY points of the two-colour shapes must
# carry red, green, blue and alpha.
#   mesh_real_readers.sh PATH-TO-shapesdemo-mesh
set -euo pipefail
tool=$(realpath "$1")
. "$(dirname "$0")/../support/check.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
# Debian's own Python, with Debian's meshio.
python=/usr/bin/python3

shapes=(
  "cube --width 10 --height 5 --depth 10 --divisions 2"
  "sphere --radius 4 --stacks 12 --slices 12"
  "cylinder --height 10 --base-radius 5 --top-radius 0 --slices 10 --stacks 3"
  "disk --inner-radius 1 --outer-radius 5 --slices 10 --rings 4"
  "cubeK --divisions 3 --seed 7"
  "sphereK --radius 4 --stacks 12 --slices 12 --seed 1"
  "cylinderK --height 10 --base-radius 5 --top-radius 5 --slices 10 --stacks 10"
)
formats=("obj obj" "ply ply-binary" "ply ply-ascii" "stl stl")

: >files
for s in "${shapes[@]}"; do
  name=${s%% *}
  for f in "${formats[@]}"; do
    ext=${f% *} format=${f#* }
    file=$name-$format.$ext
    # shellcheck disable=SC2086  # the parameters are words
    line=$("$tool" $s --format "$format" -o "$file")
    records=$(sed -E 's/^[^:]*: ([0-9]+) records.*/\1/' <<<"$line")
    echo "$file $records $((records / 3))" >>files
  done
done

while read -r file records triangles; do
  counts=$(assimp info "$file" -r 2>&1 | awk '/^Vertices:/ {v=$2} /^Faces:/ {f=$2} END {print v, f}')
  check "assimp $file: vertices, faces" "$records $triangles" "$counts"
  if [[ $file == *.stl ]]; then
    facets=$(admesh "$file" 2>&1 | awk '/^Number of facets/ {print $5}')
    check "admesh $file: facets" "$triangles" "$facets"
  fi
done <files

# One Python for every file: meshio's counts against the expected ones.
"$python" - files <<'PY' >meshio.txt
import struct, sys, meshio
for line in open(sys.argv[1]):
    name, records, triangles = line.split()
    m = meshio.read(name)
    tri = sum(len(c.data) for c in m.cells if c.type == "triangle")
    other = [c.type for c in m.cells if c.type != "triangle"]
    points = int(records)
    if name.endswith(".stl"):
        data = open(name, "rb").read()
        n = struct.unpack_from("<I", data, 80)[0]
        # by value: -0 and 0 are one position
        corners = {struct.unpack_from("<3f", data, 84 + 50 * t + 12 + 12 * c)
                   for t in range(n) for c in range(3)}
        points = len(corners)
    colours = all(k in m.point_data for k in ("red", "green", "blue", "alpha"))
    want_colours = "K-ply" in name
    print(name, len(m.points) == points and tri == int(triangles) and not other
          and colours == want_colours,
          f"{len(m.points)} points (want {points}), {tri} triangles, other cells {other}, colours {colours}")
PY
while read -r file ok rest; do
  check "meshio $file" "True" "$ok$( [ "$ok" = True ] || echo " $rest")"
done <meshio.txt
check "meshio read every file" "$(wc -l <files)" "$(wc -l <meshio.txt)"

check_summary mesh_real_readers
