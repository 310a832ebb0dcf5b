#!/usr/bin/env bash
# The Windows program computes what the Linux program computes: runs the
# record table (tests/windows/record_table.cpp) built for Linux and built for
# 32-bit Windows, the latter under Wine, and requires every float of every
# record to have the same bits. On a difference it names each shape and how
# many of its records differ.
#   tests/windows/records-match.sh
# Builds what it needs, through the default and the windows presets.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
. "$root/scripts/preset.sh"
linux_build=$(preset_dir default)
windows_build=$(preset_dir windows)

"$root/scripts/deps.sh" test windows
. "$root/tests/windows/wine-env.sh"
wine_install "$root"
SHAPESDEMO_QUIET_CONFIGURE=1 preset_build default record_table
SHAPESDEMO_QUIET_CONFIGURE=1 preset_build windows record_table

out=$(mktemp -d)
wine_prefix
trap 'wine_clean; rm -rf "$out"' EXIT
"$linux_build/tests/windows/record_table" >"$out/linux.txt"
wine "$windows_build/tests/windows/record_table.exe" 2>/dev/null | tr -d '\r' >"$out/windows.txt"

. "$root/tests/support/check.sh"
check "shapes and record counts" "$(grep -c records "$out/linux.txt")" \
  "$(grep -c records "$out/windows.txt" || true)"
# Per shape: the number of its record lines that differ.
differing=$(paste -d '\n' "$out/linux.txt" "$out/windows.txt" | awk '
  NR % 2 == 1 { a = $0; next }
  / records$/ { shape = $0; next }
  a != $0 { n[shape]++ }
  END { for (s in n) printf "%s: %d differ; ", s, n[s] }')
check "records bit-identical" "" "$differing"
check "record lines" "$(wc -l <"$out/linux.txt")" "$(wc -l <"$out/windows.txt")"
check_summary records-match
