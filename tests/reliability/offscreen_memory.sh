#!/usr/bin/env bash
# The program on SDL's offscreen driver, which the user may name: presenting
# an offscreen surface does nothing, and unflushed frames piled up in the
# driver (0.7 GB more resident memory every 2 s). Resident memory over 5 s
# must stay flat and SIGTERM must end the program within 2 s with 0.
#   offscreen_memory.sh PROGRAM
set -euo pipefail
here=$(dirname "$0")
program=$1
. "$here/attack.sh"

rss_mb() { awk '/^VmRSS:/ {print int($2 / 1024)}' /proc/"$1"/status 2>/dev/null || echo 0; }

env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=offscreen LP_NUM_THREADS=2 "$program" >"$log" 2>&1 &
pid=$!
samples=()
for second in 1 2 3 4 5; do
  sleep 1
  kill -0 "$pid" 2>/dev/null || { wait "$pid" || exit_code=$?; pid=; fail "the program ended by itself (exit code ${exit_code:-0})"; }
  samples+=("$(rss_mb "$pid")")
done
echo "resident memory at 1..5 s: ${samples[*]} MB"
growth=$(( samples[4] - samples[1] ))
[ "$growth" -le 64 ] || fail "resident memory grew by $growth MB from 2 s to 5 s"
[ "${samples[4]}" -le 1024 ] || fail "resident memory reached ${samples[4]} MB"
kill -TERM "$pid"
ended_within "$pid" 2000 || fail "still running 2 s after SIGTERM"
pid=
[ "$exit_code" -eq 0 ] || fail "exit code $exit_code after SIGTERM, expected 0"
echo "SIGTERM ended it in $took_ms ms with 0"
