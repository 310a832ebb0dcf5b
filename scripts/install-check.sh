#!/usr/bin/env bash
# Builds the Linux program, installs it into a fresh prefix and checks what a
# desktop needs: bin/shapesdemo, a valid desktop entry that starts it by that
# name with the icon of that name, and a 64 x 64 PNG icon showing the same
# picture as the Windows .ico. Then uninstalls through the install manifest
# and checks that nothing is left. Exits non-zero when any check fails.
#   scripts/install-check.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${SHAPESDEMO_INSTALL_BUILD_DIR:-$root/build-install}

"$root/scripts/deps.sh" desktop-file-utils imagemagick python3
cmake -S "$root" -B "$build" -DSHAPESDEMO_TESTS=OFF
cmake --build "$build" -j"$(nproc)" --target shapesdemo shapesdemo_icon shapesdemo-mesh

. "$root/tests/windows/check.sh"
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix"

exists() { [ -f "$prefix/$1" ] && echo yes || echo no; }
desktop=share/applications/shapesdemo.desktop
icon=share/icons/hicolor/64x64/apps/shapesdemo.png
check "program installed and executable" "yes" \
  "$([ -x "$prefix/bin/shapesdemo" ] && echo yes || echo no)"
check "desktop entry installed" "yes" "$(exists "$desktop")"
check "icon installed" "yes" "$(exists "$icon")"
check "desktop entry valid" "" "$(desktop-file-validate "$prefix/$desktop" 2>&1 || echo invalid)"
check "desktop entry names program and icon" "Exec=shapesdemo Icon=shapesdemo" \
  "$(grep -E '^(Exec|Icon)=' "$prefix/$desktop" | tr '\n' ' ' | sed 's/ $//')"
check "icon size" "PNG 64x64" "$(identify -format '%m %wx%h' "$prefix/$icon" 2>&1)"
check "icon pixels equal the Windows icon's" "0" \
  "$(compare -metric AE "ico:$build/packaging/shapesdemo.ico" "$prefix/$icon" null: 2>&1 || true)"

xargs rm -f <"$build/install_manifest.txt"
check "nothing left after uninstall" "0" "$(find "$prefix" -type f | wc -l)"

check_summary install-check
