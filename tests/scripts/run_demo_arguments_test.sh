#!/usr/bin/env bash
# scripts/run-demo.sh answers --help with its own usage, and refuses a bad
# argument, before it installs or builds anything: with apt, dpkg and cmake
# replaced by stand-ins that note any call, each case must end with its exit
# status and message and leave no note.
#   run_demo_arguments_test.sh RUN-DEMO.SH
set -uo pipefail
script=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/bin"
for tool in apt-get dpkg-query cmake sudo; do
  printf '#!/bin/sh\necho "%s $*" >>"%s/called"\nexit 1\n' "$tool" "$work" >"$work/bin/$tool"
  chmod +x "$work/bin/$tool"
done
failed=0
# arguments | exit status | a line the output must hold
cases=(
  "--help|0|Usage: scripts/run-demo.sh [FRAME]"
  "-h|0|Exit status: 0 when the program ended normally"
  "abc|2|run-demo.sh: FRAME must be a whole number from 1 to 3600, not 'abc' (see --help)"
  "0|2|not '0'"
  "3601|2|not '3601'"
  "030|2|not '030'"
  "99999999999999999999|2|not '99999999999999999999'"
  "30 40|2|run-demo.sh: one argument at most"
)
for entry in "${cases[@]}"; do
  IFS='|' read -r args want_status want_line <<<"$entry"
  rm -f "$work/called"
  # shellcheck disable=SC2086  # the arguments are words
  out=$(PATH="$work/bin:$PATH" DISPLAY= bash "$script" $args 2>&1)
  status=$?
  if [ "$status" != "$want_status" ] || ! grep -qF -- "$want_line" <<<"$out" || [ -e "$work/called" ]; then
    echo "FAIL run-demo.sh $args: exit $status (expected $want_status), output: $out"
    [ -e "$work/called" ] && echo "  and it called: $(tr '\n' ';' <"$work/called")"
    failed=1
  else
    echo "ok   run-demo.sh $args: exit $status"
  fi
done
exit "$failed"
