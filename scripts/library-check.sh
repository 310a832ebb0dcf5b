#!/usr/bin/env bash
# The geometry library as another project gets it. Configures the library
# alone (SDL2, GoogleTest and Google Benchmark barred from being found),
# installs it into a fresh prefix and checks the installed files: the public
# headers under include/shapesdemo/ and no internal one, the static library,
# the CMake package and the pkg-config file. Then builds and runs the consumer
# project of tests/consumer three ways: through find_package(shapesdemo),
# through pkg-config alone (a plain compiler call), and through
# add_subdirectory of the source tree, where it must build and install the
# library alone and leave the including project's cache without any entry of
# ours. Last, the library configured with the mesh command: the command and
# its manual page install beside it. Exits non-zero when any check fails.
#   scripts/library-check.sh           on this machine
#   scripts/library-check.sh --fresh   the same on a brand-new, minimal Debian 12
#                                      system that has only the library's packages
#                                      (needs root, some 5 minutes)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
export LC_ALL=C

if [ "${1:-}" = "--fresh" ]; then
  . "$root/scripts/fresh-debian.sh"
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  git clone -q --no-hardlinks "$root" "$work/shapesdemo"
  git -C "$work/shapesdemo" checkout -q "$(git -C "$root" rev-parse HEAD)"
  printf '%s\n' 'cd /src/shapesdemo && bash scripts/library-check.sh' >"$work/library.sh"
  echo "library-check: $(git -C "$root" log -1 --format='%h %s') on a new Debian 12 system"
  fresh_debian_run "$work/library.sh" "$work/shapesdemo"
  exit
fi

"$root/scripts/deps.sh" library
. "$root/scripts/parallel.sh"
. "$root/tests/support/check.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# What the library needs and nothing more: any attempt to find these fails.
bar=(-DCMAKE_DISABLE_FIND_PACKAGE_SDL2=ON -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON
     -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON -DCMAKE_DISABLE_FIND_PACKAGE_Python3=ON)
quiet() { "$@" >"$work/log" 2>&1 || { cat "$work/log" >&2; echo "library-check: failed: $*" >&2; exit 1; }; }
# The files under a prefix, on one line; the per-configuration target file
# under one name.
listing() {
  (cd "$1" && find . -type f | sed 's|^\./||; s|Targets-[a-z]*\.cmake$|Targets-CONFIG.cmake|' |
     sort | tr '\n' ' ' | sed 's/ $//')
}

# 1. The library alone, installed.
quiet cmake -S "$root" -B "$work/lib" -DSHAPESDEMO_PROGRAM=OFF -DCMAKE_BUILD_TYPE=Release "${bar[@]}"
quiet cmake --build "$work/lib"
quiet cmake --install "$work/lib" --prefix "$work/prefix"
libdir=$(sed -n 's/^CMAKE_INSTALL_LIBDIR:PATH=//p' "$work/lib/CMakeCache.txt")
expected="include/shapesdemo/ko3d.h include/shapesdemo/mesh.h include/shapesdemo/records.h include/shapesdemo/shape3d.h \
include/shapesdemo/shape3dk.h $libdir/cmake/shapesdemo/shapesdemoConfig.cmake \
$libdir/cmake/shapesdemo/shapesdemoConfigVersion.cmake \
$libdir/cmake/shapesdemo/shapesdemoTargets-CONFIG.cmake \
$libdir/cmake/shapesdemo/shapesdemoTargets.cmake $libdir/libshapesdemo-geometry.a \
$libdir/libshapesdemo-mesh.a $libdir/pkgconfig/shapesdemo-mesh.pc $libdir/pkgconfig/shapesdemo.pc"
check "installed files, library alone" "$expected" "$(listing "$work/prefix")"
quiet cmake --install "$work/lib" --prefix "$work/prefix-dev" --component development
check "the development component holds the same" "$expected" "$(listing "$work/prefix-dev")"

# 2. find_package of the installed copy.
quiet cmake -S "$root/tests/consumer" -B "$work/by-package" -DCMAKE_PREFIX_PATH="$work/prefix"
quiet cmake --build "$work/by-package"
want="864 records, 288 triangles, lowest y -4, first colour 1,0,0"
check "find_package consumer runs" "$want" "$("$work/by-package/consumer" "$work/a.ply")"
check "find_package consumer wrote its PLY" "ply" "$(head -c 3 "$work/a.ply")"

