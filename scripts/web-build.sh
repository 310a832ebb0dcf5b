#!/usr/bin/env bash
# Builds the program for the browser with Debian's emscripten at -O2 (the
# web preset, into build-web/) and lays out the page in out/web/:
# index.html, its script and style, shapesdemo.js and shapesdemo.wasm.
#   scripts/web-build.sh [--debug]
# --debug builds without optimisation, with the OpenGL subset's checks that
# abort on any call it does not implement (the web-debug preset), into
# out/web-debug/.
# SHAPESDEMO_WEB_BUILD_DIR and SHAPESDEMO_WEB_OUT move the build and the
# page (the debug build's get -debug appended), as the CTest tests do.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
preset=web
out=${SHAPESDEMO_WEB_OUT:-$root/out/web}
build=${SHAPESDEMO_WEB_BUILD_DIR:-$root/build-web}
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
echo "Page built in $out"
