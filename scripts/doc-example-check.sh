#!/usr/bin/env bash
# The library guide's example, built exactly as docs/library.md prints it.
# Takes from the guide its install lines (the first sh block, into a fresh
# prefix of its own instead of /usr/local), the example program (the first
# cpp block, main.cpp), its CMakeLists.txt (the first cmake block) and the
# build lines after it (the next sh block), runs those lines word for word
# with CMAKE_PREFIX_PATH and PKG_CONFIG_PATH pointing at the fresh prefix,
# and runs both programs they build: each must write its PLY file, and both
# must print the same. Exits non-zero, saying what failed, when any step does.
#   scripts/doc-example-check.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
doc=$root/docs/library.md
export LC_ALL=C
"$root/scripts/deps.sh" library
. "$root/scripts/parallel.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "doc-example-check: $*" >&2; exit 1; }
# Runs a command quietly; on failure shows its output and the command.
quiet() { "$@" >"$work/log" 2>&1 || { cat "$work/log" >&2; fail "failed: ${*: -1}"; }; }

# block LANG N [AFTER]: the Nth fenced block of LANG (after the line that
# opens the AFTERth block of any language, when given).
block() {
  awk -v lang="$1" -v n="$2" -v after="${3:-0}" '
    /^```/ && !inside { opened++; inside = 1
                        if (opened > after && $0 == "```" lang && ++seen == n) taking = 1
                        next }
    /^```/ && inside { inside = 0; if (taking) exit; next }
    taking { print }' "$doc"
}
# The number of the fenced block (of any language) that the first cmake block is.
cmake_block=$(awk '/^```/ { if (!inside) { opened++; if ($0 == "```cmake") { print opened; exit } }
                            inside = !inside }' "$doc")
[ -n "$cmake_block" ] || fail "no cmake block in $doc"

block sh 1 >"$work/install.sh"
block cpp 1 >"$work/main.cpp"
block cmake 1 >"$work/CMakeLists.txt"
block sh 1 "$cmake_block" >"$work/build.sh"
for part in install.sh main.cpp CMakeLists.txt build.sh; do
  [ -s "$work/$part" ] || fail "found no $part in $doc"
done
grep -q 'pkg-config' "$work/build.sh" || fail "the build lines after the cmake block name no pkg-config"

# The install lines, from this tree into a build folder and a prefix of ours.
sed -e 's/[[:space:]]*#.*$//' -e "s|-S \\. |-S '$root' |" -e "s|build-lib|'$work/build-lib'|g" \
    -e "/cmake --install/s|\$| --prefix '$work/prefix'|" "$work/install.sh" >"$work/install-here.sh"
quiet bash -e "$work/install-here.sh"
libdir=$(sed -n 's/^CMAKE_INSTALL_LIBDIR:PATH=//p' "$work/build-lib/CMakeCache.txt")
[ -f "$work/prefix/$libdir/pkgconfig/shapesdemo.pc" ] || fail "the install lines installed no library"

# The example's build lines, word for word, in the example's folder.
mkdir "$work/example"
cp "$work/main.cpp" "$work/CMakeLists.txt" "$work/example/"
(cd "$work/example" &&
 export CMAKE_PREFIX_PATH="$work/prefix" PKG_CONFIG_PATH="$work/prefix/$libdir/pkgconfig" &&
 quiet bash -e "$work/build.sh")
mapfile -t programs < <(cd "$work/example" && find . -type f -perm -u+x -name your_program | sort)
[ "${#programs[@]}" -eq 2 ] ||
  fail "the build lines made ${#programs[@]} programs called your_program, expected 2 (CMake's, pkg-config's)"
for program in "${programs[@]}"; do
  run=$work/run-$(echo "$program" | tr -c 'a-z\n' _)
  mkdir "$run"
  (cd "$run" && "$work/example/$program" >out) || fail "$program failed"
  [ "$(head -c 3 "$run/ball.ply")" = ply ] || fail "$program wrote no PLY file"
  [ -s "$run/out" ] || fail "$program printed nothing"
done
cmp -s "$work"/run-*/out || fail "the two programs printed different records"
echo "doc-example-check: docs/library.md's example built with its own CMake and pkg-config lines" \
  "against a fresh install, and ran"
