#!/usr/bin/env bash
# The Windows program computes what the Linux program computes: runs the
# record table (tests/windows/record_table.cpp) built for Linux and built for
# 32-bit Windows, the latter under Wine, and requires every float of every
# record to have the same bits. On a difference it names each shape and how
# many of its records differ.
#   tests/windows/records-match.sh
# Builds what it needs: the Linux table in build/, the Windows one in
# build-windows/ (the directories of scripts/test.sh and windows-build.sh).
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
linux_build=${SHAPESDEMO_BUILD_DIR:-$root/build}
windows_build=${SHAPESDEMO_WINDOWS_BUILD_DIR:-$root/build-windows}

"$root/scripts/deps.sh" g++-mingw-w64-i686 binutils-mingw-w64-i686 icoutils
. "$root/tests/windows/wine-env.sh"
wine_install "$root"
cmake -S "$root" -B "$linux_build" >/dev/null
cmake --build "$linux_build" -j"$(nproc)" --target record_table
cmake -S "$root" -B "$windows_build" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-i686.cmake" >/dev/null
cmake --build "$windows_build" -j"$(nproc)" --target record_table

out=$(mktemp -d)
wine_prefix
trap 'wine_clean; rm -rf "$out"' EXIT
"$linux_build/tests/windows/record_table" >"$out/linux.txt"
wine "$windows_build/tests/windows/record_table.exe" 2>/dev/null | tr -d '\r' >"$out/windows.txt"

. "$root/tests/windows/check.sh"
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
