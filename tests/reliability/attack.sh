# attack.sh: what the reliability scripts that attack the running program
# share, beside tests/support/program-window.sh. Sourcing it makes `log`, a
# new file for the program's output, and an empty `pid`, for the program's
# process, and sets an EXIT trap that ends that process, calls cleanup_more
# (a script that starts more, or makes more files, redefines it) and
# removes the log. The program may have ended already, and the trap runs
# under errexit: a kill that finds nothing must not cut the cleaning short.
log=$(mktemp)
pid=
cleanup_more() { :; }
end_attack() {
  [ -n "$pid" ] && { kill -9 "$pid" 2>/dev/null || true; }
  cleanup_more || true
  rm -f "$log"
}
trap end_attack EXIT

fail() { echo "FAIL: $*" >&2; [ -s "${log:-}" ] && sed 's/^/  program: /' "$log" >&2; exit 1; }

# now_ms: a monotonic clock in milliseconds.
now_ms() { echo $(( $(date +%s%N) / 1000000 )); }

# ended_within PID MS: waits up to MS milliseconds for PID, a child of this
# shell, to end; sets exit_code and took_ms. Returns 1 when it still runs.
ended_within() {
  local pid=$1 limit=$2 start
  start=$(now_ms)
  while kill -0 "$pid" 2>/dev/null; do
    took_ms=$(( $(now_ms) - start ))
    [ "$took_ms" -gt "$limit" ] && return 1
    sleep 0.01
  done
  took_ms=$(( $(now_ms) - start ))
  exit_code=0
  wait "$pid" || exit_code=$?
}

# children_of PID: the processes PID started, one per line.
children_of() { cat /proc/"$1"/task/*/children 2>/dev/null | tr ' ' '\n' | grep . || true; }
