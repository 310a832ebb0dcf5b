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
#             SDL2, X11, Mesa's drivers, Python for the icons), and what
#             run-demo.sh uses to see its window (xdpyinfo, xdotool)
#   display   a virtual display where there is none: Xvfb, the X core fonts
#             of the message boxes, ImageMagick for screenshots
#   test      the whole suite (program, display, GoogleTest, libfaketime, a
#             window manager, the mesh files' real readers)
#   bench     the benchmarks (program, display, Google Benchmark, jq, gnuplot)
#   windows   the 32-bit Windows cross build (mingw-w64, icoutils)
#   package   the Debian packages and their checks (program, dpkg-dev,
#             lintian, appstream, mmdebstrap)
#   install   the CMake install check (program, desktop-file-utils, man-db)
#   browser   the browser build (emscripten); chromium: headless Chromium
set -euo pipefail

group_packages() {
  case "$1" in
    library) echo cmake g++ make pkg-config libgl1-mesa-dev libglu1-mesa-dev ;;
    program)
      group_packages library
      echo libsdl2-dev libx11-dev libgl1-mesa-dri python3 x11-utils xdotool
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
      echo libgtest-dev libgmock-dev faketime openbox assimp-utils python3-meshio admesh
      ;;
    bench)
      group_packages program
      group_packages display
      echo libbenchmark-dev jq gnuplot-nox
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
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
echo "Installing: ${missing[*]}"
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 update -q
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 install -y -q --no-install-recommends "${missing[@]}"
