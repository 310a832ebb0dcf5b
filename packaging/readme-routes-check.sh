#!/usr/bin/env bash
# Runs inside a brand-new minimal Debian 12 root (see scripts/package-check.sh)
# holding a clean clone of the project in /src/shapesdemo and the two
# install blocks as /src/route-1.sh (the Debian package) and /src/route-2.sh
# (CMake). Runs each block's lines as written, as root, then checks what it
# installed and removes it the way docs/install.md says: apt-get purge for the
# package, the uninstall target for CMake, which must leave /usr/local as it
# found it. One line per check, and a closing count.
set -uo pipefail
export DEBIAN_FRONTEND=noninteractive
passed=0 failed=0
ok() { echo "ok   $*"; passed=$((passed + 1)); }
bad() { echo "FAIL $*"; failed=$((failed + 1)); }
finish() { echo "install routes: $passed passed, $failed failed"; [ "$failed" -eq 0 ]; exit $?; }
cd /src/shapesdemo

echo "==== the package route, as docs/install.md gives it"
if bash -e /src/route-1.sh >/tmp/route-1.log 2>&1; then ok "package route ran"; else
  bad "package route"; tail -30 /tmp/route-1.log; finish; fi
[ "$(dpkg-query -W -f='${Status}' shapesdemo 2>/dev/null)" = "install ok installed" ] \
  && ok "shapesdemo installed" || bad "shapesdemo not installed"
[ "$(command -v shapesdemo)" = /usr/bin/shapesdemo ] && ok "shapesdemo on the PATH: /usr/bin/shapesdemo" \
  || bad "shapesdemo on the PATH: $(command -v shapesdemo || echo none)"
apt-get purge -y -q shapesdemo >/tmp/purge.log 2>&1 && [ ! -e /usr/bin/shapesdemo ] \
  && ok "apt-get purge shapesdemo" || { bad "apt-get purge shapesdemo"; tail -10 /tmp/purge.log; }

echo "==== the CMake route, as docs/install.md gives it"
# man, to check that it finds the installed manual page.
apt-get install -y -q --no-install-recommends man-db >/tmp/man-db.log 2>&1 || bad "installing man-db"
before=$(find /usr/local | sort)
if bash -e /src/route-2.sh >/tmp/route-2.log 2>&1; then ok "CMake route ran"; else
  bad "CMake route"; tail -30 /tmp/route-2.log; finish; fi
for f in bin/shapesdemo share/applications/shapesdemo.desktop share/man/man6/shapesdemo.6.gz \
         share/icons/hicolor/256x256/apps/shapesdemo.png share/metainfo/org.example.shapesdemo.metainfo.xml; do
  [ -e "/usr/local/$f" ] && ok "installed /usr/local/$f" || bad "not installed: /usr/local/$f"
done
# (/usr/local/man is a link to /usr/local/share/man.)
[ "$(readlink -f "$(man -w shapesdemo 2>/dev/null)")" = /usr/local/share/man/man6/shapesdemo.6.gz ] \
  && ok "man finds shapesdemo(6) under /usr/local" || bad "man does not find shapesdemo(6): $(man -w shapesdemo 2>&1)"
# The build directory is the route's own: the one its install line names.
route_build=$(sed -n 's/^cmake --install \([^ ]*\).*/\1/p' /src/route-2.sh | head -n1)
if cmake --build "${route_build:-build}" --target uninstall >/tmp/uninstall.log 2>&1; then ok "uninstall target ran"; else
  bad "uninstall target"; tail -10 /tmp/uninstall.log; fi
after=$(find /usr/local | sort)
[ "$before" = "$after" ] && ok "/usr/local as before the install" \
  || bad "/usr/local differs after the uninstall: $(diff <(echo "$before") <(echo "$after") | grep '^[<>]' | tr '\n' ' ')"
finish
