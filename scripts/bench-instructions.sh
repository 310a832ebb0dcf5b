#!/usr/bin/env bash
# Counts the instructions per record of every generator and of its baselines
# with callgrind (exact and repeatable, unlike a timer) and prints one table:
# ours over the write-only loop, and for the two-colour shapes also over the
# loop that writes the records with one rand() per record.
#   scripts/bench-instructions.sh [n...]    default counts 8 and 12
# Builds through the bench preset, as scripts/bench.sh does.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/scripts/preset.sh"
build=$(preset_dir bench)

"$root/scripts/deps.sh" bench valgrind
SHAPESDEMO_QUIET_CONFIGURE=1 preset_build bench shapesdemo_instructions >/dev/null

out=$build/callgrind
rm -rf "$out" && mkdir -p "$out"
valgrind --tool=callgrind --collect-atstart=no --compress-strings=no --compress-pos=no --callgrind-out-file="$out/cg.out" \
  "$build/bench/shapesdemo_instructions" "$@" 2>"$out/valgrind.log" ||
  { cat "$out/valgrind.log" >&2; exit 1; }

# One dump per case: its name (from the trigger) and its instruction total.
for f in $(ls -v "$out"/cg.out.*); do
  awk '/^desc: Trigger: Client Request: / { sub(/^desc: Trigger: Client Request: /, ""); name = $0 }
       /^totals: / { total = $2 }
       END { print name, total }' "$f"
done | awk '
  { split($1, p, "/"); sub("records=", "", $2); key = p[2] "/" p[3]
    ipr[p[1] "|" key] = $3 / $2; recs[key] = $2
    if (!(key in seen)) { seen[key] = 1; order[++n] = key } }
  END {
    print "| generator | n | records | ours instr/rec | write-only instr/rec | ratio | write+rand instr/rec | ratio |"
    print "|---|---:|---:|---:|---:|---:|---:|---:|"
    for (i = 1; i <= n; ++i) {
      k = order[i]; split(k, p, "/")
      g = ipr["generate|" k]; w = ipr["write_only|" k]; r = ipr["write_rand|" k]
      printf "| %s | %s | %d | %.1f | %.1f | %.2f |", p[1], p[2], recs[k], g, w, g / w
      if (r != "") printf " %.1f | %.2f |\n", r, g / r; else printf " | |\n"
    }
  }'
