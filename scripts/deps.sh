#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing need, when
# any is missing. Runs apt-get as root, or through sudo. With --library, only
# what building the geometry library alone needs (no SDL2, no test tools).
#   deps.sh [--library] [extra-package...]
set -euo pipefail

if [ "${1:-}" = "--library" ]; then
  shift
  packages=(cmake g++ make pkg-config libgl1-mesa-dev libglu1-mesa-dev "$@")
else
  packages=(
    cmake g++ make pkg-config
    libsdl2-dev libgl1-mesa-dev libglu1-mesa-dev libgl1-mesa-dri libx11-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    python3 xvfb xdotool x11-utils imagemagick faketime
    # a real window manager for the focus tests
    openbox
    # SDL's X11 message boxes draw with the X core fonts; the X server only
    # recommends them, so a minimal system lacks them unless named here.
    xfonts-base
    # Real readers of the mesh files shapesdemo-mesh writes: assimp, meshio,
    # admesh; VTK for Debian's Python (with numpy, which its tests use) for
    # the colours and the closed solids; OpenSCAD for the capped solids;
    # Node.js to run three.js's loaders and Khronos's glTF validator (npm
    # packages the tests install into the build tree); Chromium to draw a
    # glTF file with three.js.
    assimp-utils python3-meshio admesh python3-vtk9 python3-numpy openscad nodejs
    chromium chromium-sandbox fonts-dejavu-core
    "$@"
  )
  # npm: Debian's package, unless the Node.js installed has its own (a
  # Node.js built with npm conflicts with Debian's npm package).
  command -v npm >/dev/null 2>&1 || packages+=(npm)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
echo "Installing: ${missing[*]}"
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 update -q
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 install -y -q --no-install-recommends "${missing[@]}"
