#!/usr/bin/env bash
# Builds the program for the browser with Debian's emscripten at -O2 and lays
# out the page in out/web/: index.html, its script and style, shapesdemo.js
# and shapesdemo.wasm.
#   scripts/web-build.sh [--debug]
# --debug builds without optimisation, with the OpenGL subset's checks that
# abort on any call it does not implement, into out/web-debug/.
# SHAPESDEMO_WEB_BUILD_DIR and SHAPESDEMO_WEB_OUT move the build and the
# page (the debug build's get -debug appended), as the CTest tests do.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
type=Release
out=${SHAPESDEMO_WEB_OUT:-$root/out/web}
build=${SHAPESDEMO_WEB_BUILD_DIR:-$root/build-web}
if [ "${1:-}" = --debug ]; then
  type=Debug
  out=${out}-debug
  build=${build}-debug
fi

"$root/scripts/deps.sh" browser
# Debian's emscripten finds the JavaScript parser its optimiser needs (acorn)
# among the system's node modules only when told where they are.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
emcmake cmake -S "$root/web" -B "$build" -DCMAKE_BUILD_TYPE=$type >/dev/null
. "$root/scripts/parallel.sh"
cmake --build "$build"

mkdir -p "$out"
cp "$build/app/shapesdemo.js" "$build/app/shapesdemo.wasm" "$out/"
# The browser tests' programs, beside the page (tests/web/ serves them).
mkdir -p "$out/tests"
for program in gl_cases clear_only unsupported_call blur_cases; do
  cp "$build/$program.js" "$build/$program.wasm" "$out/tests/"
done
cp "$root/web/page/index.html" "$root/web/page/page.js" "$root/web/page/page.css" "$out/"
echo "Page built in $out"
