#!/usr/bin/env bash
# Runs the README's two commands, in order, on a brand-new, minimal Debian 12
# system, as a new user would: a root file system made from Debian's packages
# alone, holding a clean clone of the committed HEAD and nothing else. A
# package that the project's install steps forget, because this machine has
# it by chance, fails here. Prints which command failed and exits non-zero.
# After run-demo.sh, checks that it installed none of the packages only the
# tests need. Needs root; takes about 5 minutes and leaves nothing mounted or
# on disk. CMAKE_BUILD_PARALLEL_LEVEL and CTEST_PARALLEL_LEVEL, when set, are
# passed on to the commands.
#   scripts/fresh-system-check.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/scripts/fresh-debian.sh"

# The README's first sh block, each line without its comment.
mapfile -t commands < <(awk '/^```sh$/ && !open { open = 1; next } /^```/ && open { exit } open' \
  "$root/README.md" | sed 's/[[:space:]]#.*$//; s/^[[:space:]]*//; s/[[:space:]]*$//; /^$/d')
[ ${#commands[@]} -eq 2 ] || {
  echo "fresh-system-check: the README's first sh block should hold two commands, not ${#commands[@]}" >&2
  exit 2
}

# run-demo.sh installs what running the program takes, not the test tools:
# after it, none of the packages that only the tests need may have been
# asked for. One that the program's own packages depend on (fonts-dejavu-core,
# which fontconfig needs) comes in marked as installed automatically.
test_only=$(comm -23 <("$root/scripts/deps.sh" --list test | tr ' ' '\n' | sort) \
  <("$root/scripts/deps.sh" --list program display | tr ' ' '\n' | sort) | tr '\n' ' ')

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
git clone -q --no-hardlinks "$root" "$work/shapesdemo"
git -C "$work/shapesdemo" checkout -q "$(git -C "$root" rev-parse HEAD)"
{
  echo 'set -u'
  echo 'cd /src/shapesdemo'
  for v in CMAKE_BUILD_PARALLEL_LEVEL CTEST_PARALLEL_LEVEL; do
    if [ -n "${!v:-}" ]; then printf 'export %s=%q\n' "$v" "${!v}"; fi
  done
  printf 'test_only=(%s)\n' "$test_only"
  cat <<'END'
installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed" &&
              apt-mark showmanual "$1" | grep -qx "$1"; }
END
  for c in "${commands[@]}"; do
    printf 'echo; echo "==== fresh Debian 12: %s"\n' "$c"
    printf 'started=$SECONDS\n'
    printf '%s || { rc=$?; echo "==== FAILED (exit $rc): %s"; exit 1; }\n' "$c" "$c"
    printf 'echo "==== passed in $((SECONDS - started)) s: %s"\n' "$c"
    if [ "$c" = scripts/run-demo.sh ]; then
      printf 'extra=$(for p in "${test_only[@]}"; do if installed "$p"; then echo "$p"; fi; done)\n'
      printf '[ -z "$extra" ] || { echo "==== FAILED: %s installed test tools:" $extra; exit 1; }\n' "$c"
      printf 'echo "==== %s installed none of the test tools (${test_only[*]})"\n' "$c"
    fi
  done
} >"$work/readme-commands.sh"

echo "fresh-system-check: $(git -C "$root" log -1 --format='%h %s') on a new Debian 12 system"
if fresh_debian_run "$work/readme-commands.sh" "$work/shapesdemo"; then
  echo "fresh-system-check: both README commands passed"
else
  echo "fresh-system-check: FAILED (the line above names the command)" >&2
  exit 1
fi
