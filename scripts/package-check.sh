#!/usr/bin/env bash
# Builds the Debian packages with CPack, checks them with lintian (no error,
# no warning) and appstreamcli, then proves them on a brand-new minimal
# Debian 12 root made by mmdebstrap from this machine's package sources:
# apt-get installs the program package with every dependency, the installed
# program runs on a virtual display and ends with 27 on a real Escape
# release, the consumer project builds against the development package (when
# there is one), and apt-get purge leaves no file behind
# (packaging/installed-package-check.sh). Then, on a second new root, runs the
# two install routes of docs/install.md as written, from a clean clone of the committed
# HEAD (packaging/readme-routes-check.sh). Each root lives only inside
# mmdebstrap's run (target /dev/null): nothing stays mounted or on disk.
# Needs root.
#   scripts/package-check.sh
# The packages stay in build-package/packages (the package preset's
# directory), the installed program's screenshot in out/installed-program.png.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/scripts/preset.sh"
build=$(preset_dir package)
[ "$(id -u)" -eq 0 ] || { echo "package-check: run as root (mmdebstrap and chroot)" >&2; exit 2; }

"$root/scripts/deps.sh" package
preset_build package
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
lintian --fail-on error,warning --info --display-info --pedantic "${debs[@]}" 2>&1 \
  | { grep -v '^N: running with root privileges is not recommended!$' || true; }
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
cp "$root/packaging/installed-package-check.sh" "$work/src/"
# The consumer project of the library, for the development package.
if [ -d "$root/tests/consumer" ]; then
  cp -r "$root/tests/consumer" "$work/src/consumer"
  cp "$root/packaging/consumer-check.sh" "$work/src/"
fi
mkdir -p "$root/out"
rm -f "$root/out/installed-program.png"
. "$root/scripts/fresh-debian.sh"
fresh_debian_run --then "copy-out /src/out $work" "$work/src/installed-package-check.sh" "$work"/src/*
convert "$work/out/installed-program.xwd" "$root/out/installed-program.png"
echo "package-check: the installed program's screenshot is out/installed-program.png"

echo
echo "==== the two install routes of docs/install.md, each on a brand-new Debian 12 root"
rm -rf "$work/src"
mkdir -p "$work/src"
git clone -q --no-hardlinks "$root" "$work/src/shapesdemo"
git -C "$work/src/shapesdemo" checkout -q "$(git -C "$root" rev-parse HEAD)"
awk '/^```sh$/ { n++; open = 1; next } /^```/ { open = 0; next }
     open { print > (dir "/route-" n ".sh") }' dir="$work/src" "$root/docs/install.md"
[ -s "$work/src/route-1.sh" ] && [ -s "$work/src/route-2.sh" ] && [ ! -e "$work/src/route-3.sh" ] \
  || { echo "package-check: docs/install.md should hold two sh blocks, one per install route" >&2; exit 1; }
cp "$root/packaging/readme-routes-check.sh" "$work/src/"
fresh_debian_run "$work/src/readme-routes-check.sh" "$work"/src/*
echo "package-check: passed"
