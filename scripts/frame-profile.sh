#!/usr/bin/env bash
# Profiles the real program with perf, one family at a time, on a virtual
# display, and prints our own code's share of the frame: the samples of the
# program's main thread (the one that runs the frame loop and every OpenGL
# call) split by where they fall, our executable (app, geometry and the
# Win32 layer) against Mesa, SDL, the C library and the kernel, and our
# code's time per frame.
#   scripts/frame-profile.sh [seconds per family]   default 5
# Builds through the bench preset, as scripts/bench.sh does.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/scripts/preset.sh"
build=$(preset_dir bench)
seconds=${1:-5}
. "$root/tests/support/program-window.sh"

"$root/scripts/deps.sh" bench linux-perf
SHAPESDEMO_QUIET_CONFIGURE=1 preset_build bench shapesdemo shapesdemo_swap_counter >/dev/null
program=$build/app/shapesdemo
counter=$build/bench/libshapesdemo_swap_counter.so
out=$build/frame-profile
mkdir -p "$out"

if [ -z "${SHAPESDEMO_PROFILE_ON_DISPLAY:-}" ]; then
  exec env SHAPESDEMO_PROFILE_ON_DISPLAY=1 "$root/tests/support/with-xvfb" -- "$0" "$@"
fi

rate=${SHAPESDEMO_PROFILE_RATE:-999}
echo "| family | frames | frame (wall clock) | main thread per frame | our code per frame | our code's share | Mesa and GL dispatch | kernel | the rest (C library, X11, SDL, ...) |"
echo "|---|---:|---:|---:|---:|---:|---:|---:|---:|"
for family in 0 1 2; do
  name=$(echo boxes spheres cones | cut -d' ' -f$((family + 1)))
  data=$out/perf-$family.data
  frames_file=$out/frames-$family.txt
  rm -f "$frames_file"
  SHAPESDEMO_FRAMES_OUT=$frames_file LD_PRELOAD=$counter \
    perf record -q -F "$rate" -o "$data" -- \
    "$root/tests/support/frozen-clock" "$family" "$program" \
    >"$out/perf-$family.log" 2>&1 &
  perf_pid=$!
  window=$(wait_for_window "$perf_pid" 20) || { cat "$out/perf-$family.log" >&2; exit 1; }
  started=$(date +%s.%N)
  sleep "$seconds"
  press_escape "$window"
  ended=$(date +%s.%N)
  wait_for_exit "$perf_pid" 20 || { echo "frame-profile: the program did not end" >&2; exit 1; }
  frames=$(awk '{ print $2 }' "$frames_file")
  # The main thread is the one thread that keeps the program's name (the
  # renderer's threads are named llvmpipe-N); its sampled time (ns of CPU
  # clock) by shared object.
  perf report -i "$data" --sort pid,dso --stdio -F period,pid,dso 2>/dev/null |
    awk -v f="$frames" -v t0="$started" -v t1="$ended" -v n="$name" '
    /^#/ || $2 !~ /^[0-9]+:shapesdemo$/ { next }
    { dso = $3; for (k = 4; k <= NF; ++k) dso = dso " " $k; sub(/ tid [0-9]+$/, "", dso)
      ns[dso] += $1; total += $1 }
    END {
      for (d in ns) {
        if (d ~ /^(swrast_dri|libglapi|libGL|libOpenGL|libLLVM)|^\[JIT\]/) mesa += ns[d]
        else if (d == "[kernel.kallsyms]") kernel += ns[d]
      }
      ours = ns["shapesdemo"] + 0
      printf "| %s | %d | %.0f us | %.0f us | %.1f us | %.2f %% | %.0f %% | %.0f %% | %.0f %% |\n",
        n, f, (t1 - t0) / f * 1e6, total / f / 1e3, ours / f / 1e3, ours / total * 100,
        mesa / total * 100, kernel / total * 100, (total - ours - mesa - kernel) / total * 100
    }'
done
