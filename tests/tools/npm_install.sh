#!/usr/bin/env bash
# Installs the pinned npm packages of tests/tools/js (three.js, Khronos's
# glTF validator) into the build tree, once, for the tests that run them in
# Node or in Chromium, with the tests' own scripts beside them (Node finds
# the packages from the script's directory). Uses npm's cache when it holds them all, else the
# registry. Without npm, or when the registry cannot be reached, it does
# nothing outside CI (those tests then skip); in CI that is a failure.
#   npm_install.sh SOURCE-DIR DEST-DIR
set -euo pipefail
source_dir=$1 dest=$2
rm -rf "$dest/node_modules"
mkdir -p "$dest"
if ! command -v npm >/dev/null 2>&1; then
    [ -n "${CI:-}" ] && { echo "npm_install: npm is missing, and CI must have it" >&2; exit 1; }
    echo "npm_install: no npm here; the tests that need its packages skip"
    exit 0
fi
cp "$source_dir/package.json" "$source_dir/package-lock.json" "$source_dir"/*.mjs "$source_dir"/*.html "$dest/"
cd "$dest"
if ! npm ci --offline --no-audit --no-fund --loglevel=silent 2>/dev/null &&
   ! npm ci --no-audit --no-fund --loglevel=error; then
    # The registry could not be reached (no network, or a TLS certificate
    # this system does not trust): outside CI the tests that need the
    # packages then skip and say so; in CI that is a failure.
    [ -n "${CI:-}" ] && { echo "npm_install: the npm registry could not be reached, and CI must have it" >&2; exit 1; }
    echo "npm_install: the npm registry could not be reached; the tests that need its packages skip"
    rm -rf node_modules
    exit 0
fi
# The mark the tests look for: every package in place.
touch node_modules/.installed
echo "npm_install: $(cd node_modules && echo *) in $dest"
