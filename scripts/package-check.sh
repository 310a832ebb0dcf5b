#!/usr/bin/env bash
# Builds the Debian packages with CPack, checks them with lintian (no error,
# no warning) and appstreamcli, then proves them on a brand-new minimal
# Debian 12 root made by mmdebstrap from this machine's package sources:
# apt-get installs the program package with every dependency, the installed
# program runs on a virtual display and ends with 27 on a real Escape
# release, the consumer project builds against the development package (when
# there is one), and apt-get purge leaves no file behind
# (packaging/fresh-system-check.sh). The root lives only inside mmdebstrap's
# run (target /dev/null): nothing stays mounted or on disk. Needs root.
#   scripts/package-check.sh
# The packages stay in BUILD/packages (BUILD: SHAPESDEMO_PACKAGE_BUILD_DIR,
# default build-package), the installed program's screenshot in
# out/installed-program.png.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${SHAPESDEMO_PACKAGE_BUILD_DIR:-$root/build-package}
[ "$(id -u)" -eq 0 ] || { echo "package-check: run as root (mmdebstrap and chroot)" >&2; exit 2; }

"$root/scripts/deps.sh" dpkg-dev file lintian appstream mmdebstrap imagemagick
cmake -S "$root" -B "$build" -DBUILD_TESTING=OFF -DCMAKE_BUILD_TYPE=Release
cmake --build "$build" -j"$(nproc)"
rm -rf "$build/packages"
cpack --config "$build/CPackConfig.cmake" -B "$build/packages"
debs=("$build"/packages/*.deb)
echo
for deb in "${debs[@]}"; do
  echo "==== $(basename "$deb")"
  dpkg-deb --info "$deb" | sed -n '/^ Package:/,$p'
done

echo
echo "==== lintian (fails on any error or warning)"
lintian --fail-on error,warning --info --display-info "${debs[@]}" 2>&1 \
  | grep -v '^N: running with root privileges is not recommended!$'
echo "lintian: no error, no warning"

echo
echo "==== appstreamcli validate (the packaged metainfo)"
unpacked=$(mktemp -d)
work=$(mktemp -d)
trap 'rm -rf "$unpacked" "$work"' EXIT
dpkg-deb -x "$build"/packages/shapesdemo_*.deb "$unpacked"
appstreamcli validate --no-net --pedantic "$unpacked"/usr/share/metainfo/*.metainfo.xml

echo
echo "==== a brand-new Debian 12 root: install, run, build against, purge"
mkdir -p "$work/src/debs" "$work/src/support"
cp "${debs[@]}" "$work/src/debs/"
cp "$root/tests/support/with-xvfb" "$root/tests/support/program-window.sh" "$work/src/support/"
cp "$root/packaging/fresh-system-check.sh" "$work/src/"
mkdir -p "$root/out"
rm -f "$root/out/installed-program.png"
strap() {
  mmdebstrap --quiet --variant=apt \
    --customize-hook='cp /etc/resolv.conf "$1/etc/resolv.conf"' \
    --customize-hook="copy-in $work/src /" \
    --customize-hook='chroot "$1" /usr/bin/env -i HOME=/root TERM=dumb PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin bash /src/fresh-system-check.sh' \
    --customize-hook="copy-out /src/out $work" \
    bookworm /dev/null "$@"
}
# The same package sources as this machine's, where it has them in deb822 form.
sources=$(ls /etc/apt/sources.list.d/*.sources 2>/dev/null | head -n 1 || true)
if [ -n "$sources" ]; then strap - <"$sources"; else strap; fi
convert "$work/out/installed-program.xwd" "$root/out/installed-program.png"
echo "package-check: the installed program's screenshot is out/installed-program.png"
