#!/usr/bin/env bash
# Builds the program for the browser with Debian's emscripten at -O2 (the
# web preset, into build-web/) and lays out the page in out/web/:
# index.html, its scripts (page.js, clock.js), style and icon, shapesdemo.js
# and shapesdemo.wasm.
#   scripts/web-build.sh [--debug]
#   scripts/web-build.sh --sizes [SITE]
# --debug builds without optimisation, with the OpenGL subset's checks that
# abort on any call it does not implement (the web-debug preset), into
# out/web-debug/.
# --sizes builds nothing: it prints the page's weight, the table in
# docs/browser.md, measured on the page laid out in SITE (out/web/ unless
# given).
# SHAPESDEMO_WEB_BUILD_DIR and SHAPESDEMO_WEB_OUT move the build and the
# page (the debug build's get -debug appended), as the CTest tests do.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
preset=web
out=${SHAPESDEMO_WEB_OUT:-$root/out/web}
build=${SHAPESDEMO_WEB_BUILD_DIR:-$root/build-web}

# The page's own files, beside the program's.
page_files=(index.html page.js clock.js page.css favicon.png)

if [ "${1:-}" = --sizes ]; then
  site=${2:-$out}
  row() {  # LABEL FILE...: the files' bytes, and gzip -9n's, summed
    local label=$1 raw=0 packed=0 f
    shift
    for f in "$@"; do
      raw=$((raw + $(stat -c %s "$site/$f")))
      packed=$((packed + $(gzip -9n <"$site/$f" | wc -c)))
    done
    printf '| %s | %s | %s |\n' "$label" "$raw" "$packed"
  }
  echo '| file | raw | gzip |'
  echo '|---|---:|---:|'
  row '`shapesdemo.wasm`' shapesdemo.wasm
  row '`shapesdemo.js`' shapesdemo.js
  row "$(printf '`%s`, ' "${page_files[@]}" | sed 's/, $//')" "${page_files[@]}"
  row 'the whole page' shapesdemo.wasm shapesdemo.js "${page_files[@]}"
  exit 0
fi

if [ "${1:-}" = --debug ]; then
  preset=web-debug
  out=${out}-debug
  build=${build}-debug
fi

"$root/scripts/deps.sh" browser
# A build folder configured from web/ alone (as this script once did) is
# made afresh: its cache names another source folder (CMake records the
# folder with links resolved).
if [ -f "$build/CMakeCache.txt" ] &&
   ! grep -qxF "CMAKE_HOME_DIRECTORY:INTERNAL=$(cd "$root" && pwd -P)" "$build/CMakeCache.txt"; then
  rm -rf "$build"
fi
(cd "$root" && cmake --preset "$preset" -B "$build" >/dev/null)
. "$root/scripts/parallel.sh"
cmake --build "$build"

# The browser build's targets are web/'s, built in its folder of the tree.
built=$build/web
mkdir -p "$out"
cp "$built/app/shapesdemo.js" "$built/app/shapesdemo.wasm" "$out/"
# The browser tests' programs, beside the page (tests/web/ serves them).
mkdir -p "$out/tests"
for program in gl_cases clear_only unsupported_call blur_cases; do
  cp "$built/tests/web/$program.js" "$built/tests/web/$program.wasm" "$out/tests/"
done
cp "$root/web/page/index.html" "$root/web/page/page.js" "$root/web/page/page.css" "$out/"
# ?family=N fixes the clock at the second the native tests use for family N.
seconds=$(grep -v '^#' "$root/tests/support/family-times" |
          while read -r day time; do date -u -d "$day $time" +%s; done |
          awk '{ printf "%s\"%d\": %s", (NR > 1 ? ", " : ""), NR - 1, $1 } END { print "" }')
sed "s/FAMILY_SECONDS/{$seconds}/" "$root/web/page/clock.js" >"$out/clock.js"
# The icon: the program's own.
cp "$root/packaging/icons/shapesdemo-64.png" "$out/favicon.png"
echo "Page built in $out"
