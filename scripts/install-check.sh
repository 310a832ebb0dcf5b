#!/usr/bin/env bash
# The CMake install route: builds the Linux programs without the tests,
# installs them into a prefix that already holds a share/icons folder with a
# file of someone else's, and checks what the install wrote: bin/shapesdemo
# and bin/shapesdemo-mesh, the library's development files, a valid desktop
# entry that starts the program by that name with the icon of that name, the
# icons at 64, 128 and 256 pixels (the 64 one showing the same pixels as the
# Windows .ico), AppStream metadata that appstreamcli accepts, the manual
# pages (their name lines read by lexgrog, the mesh command's synopsis as
# written), the licence and the changelog. Then installs again into the
# same prefix, into a second, empty one and, the development component alone,
# into a third, runs the uninstall target once and checks that it removed
# every file and every directory each install made, in every prefix, and
# nothing else. Exits non-zero when any check fails.
#   scripts/install-check.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/scripts/preset.sh"
build=$(preset_dir install)

"$root/scripts/deps.sh" install
preset_build install

. "$root/tests/support/check.sh"
prefix=$(mktemp -d)
second=$(mktemp -d)
third=$(mktemp -d)
trap 'rm -rf "$prefix" "$second" "$third"' EXIT
mkdir -p "$prefix/share/icons"
echo "not ours" >"$prefix/share/icons/other.txt"
before=$(cd "$prefix" && find . | sort)
cmake --install "$build" --prefix "$prefix"

exists() { [ -f "$prefix/$1" ] && echo yes || echo no; }
desktop=share/applications/shapesdemo.desktop
icons=share/icons/hicolor
metainfo=share/metainfo/org.example.shapesdemo.metainfo.xml
man=share/man/man6/shapesdemo.6.gz
doc=share/doc/shapesdemo
for program in shapesdemo shapesdemo-mesh; do
  check "$program installed and executable" "yes" \
    "$([ -x "$prefix/bin/$program" ] && echo yes || echo no)"
done
libdir=$(sed -n 's/^CMAKE_INSTALL_LIBDIR:PATH=//p' "$build/CMakeCache.txt")
for f in "$desktop" "$metainfo" "$man" share/man/man1/shapesdemo-mesh.1.gz "$doc/copyright" \
         "$doc/changelog.gz" include/shapesdemo/shape3d.h "$libdir/libshapesdemo-geometry.a" \
         "$libdir/cmake/shapesdemo/shapesdemoConfig.cmake" "$libdir/pkgconfig/shapesdemo.pc"; do
  check "installed: $f" "yes" "$(exists "$f")"
done
check "desktop entry valid" "" "$(desktop-file-validate "$prefix/$desktop" 2>&1 || echo invalid)"
check "desktop entry names program and icon" "Exec=shapesdemo Icon=shapesdemo" \
  "$(grep -E '^(Exec|Icon)=' "$prefix/$desktop" | tr '\n' ' ' | sed 's/ $//')"
for size in 64 128 256; do
  check "icon ${size}x${size}" "PNG ${size}x${size}" \
    "$(identify -format '%m %wx%h' "$prefix/$icons/${size}x${size}/apps/shapesdemo.png" 2>&1)"
done
check "64 x 64 icon pixels equal the Windows icon's" "0" \
  "$(compare -metric AE "ico:$root/packaging/icons/shapesdemo.ico" "$prefix/$icons/64x64/apps/shapesdemo.png" null: 2>&1 || true)"
# The larger icons are the same drawing: scaled down to 64 they stay close to
# the 64 one (root mean square difference under 5 % of full scale).
scaled=$(mktemp --suffix=.png)
for size in 128 256; do
  convert "$prefix/$icons/${size}x${size}/apps/shapesdemo.png" -resize 64x64 "$scaled"
  rmse=$(compare -metric RMSE "$scaled" "$prefix/$icons/64x64/apps/shapesdemo.png" null: 2>&1 \
    | sed -n 's/^[0-9.e+-]* (\([0-9.e+-]*\))$/\1/p' || true)
  check "icon $size scaled to 64 shows the 64 picture" "yes" \
    "$(awk -v e="$rmse" 'BEGIN { print (e != "" && e + 0 < 0.05) ? "yes" : "no (" e ")" }')"
done
rm -f "$scaled"
check "metainfo valid" "0" \
  "$(appstreamcli validate --no-net "$prefix/$metainfo" >/dev/null 2>&1; echo $?)"
for page in "$man" share/man/man1/shapesdemo-mesh.1.gz; do
  check "manual page $(basename "$page" .gz) renders without warnings" "" \
    "$(MANWIDTH=80 man --warnings -l "$prefix/$page" 2>&1 >/dev/null)"
done
check "manual page names the exit codes" "27 0 1 128" \
  "$(MANWIDTH=80 man -l "$prefix/$man" 2>/dev/null | col -b | awk '/^EXIT STATUS/{on=1; next} /^[A-Z]/{on=0} on && /^ +[0-9]+ /{printf "%s%s", sep, $1; sep=" "}')"
# whatis and apropos read a page's name line through lexgrog; the synopsis
# keeps the spaces between its option and its value.
for page in "$man" share/man/man1/shapesdemo-mesh.1.gz; do
  name=$(basename "$page" | cut -d. -f1)
  check "lexgrog reads the name line of $name" "$name - " \
    "$(lexgrog "$prefix/$page" 2>&1 | sed -n 's/^[^:]*: "\([^ ]* - \).*/\1/p')"
done
check "shapesdemo-mesh(1)'s synopsis shows its parameters' form" "[--PARAMETER VALUE]..." \
  "$(MANWIDTH=200 man -l "$prefix/share/man/man1/shapesdemo-mesh.1.gz" 2>/dev/null | col -b |
     sed -n '/^SYNOPSIS/,/^[A-Z]/p' | grep -o '\[--PARAMETER VALUE\]\.\.\.' | head -1)"
check "copyright holds the LICENSE text" "yes" \
  "$(sed -n '/^License: Expat$/{n;/^ /{:a;p;n;/^ /ba}}' "$prefix/$doc/copyright" | sed 's/^ //; s/^\.$//' \
     | cmp -s - "$root/LICENSE" && echo yes || echo no)"
check "changelog compressed with no name or time" "ok" \
  "$(gzip -t "$prefix/$doc/changelog.gz" && [ "$(od -An -tu4 -j4 -N4 "$prefix/$doc/changelog.gz" | tr -d ' ')" = 0 ] && echo ok)"

# Installs into several prefixes from one build, then one uninstall.
cmake --install "$build" --prefix "$prefix" >/dev/null
cmake --install "$build" --prefix "$second" >/dev/null
cmake --install "$build" --prefix "$third" --component development >/dev/null
check "the second prefix holds the same files" "$(cd "$prefix" && find . -type f | grep -v other.txt | sort)" \
  "$(cd "$second" && find . -type f | sort)"
cmake --build "$build" --target uninstall
check "uninstall leaves exactly what was there before" "$before" "$(cd "$prefix" && find . | sort)"
for p in "$second" "$third"; do
  check "uninstall leaves the ${p##*/} prefix empty, as it was" "." "$(cd "$p" && find . | sort)"
done
check "a second uninstall finds nothing to do" "fails" \
  "$(cmake --build "$build" --target uninstall >/dev/null 2>&1 && echo removes || echo fails)"

check_summary install-check
