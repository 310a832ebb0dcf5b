#!/usr/bin/env bash
# The mesh command's welded files imported by Blender headless: installs the
# blender group (scripts/deps.sh blender), builds the mesh command with the
# default preset and runs tests/tools/mesh_blender.sh, where a missing
# Blender is then a failure, not a skip.
#   scripts/blender-test.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/scripts/preset.sh"
"$root/scripts/deps.sh" program blender
preset_build default shapesdemo-mesh
SHAPESDEMO_BLENDER_REQUIRED=1 "$root/tests/tools/mesh_blender.sh" "$(preset_dir default)/tools/shapesdemo-mesh"
