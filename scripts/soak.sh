#!/usr/bin/env bash
# Soak: the program, built with ASan, UBSan and LSan, runs each scene family
# for a number of frames on a virtual display and is ended by a real Escape
# release. Passes when every run exits with 27, prints no sanitizer report
# and its resident memory after warm-up stays flat.
#   scripts/soak.sh [FRAMES]      (default 10000 per family)
# Frames are counted by the soak build of the program (shapesdemo_soak: the
# program's own objects with a counter wrapped around SwapBuffers), which
# reports the count and VmRSS every 1000 frames; it is built through the
# sanitize preset, in build-sanitize. SHAPESDEMO_SOAK_RSS_SLACK_KB
# is the growth allowed from warm-up to the end (default 8192).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/scripts/preset.sh"
build=$(preset_dir sanitize)
frames=${1:-10000}
warmup=1000
slack=${SHAPESDEMO_SOAK_RSS_SLACK_KB:-8192}
. "$root/tests/support/program-window.sh"

if [ "${SOAK_ONE:-}" = "" ]; then
  "$root/scripts/deps.sh" test
  SHAPESDEMO_QUIET_CONFIGURE=1 preset_build sanitize shapesdemo_soak
  . "$root/tests/reliability/sanitizer-env.sh" "$build"
  # The family follows the calendar time, frozen at a second that picks it.
  failed=0
  for family in 0 1 2; do
    SOAK_ONE=1 "$root/tests/support/with-xvfb" -- "$0" "$frames" "$family" || failed=1
  done
  [ "$failed" -eq 0 ] && echo "soak: all families passed" || echo "soak: FAILED"
  exit "$failed"
fi

# One family on the display that with-xvfb started.
family=$2
when=$(family_time "$family")
program=$build/tests/reliability/shapesdemo_soak
log=$(mktemp)
pid=
cleanup() { [ -n "$pid" ] && { kill -9 "$pid" 2>/dev/null || true; }; rm -f "$log"; }
trap cleanup EXIT
fail() { echo "soak family $family: FAIL: $*"; grep -v '^soak:' "$log" | head -40 | sed 's/^/  program: /'; exit 1; }
last_frames() { awk '/^soak: frames/{n=$3} END{print n+0}' "$log"; }

start=$(date +%s)
SHAPESDEMO_SOAK_EVERY=1000 "$root/tests/support/frozen-clock" "$family" "$program" 2>"$log" &
pid=$!
window=$(wait_for_window "$pid" 20) || fail "ended or showed no window"
# Bounded: 20 minutes for the frames, whatever the machine.
for _ in $(seq 2400); do
  [ "$(last_frames)" -ge "$frames" ] && break
  kill -0 "$pid" 2>/dev/null || fail "ended after $(last_frames) frames"
  sleep 0.5
done
[ "$(last_frames)" -ge "$frames" ] || fail "only $(last_frames) frames in 20 minutes"
press_escape "$window"
wait_for_exit "$pid" 30 || fail "still running 30 s after Escape"
rc=$exit_code
pid=
seconds=$(( $(date +%s) - start ))
total=$(last_frames)
grep -q 'Sanitizer\|runtime error' "$log" && fail "sanitizer report"
[ "$rc" -eq 27 ] || fail "exit code $rc, expected 27"
seen=$(awk '/^soak: frames/{t=$8} END{print t}' "$log")
[ "$seen" = "$(TZ=UTC date -d "$when" +%s)" ] || fail "the program saw time $seen, not the frozen $when"
# Flat: the mean of the last three readings before Escape against the mean
# of the first three from warm-up on (single readings swing by a few MB).
readings=$(awk -v w="$warmup" '/^soak: frames/ && $3 % 1000 == 0 && $3 >= w {print $5}' "$log")
count=$(echo "$readings" | wc -l)
[ "$count" -ge 6 ] || fail "only $count memory readings"
early=$(echo "$readings" | head -n3 | awk '{s+=$1} END{printf "%d", s/NR}')
late=$(echo "$readings" | tail -n3 | awk '{s+=$1} END{printf "%d", s/NR}')
at_exit=$(awk '/^soak: frames/{r=$5} END{print r}' "$log")
growth=$(( late - early ))
echo "soak family $family: $total frames in ${seconds}s, exit $rc; VmRSS ${early} kB after warm-up (frames $warmup-$((warmup + 2000))), ${late} kB at the end, growth ${growth} kB; ${at_exit} kB after release"
echo "  VmRSS every 1000 frames (kB): $(echo $readings)"
[ "$growth" -le "$slack" ] || fail "resident memory grew by ${growth} kB after warm-up (allowed ${slack} kB)"
