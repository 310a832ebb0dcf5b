#!/usr/bin/env bash
# family_at (tests/support/program-window.sh), which run-demo.sh uses to name
# the family it showed, against the C library's own srand and rand (the
# family_of program) for a table of seconds: the seed's edges (0, which
# glibc takes as 1, the signed and unsigned 32-bit limits, a second past them
# that the cast to unsigned wraps), the seconds of family-times, and a run of
# consecutive seconds of this era. Then each family-times second picks its
# line's family.
#   family_at_test.sh FAMILY_OF
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../support/program-window.sh"
family_of=$1

seconds=(0 1 2 2147483646 2147483647 2147483648 4294967295 4294967296 4294967297)
for f in 0 1 2; do seconds+=("$(date -u -d "$(family_time "$f")" +%s)"); done
for ((t = 1766400000; t < 1766400300; t++)); do seconds+=("$t"); done

failed=0
while read -r second want; do
  got=$(family_at "$second")
  [ "$got" = "$want" ] || { echo "FAIL second $second: family_at says $got, the C library $want"; failed=1; }
done < <("$family_of" "${seconds[@]}")
for f in 0 1 2; do
  got=$(family_at "$(date -u -d "$(family_time "$f")" +%s)")
  [ "$got" = "$f" ] || { echo "FAIL family-times line $f picks family $got"; failed=1; }
done
[ "$(families_between 1766400000 1766400000)" = "$(family_name "$(family_at 1766400000)")" ] ||
  { echo "FAIL families_between of one second is not that second's family"; failed=1; }
[ "$failed" -eq 0 ] && echo "family_at: ${#seconds[@]} seconds agree with the C library"
exit "$failed"
