#!/usr/bin/env bash
# The program's command line on Linux: --help and --version answer and exit
# before the Win32 program starts, an output that cannot be written fails
# with one line, and every other argument is left to the program, which
# ignores it. Runs with no display, so that a started program shows itself
# by its creation error on standard error.
#   command_line.sh PROGRAM VERSION
set -euo pipefail
program=$1
version=$2
out=$(mktemp) err=$(mktemp)
trap 'rm -f "$out" "$err"' EXIT
failed=0

# Each row, fields split by '~': arguments, where standard output goes (file
# or full), the exit code, an extended regular expression all of standard
# output must match, the same for standard error.
usage_re='^Usage: shapesdemo \[--help \| --version\]'$'\n''.*Escape.*Exit status:.*27.*128 \+ N.*shapesdemo\(6\)\.$'
rows=(
  "--help~file~0~$usage_re~^$"
  "--version~file~0~^shapesdemo ${version//./\\.}$~^$"
  "-x --version --help~file~0~^shapesdemo ${version//./\\.}$~^$"
  "--help~full~1~~^shapesdemo: cannot write the help: No space left on device$"
  "--version~full~1~~^shapesdemo: cannot write the version: No space left on device$"
  "--helpx -v~file~0~^$~^ERROR: Window Creation Error\."
)
for row in "${rows[@]}"; do
  IFS='~' read -r args target code out_re err_re <<<"$row"
  read -ra argv <<<"$args"
  rc=0
  if [ "$target" = full ]; then
    env -u DISPLAY -u WAYLAND_DISPLAY "$program" "${argv[@]}" >/dev/full 2>"$err" || rc=$?
    : >"$out"
  else
    env -u DISPLAY -u WAYLAND_DISPLAY "$program" "${argv[@]}" >"$out" 2>"$err" || rc=$?
  fi
  problems=()
  [ "$rc" -eq "$code" ] || problems+=("exit code $rc, expected $code")
  [[ "$(cat "$out")" =~ $out_re ]] || problems+=("standard output: $(head -c 300 "$out")")
  [[ "$(cat "$err")" =~ $err_re ]] || problems+=("standard error: $(head -c 300 "$err")")
  if [ ${#problems[@]} -gt 0 ]; then
    failed=1
    printf 'FAIL: shapesdemo %s (output to %s): %s\n' "$args" "$target" "${problems[*]}" >&2
  else
    echo "ok: shapesdemo $args (output to $target): exit $rc"
  fi
done
exit "$failed"
