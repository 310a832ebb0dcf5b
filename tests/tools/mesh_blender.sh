#!/usr/bin/env bash
# The welded files of a cube, a sphere and a capped cone imported by Blender
# headless (Debian's Blender 3.4): tests/tools/mesh_blender.py, run inside
# Blender, writes them with the command and checks what a Blender user
# checks (closed solids, creased normals, texture, standing up, colours and
# materials); its docstring says what each importer does and each check.
#   mesh_blender.sh PATH-TO-shapesdemo-mesh
# Blender is not in the test group (scripts/blender-test.sh installs it and
# runs this script, with SHAPESDEMO_BLENDER_REQUIRED=1 making its absence a
# failure there); else its absence skips.
set -euo pipefail
tool=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
if ! command -v blender >/dev/null 2>&1; then
  if [ -n "${SHAPESDEMO_BLENDER_REQUIRED:-}" ]; then
    echo "FAIL Blender (blender, scripts/deps.sh blender) is missing"
    exit 1
  fi
  echo "SKIP Blender (blender) is missing: scripts/blender-test.sh installs it and runs this test"
  exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/files"
# Blender's own settings and caches stay in the work folder, whoever runs it.
export HOME=$work XDG_CONFIG_HOME=$work/config XDG_CACHE_HOME=$work/cache
status=0
blender -b --factory-startup --python-exit-code 1 --python "$here/mesh_blender.py" \
  -- "$tool" "$work/files" >"$work/log" 2>&1 || status=$?
# The checks' lines; Blender's own (the importers' messages) only when
# something failed.
grep -E '^(ok  |FAIL|mesh_blender: )' "$work/log" || true
if [ "$status" -ne 0 ] || ! grep -q '^mesh_blender: [0-9]* passed, 0 failed$' "$work/log"; then
  echo "mesh_blender: Blender exited with $status; its output:"
  grep -vE '^(ok  |FAIL)' "$work/log" | tail -40
  exit 1
fi
