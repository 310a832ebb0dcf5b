#!/usr/bin/env bash
# The mesh command's files for printing read by PrusaSlicer: installs the
# printing group (scripts/deps.sh printing), builds the mesh command with the
# default preset and runs tests/tools/mesh_printing.sh, where a missing
# PrusaSlicer is then a failure, not a skip.
#   scripts/printing-test.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/scripts/preset.sh"
"$root/scripts/deps.sh" program printing
preset_build default shapesdemo-mesh
SHAPESDEMO_PRINTING_REQUIRED=1 "$root/tests/tools/mesh_printing.sh" "$(preset_dir default)/tools/shapesdemo-mesh"
