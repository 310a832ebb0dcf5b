# Sourced by the scripts: every build goes through a preset of
# CMakePresets.json, each in a directory of its own, so that no two
# configurations ever share a cache.
#   preset_build PRESET [TARGET...]   configure and build (every target when none)
#   preset_dir PRESET                 the preset's build directory
# Quiet configure with SHAPESDEMO_QUIET_CONFIGURE=1. Builds run
# CMAKE_BUILD_PARALLEL_LEVEL jobs (scripts/parallel.sh: the cores by default).
preset_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
. "$preset_root/scripts/parallel.sh"

preset_dir() {
  # As the presets' binaryDir: build for default, build-PRESET for the rest.
  if [ "$1" = default ]; then echo "$preset_root/build"; else echo "$preset_root/build-$1"; fi
}

preset_build() {
  local preset=$1 targets=()
  shift
  for t in "$@"; do targets+=(--target "$t"); done
  (
    cd "$preset_root"
    if [ "${SHAPESDEMO_QUIET_CONFIGURE:-0}" = 1 ]; then
      cmake --preset "$preset" >/dev/null
    else
      cmake --preset "$preset"
    fi
    cmake --build --preset "$preset" "${targets[@]}"
  )
}
