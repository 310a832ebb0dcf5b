# Sourced by the Wine checks: installs Wine with its 32-bit half (the
# program is a 32-bit one; Debian's plain `wine` brings only 64-bit Wine)
# and the 32-bit OpenGL that Wine's opengl32 loads (only a recommendation of
# Wine's, so a minimal system lacks it and the program finds no pixel
# format), and gives the caller a fresh, private Wine prefix.
#   wine_exe ROOT WHO [EXE]   prints EXE, or the windows preset's
#                             shapesdemo.exe, as an absolute path; fails
#                             naming WHO when there is none
#   wine_install ROOT         once, before anything runs under Wine
#   wine_prefix               sets WINEPREFIX to a new prefix
#   wine_clean                ends the prefix's wineserver and removes it
wine_exe() {
  . "$1/scripts/preset.sh"
  local exe=${3:-$(preset_dir windows)/app/shapesdemo.exe}
  [ -f "$exe" ] || { echo "$2: no executable at $exe (run scripts/windows-build.sh)" >&2; return 1; }
  echo "$(cd "$(dirname "$exe")" && pwd)/$(basename "$exe")"
}

wine_install() {
  if ! dpkg --print-foreign-architectures | grep -qx i386; then
    local sudo=()
    [ "$(id -u)" -eq 0 ] || sudo=(sudo)
    "${sudo[@]}" dpkg --add-architecture i386
  fi
  "$1/scripts/deps.sh" windows wine wine32:i386 libgl1:i386 libgl1-mesa-dri:i386
}

wine_prefix() {
  export WINEPREFIX WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  WINEPREFIX=$(mktemp -d)
}

wine_clean() {
  [ -n "${WINEPREFIX:-}" ] || return 0
  wineserver -k 2>/dev/null || true
  wineserver -w 2>/dev/null || true
  rm -rf "$WINEPREFIX"
}
