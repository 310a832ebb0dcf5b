#!/usr/bin/env bash
# Installs the Debian packages a script needs, when any is missing. Runs
# apt-get as root, or through sudo. Each script names the groups it needs;
# every other argument is a Debian package of its own. Naming no group means
# the test group.
#   deps.sh [GROUP | PACKAGE]...
#   deps.sh --list GROUP...        prints the groups' packages, installs nothing
# The groups, each with what it adds to the ones it includes:
#   library   building the geometry library alone: a C++ compiler and OpenGL
#   program   building and running the program and the mesh command (library,
#             SDL2, X11, Mesa's drivers), and what run-demo.sh uses to see
#             its window (xdpyinfo, xdotool)
#   display   a virtual display where there is none: Xvfb, the X core fonts
#             of the message boxes, ImageMagick for screenshots
#   test      the whole suite (program, display, chromium, Python for the
#             test scripts, GoogleTest, libfaketime, a window manager, the mesh files' real readers:
#             assimp, meshio, admesh, VTK, OpenSCAD, Node.js and npm)
#   bench     the benchmarks (program, display, Google Benchmark, jq, gnuplot;
#             meshio with numpy and assimp's library, the peers that write the
#             same mesh in scripts/bench-peers.sh)
#   windows   the 32-bit Windows cross build (mingw-w64, icoutils)
#   package   the Debian packages and their checks (program, dpkg-dev,
#             lintian, appstream, mmdebstrap)
#   install   the CMake install check (program, desktop-file-utils, man-db)
#   browser   the browser build (emscripten); chromium: headless Chromium
#   printing  PrusaSlicer, the slicer that reads the mesh command's 3MF and
#             STL files in scripts/printing-test.sh (some 90 MB to download,
#             400 MB installed, so kept out of the test group)
#   blender   Blender, run headless, which imports the mesh command's files in
#             its own tests and writes the same mesh as a peer in the export
#             benchmark, and numpy for its glTF add-on (some 25 MB to
#             download, kept out of the test group)
set -euo pipefail

group_packages() {
  case "$1" in
    library) echo cmake g++ make pkg-config libgl1-mesa-dev libglu1-mesa-dev ;;
    program)
      group_packages library
      echo libsdl2-dev libx11-dev libgl1-mesa-dri x11-utils xdotool
      ;;
    display)
      # SDL's X11 message boxes draw with the X core fonts; the X server only
      # recommends them, so a minimal system lacks them unless named here.
      echo xvfb xfonts-base imagemagick
      ;;
    test)
      group_packages program
      group_packages display
      # openbox: a real window manager for the focus tests; assimp, meshio
      # and admesh: real readers of the mesh files shapesdemo-mesh writes.
      echo python3 libgtest-dev libgmock-dev faketime openbox assimp-utils python3-meshio admesh
      # More readers of the mesh files: VTK for Debian's Python (with numpy,
      # which the tests use beside it) for the colours and the closed solids,
      # OpenSCAD for the capped solids, Node.js for three.js's loaders and
      # Khronos's glTF validator (npm packages the tests install into the
      # build tree), Chromium to draw a glTF file with three.js.
      echo python3-vtk9 python3-numpy openscad nodejs
      group_packages chromium
      # npm: Debian's package, unless the Node.js installed has its own (a
      # Node.js built with npm conflicts with Debian's npm package).
      command -v npm >/dev/null 2>&1 || echo npm
      ;;
    bench)
      group_packages program
      group_packages display
      echo libbenchmark-dev jq gnuplot-nox
      # The peers of scripts/bench-peers.sh (Blender is the blender group).
      echo python3-meshio python3-numpy libassimp-dev
      ;;
    windows) echo cmake make python3 g++-mingw-w64-i686 binutils-mingw-w64-i686 icoutils ;;
    package)
      group_packages program
      echo dpkg-dev file lintian appstream mmdebstrap imagemagick
      ;;
    install)
      group_packages program
      echo desktop-file-utils imagemagick appstream man-db
      ;;
    browser) echo cmake make python3 emscripten ;;
    printing) echo prusa-slicer ;;
    blender)
      # Blender's glTF add-on imports numpy, which Debian's blender package
      # does not pull in.
      echo blender python3-numpy
      ;;
    chromium) echo python3 chromium chromium-sandbox fonts-dejavu-core ;;
    *) return 1 ;;
  esac
}

list=0
if [ "${1:-}" = --list ]; then
  list=1
  shift
fi
packages=()
named_group=0
add_group() {
  local group word
  group=$(group_packages "$1") || return 1
  for word in $group; do packages+=("$word"); done
  named_group=1
}
for arg in "$@"; do
  [ "$arg" = --library ] && arg=library  # the older spelling
  if add_group "$arg"; then
    :
  elif [ "$list" -eq 1 ]; then
    echo "deps.sh: no group $arg" >&2
    exit 2
  else
    packages+=("$arg")
  fi
done
[ "$named_group" -eq 1 ] || add_group test
# Each package once, in the order first named.
mapfile -t packages < <(printf '%s\n' "${packages[@]}" | awk '!seen[$0]++')
if [ "$list" -eq 1 ]; then
  echo "${packages[*]}"
  exit 0
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=()
if [ "$(id -u)" -ne 0 ]; then
  if ! command -v sudo >/dev/null 2>&1; then
    # Debian's installer leaves sudo out when a root password is set.
    echo "deps.sh: these Debian packages are missing: ${missing[*]}" >&2
    echo "deps.sh: installing them needs root, and there is no sudo here; as root (su -), run:" >&2
    echo "  apt-get update && apt-get install --no-install-recommends ${missing[*]}" >&2
    echo "deps.sh: then run this command again." >&2
    exit 1
  fi
  sudo=(sudo)
fi
apt=("${sudo[@]}" env DEBIAN_FRONTEND=noninteractive LC_ALL=C apt-get -o DPkg::Lock::Timeout=600)
echo "Missing Debian packages: ${missing[*]}"
"${apt[@]}" update -q
# What apt will do, in its own figures, before it does it: how many packages
# (those named and what they need), the download and the disk space.
"${apt[@]}" install --assume-no --no-install-recommends "${missing[@]}" 2>&1 |
  sed -n 's/^[0-9]* upgraded, \([0-9]*\) newly installed.*/Installing \1 packages (those above and what they need)/p
          s/^Need to get \([^ ]* [^ ]*\).*/  download: \1/p
          s/^After this operation, \([^ ]* [^ ]*\) of additional disk space.*/  disk space: \1/p' || true
"${apt[@]}" install -y -q --no-install-recommends "${missing[@]}"
