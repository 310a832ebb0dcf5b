#!/usr/bin/env bash
# The files a user prints, read by PrusaSlicer (`prusa-slicer --info`): the
# 3MF files (always welded) and the welded STL files of a cube, a sphere and
# a capped cone are manifold solids of the shape's size and volume; the
# unwelded sphere's STL has no degenerate facet and is manifold; with --up z
# the cone stands on z = 0 with its height as size_z; --units cm and in make
# a 10-unit cube 100 and 254 mm wide. OpenSCAD (through Debian's lib3mf)
# imports the cone's 3MF with all its triangles.
#   mesh_printing.sh PATH-TO-shapesdemo-mesh
# PrusaSlicer is large (some 400 MB installed), so the test group leaves it
# out: scripts/printing-test.sh installs it and runs this script, with
# SHAPESDEMO_PRINTING_REQUIRED=1 making its absence a failure there; else
# its absence skips.
set -euo pipefail
tool=$(realpath "$1")
here=$(dirname "$0")
. "$here/../support/check.sh"
if ! command -v prusa-slicer >/dev/null 2>&1; then
  if [ -n "${SHAPESDEMO_PRINTING_REQUIRED:-}" ]; then
    echo "FAIL PrusaSlicer (prusa-slicer, scripts/deps.sh printing) is missing"
    exit 1
  fi
  echo "SKIP PrusaSlicer (prusa-slicer) is missing: scripts/printing-test.sh installs it and runs this test"
  exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

# The fields of one file's block of `prusa-slicer --info`, as "name=value;...".
info() {
  prusa-slicer --info "$1" 2>/dev/null |
    awk -F' = ' '/^\[/ {next} NF == 2 {gsub(/ /, "", $1); printf "%s=%s;", $1, $2}'
}
field() { tr ';' '\n' <<<"$1" | sed -n "s/^$2=//p"; }

# name | shape | size x,y,z (mm) | the polyhedron's volume, to 0.1 %: the
# sphere's 24 x 24 quads between rings and the cone's 24-gon base, of area
# 12 r^2 sin 15 degrees, times a third of its height
cases=(
  "cube|cube --width 10 --height 5 --depth 10|10,5,10|500"
  "sphere|sphere --radius 4 --stacks 24 --slices 24|8,8,8|263.897"
  "cone|cylinder --height 10 --base-radius 5 --top-radius 0 --slices 24 --stacks 3 --caps|10,10,10|258.819"
)
for c in "${cases[@]}"; do
  IFS='|' read -r name shape size volume <<<"$c"
  for how in "3mf|" "stl|--weld"; do
    ext=${how%|*} extra=${how#*|}
    file=$name.$ext
    # shellcheck disable=SC2086  # the parameters are words
    "$tool" $shape $extra -o "$file" >/dev/null
    i=$(info "$file")
    check "PrusaSlicer, $file${extra:+ $extra}: manifold, no degenerate facet" "yes 0" \
      "$(field "$i" manifold) $(field "$i" degenerate_facets | grep . || echo 0)"
    found=$(printf '%.5g,%.5g,%.5g' "$(field "$i" size_x)" "$(field "$i" size_y)" "$(field "$i" size_z)")
    want=$(IFS=,; read -r x y z <<<"$size"; printf '%.5g,%.5g,%.5g' "$x" "$y" "$z")
    check "PrusaSlicer, $file${extra:+ $extra}: size" "$want" "$found"
    check "PrusaSlicer, $file${extra:+ $extra}: volume within 0.1 % of $volume" "yes" \
      "$(awk -v v="$(field "$i" volume)" -v w="$volume" 'BEGIN {d = v - w; if (d < 0) d = -d; print (d <= w / 1000 ? "yes" : v)}')"
  done
done

"$tool" sphere --radius 4 --stacks 24 --slices 24 -o open.stl >/dev/null
i=$(info open.stl)
check "PrusaSlicer, the unwelded sphere's STL: manifold, no degenerate facet" "yes 0" \
  "$(field "$i" manifold) $(field "$i" degenerate_facets | grep . || echo 0)"

"$tool" cylinder --height 10 --base-radius 5 --top-radius 0 --slices 24 --stacks 3 --caps --up z -o up.3mf >/dev/null
i=$(info up.3mf)
check "PrusaSlicer, the cone with --up z: min_z, size_z" "0 10" \
  "$(printf '%g %g' "$(field "$i" min_z)" "$(field "$i" size_z)")"

for u in "cm|100" "in|254" "m|10000" "mm|10"; do
  "$tool" cube --width 10 --units "${u%|*}" -o "unit.3mf" >/dev/null
  check "PrusaSlicer, a 10-unit cube with --units ${u%|*}: size_x" "${u#*|}" \
    "$(printf '%g' "$(field "$(info unit.3mf)" size_x)")"
done

if command -v openscad >/dev/null 2>&1; then
  echo 'import("up.3mf");' >import.scad
  status=0
  openscad -o import.stl import.scad >log 2>&1 || status=$?
  check "OpenSCAD imports the cone's 3MF: exit status, facets" "0 $(field "$(info up.3mf)" number_of_facets)" \
    "$status $(sed -n 's/^ *Facets: *//p' log)"
fi
check_summary mesh_printing
