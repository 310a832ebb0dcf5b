#!/usr/bin/env bash
# Cross-compiles every target for 32-bit Windows with mingw-w64, as
# `cmake --preset windows && cmake --build --preset windows` does, and checks
# the program's executable: a PE32 file for i386, the Windows GUI subsystem,
# WinMain as the program's entry, no DLLs beyond the system's own (so no
# compiler runtime to ship), OpenGL through opengl32 and glu32, and exactly
# one icon resource holding one 64 x 64 image at 8 bits a pixel with 256
# colours. Prints each check and exits non-zero when any fails.
#   scripts/windows-build.sh [executable]
# With an executable given it only checks that file.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/scripts/preset.sh"
build=$(preset_dir windows)
triple=i686-w64-mingw32

if [ $# -gt 0 ]; then
  exe=$1
else
  "$root/scripts/deps.sh" windows
  preset_build windows
  exe=$build/app/shapesdemo.exe
fi
[ -f "$exe" ] || { echo "windows-build: no executable at $exe" >&2; exit 1; }

. "$root/tests/support/check.sh"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
headers=$("$triple-objdump" -p "$exe")

check "file format" "pei-i386" \
  "$(sed -n 's/.*file format \(.*\)$/\1/p' <<<"$headers" | head -n1)"
check "optional header" "010b (PE32)" \
  "$(awk '$1 == "Magic" { print $2, $3; exit }' <<<"$headers")"
check "subsystem" "00000002 (Windows GUI)" \
  "$(awk '$1 == "Subsystem" { print $2, $3, $4; exit }' <<<"$headers")"
check "WinMain defined" "_WinMain@16" \
  "$("$triple-nm" --defined-only "$exe" | awk '$3 == "_WinMain@16" { print $3; exit }')"

# Every DLL the program loads must come with Windows itself.
dlls=$(sed -n 's/^\s*DLL Name: //p' <<<"$headers" | tr 'A-Z' 'a-z' | sort -u)
system_dlls='^(kernel32|user32|gdi32|opengl32|glu32|msvcrt|advapi32|shell32)\.dll$'
check "only system DLLs" "$(tr '\n' ' ' <<<"$dlls" | sed 's/ $//')" \
  "$(grep -E "$system_dlls" <<<"$dlls" | tr '\n' ' ' | sed 's/ $//')"
check "OpenGL libraries" "glu32.dll opengl32.dll" \
  "$(grep -E '^(opengl32|glu32)\.dll$' <<<"$dlls" | tr '\n' ' ' | sed 's/ $//')"

# Resources: one icon group (type 14) naming one icon image (type 3).
resources=$(wrestool -l "$exe" 2>&1 || true)
check "icon groups" "1" "$(grep -c -- '--type=14 ' <<<"$resources" || true)"
check "icon images" "1" "$(grep -c -- '--type=3 ' <<<"$resources" || true)"
check "other resources" "0" \
  "$(grep -E -- '^--type=' <<<"$resources" | grep -v -c -E -- '--type=(3|14) ' || true)"
wrestool -x --type=14 -o "$work/icon.ico" "$exe" 2>/dev/null || true
images=$(icotool -l "$work/icon.ico" 2>&1 || true)
check "icon image" "--width=64 --height=64 --bit-depth=8 --palette-size=256" \
  "$(sed -n 's/^--icon --index=[0-9]* //p' <<<"$images" | tr '\n' ' ' | sed 's/ $//')"

echo "windows-build: $exe"
check_summary windows-build