# 3. pkg-config alone.
export PKG_CONFIG_PATH="$work/prefix/$libdir/pkgconfig"
check "pkg-config knows the package" "1.0" "$(pkg-config --modversion shapesdemo)"
# shellcheck disable=SC2046  # pkg-config prints words
quiet c++ -std=c++17 -Wall -Wextra -Wpedantic "$root/tests/consumer/main.cpp" \
  $(pkg-config --cflags --libs shapesdemo-mesh) -o "$work/by-pkg-config"
check "pkg-config consumer runs" "$want" "$("$work/by-pkg-config" "$work/b.ply")"
check "both consumers wrote the same file" "same" "$(cmp -s "$work/a.ply" "$work/b.ply" && echo same)"

# 4. add_subdirectory of the source tree into the consumer's own project.
quiet cmake -S "$root/tests/consumer" -B "$work/by-subdirectory" -DCONSUMER_USES=subdirectory \
  -DCONSUMER_SHAPESDEMO_SOURCE="$root" "${bar[@]}"
quiet cmake --build "$work/by-subdirectory"
check "subdirectory consumer runs" "$want" "$("$work/by-subdirectory/consumer" "$work/c.ply")"
cache=$work/by-subdirectory/CMakeCache.txt
quiet cmake -S "$root/tests/consumer" -B "$work/opengl-only" -DCONSUMER_USES=opengl-only "${bar[@]}"
keys() { sed -n 's/^\([A-Za-z_][A-Za-z0-9_.+-]*\):.*/\1/p' "$1" | sort; }
# project() itself always records shapesdemo_SOURCE_DIR, _BINARY_DIR and _IS_TOP_LEVEL.
check "no entry of ours in the consumer's cache (beyond finding OpenGL and threads)" "" \
  "$(comm -23 <(keys "$cache") <(keys "$work/opengl-only/CMakeCache.txt") |
     grep -vxE 'shapesdemo_(SOURCE_DIR|BINARY_DIR|IS_TOP_LEVEL)|CONSUMER_SHAPESDEMO_SOURCE' |
     tr '\n' ' ' | sed 's/ $//')"
check "the consumer's build type left alone" "CMAKE_BUILD_TYPE:STRING=" \
  "$(grep -E '^CMAKE_BUILD_TYPE:' "$cache")"
check "built the libraries the consumer links and nothing else of ours" \
  "libshapesdemo-geometry.a libshapesdemo-mesh.a" \
  "$(cd "$work/by-subdirectory/shapesdemo" && find . -type f \( -name '*.a' -o -perm -u+x \) \
     -not -name '*.cmake' -not -path '*/CMakeFiles/*' -printf '%f\n' | sort | tr '\n' ' ' |
     sed 's/ $//')"
quiet cmake --install "$work/by-subdirectory" --prefix "$work/prefix-sub"
check "installed the consumer and the library alone" "bin/consumer $expected" \
  "$(listing "$work/prefix-sub")"

# 5. The library's route with the mesh command: the command and its manual
# page install beside the library, with nothing more than the library needs.
quiet cmake -S "$root" -B "$work/lib-mesh" -DSHAPESDEMO_PROGRAM=OFF -DSHAPESDEMO_MESH_TOOL=ON \
  -DCMAKE_BUILD_TYPE=Release "${bar[@]}"
quiet cmake --build "$work/lib-mesh"
quiet cmake --install "$work/lib-mesh" --prefix "$work/prefix-mesh"
check "installed files, library with the mesh command" \
  "bin/shapesdemo-mesh $expected share/man/man1/shapesdemo-mesh.1.gz" "$(listing "$work/prefix-mesh")"
check "the installed manual page is the command's page" "same" \
  "$(gzip -dc "$work/prefix-mesh/share/man/man1/shapesdemo-mesh.1.gz" |
     cmp -s - "$root/packaging/shapesdemo-mesh.1" && echo same)"
quiet "$work/prefix-mesh/bin/shapesdemo-mesh" cube -o "$work/cube.stl"
check "the installed command writes a mesh" "yes" "$([ -s "$work/cube.stl" ] && echo yes || echo no)"

check_summary library-check
