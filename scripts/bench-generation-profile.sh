#!/usr/bin/env bash
# Where a one-colour generator's time goes, from perf's samples: each of the
# four generators at 12 x 12 (shapesdemo_generation_parts) and the 2048 x
# 2048 sphere (shapesdemo_bench, its first iteration left out: perf starts
# after 4 s), the samples split into the corners and their records (the
# generator's own loop), the face normals (the kernels of face_normals.cpp),
# sin and cos (the C library's), the allocator, the kernel (for the large
# sphere: the fresh pages of its 960 MiB array, zeroed and mapped) and the
# rest. Prints a Markdown table of shares. Pin it with taskset; perf's
# software clock is used, so it runs in virtual machines too.
#   scripts/bench-generation-profile.sh [seconds per case]   default 2
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/scripts/preset.sh"
build=$(preset_dir bench)
seconds=${1:-2}
[[ "$seconds" =~ ^[0-9]+$ ]] && [ "$seconds" -ge 1 ] || { echo "usage: $0 [SECONDS]" >&2; exit 2; }
"$root/scripts/deps.sh" bench linux-perf
SHAPESDEMO_QUIET_CONFIGURE=1 preset_build bench shapesdemo_bench >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# profile NAME DELAY_MS PROGRAM ARGS...: the samples' shares by symbol.
profile() {
  local name=$1 delay=()
  [ "$2" -gt 0 ] && delay=(-D "$2")
  shift 2
  perf record -q -e cpu-clock "${delay[@]}" -o "$work/$name.data" -- "$@" >/dev/null 2>&1
  perf report -q -i "$work/$name.data" --stdio --sort sym --percent-limit 0 2>/dev/null |
    awk -v name="$name" 'NF >= 3 {
      share = $1; kind = $2; sub("%", "", share); $1 = ""; $2 = ""; sub(/^ +/, "")
      print name "\t" share "\t" kind "\t" $0
    }'
}

parts=$build/bench/shapesdemo_generation_parts
{
  for g in cube sphere cylinder disk; do
    profile "$g 12 x 12" 0 "$parts" --benchmark_filter="^generate/$g/12/" \
      --benchmark_min_time="$seconds"
  done
  profile "sphere 2048 x 2048" 4000 "$build/bench/shapesdemo_bench" \
    --benchmark_filter='^generate_large/sphere/2048/' --benchmark_min_time=$((seconds + 6))
} | awk -F'\t' '
  {
    where = "rest"
    if ($3 == "[k]") where = "kernel"
    else if ($4 ~ /^kogl::detail::.*fill_|^kogl::detail::fill_face_normals/) where = "normals"
    else if ($4 ~ /^__sincos|^__sin|^__cos|^sincos|^sin$|^cos$/) where = "trig"
    else if ($4 ~ /^kogl::detail::emit_|^kogl::(cube|sphere|cylinder|disk)::/) where = "records"
    else if ($4 ~ /malloc|free|^operator new|^operator delete|^_int_/) where = "alloc"
    share[$1, where] += $2
    if (!($1 in seen)) { seen[$1] = 1; order[++n] = $1 }
  }
  END {
    print "| case | corners and records | face normals | sin and cos | allocator | kernel | the rest |"
    print "|---|---:|---:|---:|---:|---:|---:|"
    split("records normals trig alloc kernel rest", w, " ")
    for (i = 1; i <= n; i++) {
      line = "| " order[i]
      for (k = 1; k <= 6; k++) line = line sprintf(" | %.0f %%", share[order[i], w[k]])
      print line " |"
    }
  }'
