#!/usr/bin/env bash
# OpenSCAD imports the STL of capped, welded cones (tip on top, tip at the
# base) and of a capped cylinder, and renders each to an STL of its own
# without saying the mesh is not closed. A cube far away is taken from the
# shape, so that the render goes through CGAL's polyhedra, which need a
# closed mesh (a plain import is passed through unchecked); the render's
# volume, read back by admesh, is the input's within float rounding.
#   mesh_openscad.sh PATH-TO-shapesdemo-mesh
set -euo pipefail
tool=$(realpath "$1")
here=$(dirname "$0")
. "$here/../support/check.sh"
. "$here/readers_need.sh"
need "OpenSCAD (openscad, scripts/deps.sh test)" command -v openscad
need "admesh (scripts/deps.sh test)" command -v admesh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

volume() { admesh "$1" 2>&1 | awk '/Volume/ {print $NF; exit}'; }
for shape in "cylinder --height 10 --base-radius 5 --top-radius 0 --slices 10 --stacks 4" \
             "cylinder --height 6 --base-radius 0 --top-radius 2 --slices 16 --stacks 1" \
             "cylinder --height 3 --base-radius 2 --top-radius 2 --slices 12 --stacks 2"; do
  # shellcheck disable=SC2086  # the parameters are words
  "$tool" $shape --caps --weld -o in.stl >/dev/null
  echo 'difference() { import("in.stl"); translate([100, 100, 100]) cube(1); }' >in.scad
  status=0
  openscad -o out.stl in.scad >log 2>&1 || status=$?
  what="OpenSCAD, ${shape#cylinder }"
  check "$what: exit status" "0" "$status"
  check "$what: says nothing of a mesh not closed" "" "$(grep -i 'not closed' log || true)"
  rendered="no: $(cat log)"
  if [ -s out.stl ] && grep -q 'Simple: *yes' log; then rendered=yes; fi
  check "$what: rendered a volume" "yes" "$rendered"
  want=$(volume in.stl) got=$(volume out.stl)
  check "$what: its volume is the input's ($want, within 1e-5)" "yes" \
    "$(awk -v a="$want" -v b="$got" 'BEGIN {d = a - b; if (d < 0) d = -d; print (a > 0 && d <= 1e-5 * a) ? "yes" : "no: " b}')"
  rm -f out.stl
done
check_summary mesh_openscad
