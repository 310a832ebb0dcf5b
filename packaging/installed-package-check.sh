#!/usr/bin/env bash
# Runs inside a brand-new minimal Debian 12 root (see scripts/package-check.sh)
# with the packages in /src/debs and the project's display helpers in
# /src/support. As a user would: installs the program package with apt-get,
# which must pull in everything it needs; runs the installed program on a
# virtual display and ends it with a real Escape release, expecting exit
# code 27; builds the consumer project in /src/consumer against the
# development package when there is one; then purges the packages and checks
# that no file of theirs is left. Screenshots go to /src/out. One line per
# check, and a closing count.
set -uo pipefail
export DEBIAN_FRONTEND=noninteractive
passed=0 failed=0
ok() { echo "ok   $*"; passed=$((passed + 1)); }
bad() { echo "FAIL $*"; failed=$((failed + 1)); }
finish() { echo "fresh Debian 12: $passed passed, $failed failed"; [ "$failed" -eq 0 ]; exit $?; }
mkdir -p /src/out

apt-get update -q >/dev/null || { bad "apt-get update"; finish; }
shopt -s nullglob
program_deb=(/src/debs/shapesdemo_*.deb)
dev_deb=(/src/debs/*-dev_*.deb)
[ ${#program_deb[@]} -eq 1 ] || { bad "one program package in /src/debs, found ${#program_deb[@]}"; finish; }

# The program package alone, the way a user installs a downloaded package,
# with its recommendations as apt installs them on a default system (the
# minimal root has them turned off).
if apt-get install -y -q -o APT::Install-Recommends=true "${program_deb[0]}" >/src/out/apt-install.log 2>&1; then
  ok "apt-get install ./$(basename "${program_deb[0]}")"
else
  bad "apt-get install ./$(basename "${program_deb[0]}")"; tail -20 /src/out/apt-install.log; finish
fi
packages=(shapesdemo)
missing=$(ldd /usr/bin/shapesdemo 2>&1 | grep 'not found' || true)
[ -z "$missing" ] && ok "every library of /usr/bin/shapesdemo is there" || bad "missing libraries: $missing"
# SDL opens libGL itself at run time, and Mesa's drivers come through it.
for p in libgl1 libgl1-mesa-dri xfonts-base; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" \
    && ok "pulled in with the program: $p" || bad "not pulled in with the program: $p"
done

# Only now the tools of this check: a virtual X server, a key sender and a
# screenshot taker.
apt-get install -y -q --no-install-recommends xvfb xdotool x11-apps >/src/out/apt-tools.log 2>&1 \
  || { bad "installing the check's own tools"; tail -20 /src/out/apt-tools.log; finish; }

run_program() {
  . /src/support/program-window.sh
  shapesdemo 2>/src/out/program.log &
  local pid=$! window
  window=$(wait_for_window "$pid" 30) || { echo "no window"; kill -9 "$pid" 2>/dev/null; return 1; }
  sleep 2
  xwd -id "$window" -silent >/src/out/installed-program.xwd
  press_escape "$window"
  wait_for_exit "$pid" 30 || { echo "still running after Escape"; kill -9 "$pid"; return 1; }
  echo "exit $exit_code"
}
result=$(LP_NUM_THREADS=2 /src/support/with-xvfb -- bash -c "$(declare -f run_program); run_program" 2>&1)
[ "$result" = "exit 27" ] && ok "installed program ran and ended with 27 on the Escape release" \
  || { bad "installed program: $result"; sed 's/^/  program: /' /src/out/program.log | head -20; }

if [ ${#dev_deb[@]} -eq 1 ]; then
  dev_name=$(dpkg-deb -f "${dev_deb[0]}" Package)
  if apt-get install -y -q "${dev_deb[0]}" >/src/out/apt-dev.log 2>&1; then
    ok "apt-get install ./$(basename "${dev_deb[0]}")"
    packages+=("$dev_name")
  else
    bad "apt-get install ./$(basename "${dev_deb[0]}")"; tail -20 /src/out/apt-dev.log
  fi
  if [ -x /src/consumer-check.sh ]; then
    apt-get install -y -q --no-install-recommends cmake make g++ pkg-config >/src/out/apt-build.log 2>&1 \
      || bad "installing the consumer's build tools"
    if bash /src/consumer-check.sh >/src/out/consumer.log 2>&1; then
      ok "consumer project built against $dev_name and ran"
      grep -E '^(find_package|pkg-config) ' /src/out/consumer.log | sed 's/^/       /'
    else
      bad "consumer project against $dev_name"; tail -30 /src/out/consumer.log | sed 's/^/  consumer: /'
    fi
  fi
fi

# Purge: nothing of either package may stay, neither a file nor a directory
# that no other package owns.
for p in "${packages[@]}"; do dpkg -L "$p"; done | sort -u >/src/out/package-files.txt
if apt-get purge -y -q "${packages[@]}" >/src/out/apt-purge.log 2>&1; then
  ok "apt-get purge ${packages[*]}"
else
  bad "apt-get purge ${packages[*]}"; tail -20 /src/out/apt-purge.log
fi
left=()
while read -r f; do
  [ "$f" = "/." ] && continue
  if [ -d "$f" ] && [ ! -L "$f" ]; then
    dpkg -S "$f" >/dev/null 2>&1 || left+=("$f/")
  elif [ -e "$f" ] || [ -L "$f" ]; then
    left+=("$f")
  fi
done </src/out/package-files.txt
[ ${#left[@]} -eq 0 ] && ok "nothing left after the purge ($(wc -l </src/out/package-files.txt) paths checked)" \
  || bad "left after the purge: ${left[*]}"
finish
