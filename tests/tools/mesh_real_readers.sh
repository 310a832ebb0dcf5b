#!/usr/bin/env bash
# Every file shapesdemo-mesh writes, read by real readers: assimp (`assimp
# info -r`, no post-processing) and meshio must report one vertex per
# record and the triangles the command reports (an STL file leaves out the
# zero-area ones), and admesh must read every STL file's facets. meshio joins
# equal STL corners, so there it must find the number of distinct corner
# positions (by value); its PLY points of the two-colour shapes must carry
# red, green, blue and alpha as bytes 0-255 (255 among them), and its OBJ
# points their red, green and blue (0-1) after x, y, z. meshio also reads
# every welded OBJ and PLY file: the welded vertices the command reports,
# and the triangles.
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
    triangles=$(sed -E 's/^[^:]*: [0-9]+ records, ([0-9]+) triangles.*/\1/' <<<"$line")
    echo "$file $((3 * triangles)) $triangles" >>files
    [ "$format" = stl ] && continue
    # shellcheck disable=SC2086
    line=$("$tool" $s --format "$format" --weld -o "welded-$file")
    triangles=$(sed -E 's/^[^:]*: [0-9]+ records, ([0-9]+) triangles.*/\1/' <<<"$line")
    vertices=$(sed -E 's/.*welded: ([0-9]+) vertices.*/\1/' <<<"$line")
    echo "welded-$file $vertices $triangles" >>welded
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
    d = m.point_data
    colours = all(k in d for k in ("red", "green", "blue", "alpha"))
    if colours:
        c = [d[k] for k in ("red", "green", "blue", "alpha")]
        colours = (all(str(a.dtype) == "uint8" for a in c) and max(int(a.max()) for a in c) == 255
                   and min(int(a.min()) for a in c) >= 0)
    elif "K-obj" in name:
        colours = m.points.shape[1] == 6 and 0 <= m.points[:, 3:].min() and m.points[:, 3:].max() == 1
    want_colours = "K-ply" in name or "K-obj" in name
    print(name, len(m.points) == points and tri == int(triangles) and not other
          and colours == want_colours,
          f"{len(m.points)} points (want {points}), {tri} triangles, other cells {other}, "
          f"colours 0-255 (0-1 in OBJ) {colours}")
PY
while read -r file ok rest; do
  check "meshio $file" "True" "$ok$( [ "$ok" = True ] || echo " $rest")"
done <meshio.txt
check "meshio read every file" "$(wc -l <files)" "$(wc -l <meshio.txt)"

# The welded OBJ and PLY files, by meshio: the welded vertices as points
# (an OBJ's vn, one a vertex, as point data), the triangles, PLY colours as
# bytes.
"$python" - welded <<'PY' >welded.txt
import sys, meshio
for line in open(sys.argv[1]):
    name, vertices, triangles = line.split()
    try:
        m = meshio.read(name)
    except Exception as e:  # noqa: BLE001  the reader's failure is the finding
        print(name, False, f"{type(e).__name__}: {e}")
        continue
    tri = sum(len(c.data) for c in m.cells if c.type == "triangle")
    ok = len(m.points) == int(vertices) and tri == int(triangles)
    if "K-ply" in name:
        ok = ok and str(m.point_data["red"].dtype) == "uint8" and int(m.point_data["red"].max()) == 255
    print(name, ok, f"{len(m.points)} points (want {vertices}), {tri} triangles (want {triangles})")
PY
while read -r file ok rest; do
  check "meshio $file" "True" "$ok$( [ "$ok" = True ] || echo " $rest")"
done <welded.txt
check "meshio read every welded file" "$(wc -l <welded)" "$(wc -l <welded.txt)"

check_summary mesh_real_readers
