#!/usr/bin/env bash
# assimp's default import (`assimp info` with no flags: its usual
# post-processing, which sorts out degenerate triangles as lines and points)
# of a welded sphere in each indexed format finds one mesh of triangles only.
#   mesh_assimp_default.sh PATH-TO-shapesdemo-mesh
set -euo pipefail
tool=$(realpath "$1")
here=$(dirname "$0")
. "$here/../support/check.sh"
. "$here/readers_need.sh"
need "assimp (assimp-utils, scripts/deps.sh test)" command -v assimp
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

for shape in "sphere --radius 4 --stacks 12 --slices 12" "sphere --radius 1000 --stacks 2 --slices 4" \
             "sphereK --radius 4 --stacks 12 --slices 12 --seed 1"; do
  for format in obj ply glb; do
    # shellcheck disable=SC2086  # the parameters are words
    "$tool" $shape --weld -o "mesh.$format" >/dev/null
    found=$(assimp info "mesh.$format" 2>&1 |
      awk '/^Meshes:/ && !m {m=$2} /^Primitive Types:/ {$1=$2=""; sub(/^ +/, ""); p=$0} END {print m " mesh, " p}')
    check "assimp info, welded ${shape%% --seed*} .$format" "1 mesh, triangles" "$found"
  done
done
check_summary mesh_assimp_default
