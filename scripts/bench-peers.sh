#!/usr/bin/env bash
# The mesh command against other tools writing the same mesh to the same
# format: meshio (Debian's python3-meshio), assimp's exporter (Debian's
# libassimp, bench/peer_assimp.cpp) and Blender's exporters (Debian's
# Blender, headless, bench/peer_blender.py). Each peer is given the mesh the
# command wrote (read back from the command's own file, bench/peer_mesh.py)
# and only its write call is timed; the command is timed whole, as a user
# runs it (process start and generation included). Files go to /dev/shm.
#
# The cases (sphere size, format, mesh, peers):
#   512 x 512: STL, PLY binary, OBJ unwelded (meshio, assimp, Blender); PLY
#   binary and OBJ welded (the same); GLB welded (assimp, Blender: both write
#   indexed glTF, so the command runs with --weld)
#   2048 x 2048: STL, PLY binary unwelded, PLY binary welded (meshio,
#   assimp); GLB welded (assimp). The text writers and Blender run at
#   512 x 512 only (the tables' times and peak memory tell why).
# Every run goes through every case on one core (taskset -c CPU), then on all,
# the command and its peers one after the other in each case; each figure is
# the median of REPS calls (the command's REPS runs, a peer's REPS calls in
# one process), given as its range over the runs. A peer whose mesh is not
# the command's (another count of vertices or triangles) stops the script.
# Nothing here fails on a timing.
#   scripts/bench-peers.sh [--runs N] [--reps N] [--cpu CPU] [--update-docs]
#     (defaults: 2 runs, 3 calls, the last CPU allowed; --update-docs puts
#     the tables into docs/benchmarks.md between its bench-peers marks)
#   scripts/bench-peers.sh --report [--update-docs]   the last runs' tables again
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/scripts/preset.sh"
build=$(preset_dir bench)
results=$build/peers
runs=2
reps=3
cpu=$(taskset -cp $$ | sed 's/.*: *//; s/.*[,-]//')
update_docs=0
report_only=0
usage() {
  echo "usage: $0 [--runs N] [--reps N] [--cpu CPU] [--update-docs] | --report [--update-docs]" >&2
  exit 2
}
while [ $# -gt 0 ]; do
  case "$1" in
    --runs) [ $# -ge 2 ] || usage; runs=$2; shift ;;
    --reps) [ $# -ge 2 ] || usage; reps=$2; shift ;;
    --cpu) [ $# -ge 2 ] || usage; cpu=$2; shift ;;
    --update-docs) update_docs=1 ;;
    --report) report_only=1 ;;
    *) usage ;;
  esac
  shift
done

cases='512 stl unwelded meshio assimp blender
512 ply-binary unwelded meshio assimp blender
512 obj unwelded meshio assimp blender
512 ply-binary welded meshio assimp blender
512 obj welded meshio assimp blender
512 glb welded assimp blender
2048 stl unwelded meshio assimp
2048 ply-binary unwelded meshio assimp
2048 ply-binary welded meshio assimp
2048 glb welded assimp'

# The median of the numbers given.
median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

run_all() {
  "$root/scripts/deps.sh" bench blender
  SHAPESDEMO_QUIET_CONFIGURE=1 preset_build bench shapesdemo-mesh shapesdemo_peer_assimp >/dev/null
  local command=$build/tools/shapesdemo-mesh assimp=$build/bench/shapesdemo_peer_assimp
  local python=/usr/bin/python3  # Debian's, which has meshio and numpy
  shm=/dev/shm/shapesdemo-peers-$$  # global: the exit trap removes it
  mkdir -p "$results" "$shm"
  trap 'rm -rf "$shm"' EXIT
  rm -f "$results"/results.tsv "$results"/info
  {
    # The command's own commit: the last change to its sources and build,
    # which a rebase of the benchmark's own files leaves as it is.
    echo "commit $(git -C "$root" log -1 --format=%h -- geometry tools cmake CMakeLists.txt)"
    echo "date $(date -u +%Y-%m-%d)"
    echo "load $(cut -d' ' -f1 /proc/loadavg)"
    echo "cpu $cpu"
    echo "runs $runs"
    echo "reps $reps"
  } >"$results/info"

  # The peers' sources: the command's own files of each size (STL for STL,
  # PLY binary for PLY, OBJ and GLB), welded and not.
  local n
  for n in $(echo "$cases" | awk '{ print $1 }' | sort -un); do
    "$command" sphere --stacks "$n" --slices "$n" --format stl -o "$results/src-$n-unwelded.stl" >/dev/null
    "$command" sphere --stacks "$n" --slices "$n" --format ply-binary -o "$results/src-$n-unwelded.ply" >/dev/null
    "$command" sphere --stacks "$n" --slices "$n" --format ply-binary --weld -o "$results/src-$n-welded.ply" >/dev/null
  done

  local run cores pin size format variant peers peer t0 t1 line times source cmd
  for run in $(seq "$runs"); do
    for cores in one all; do
      if [ "$cores" = one ]; then pin=(taskset -c "$cpu"); else pin=(); fi
      echo "bench-peers: run $run of $runs, $cores core(s)" >&2
      while read -r size format variant peers; do
        # The command, as a user runs it.
        local weld=() out=$shm/ours.$format
        [ "$variant" = welded ] && weld=(--weld)
        times=()
        for _ in $(seq "$reps"); do
          rm -f "$out"
          t0=$EPOCHREALTIME
          "${pin[@]}" "$command" sphere --stacks "$size" --slices "$size" --format "$format" \
            "${weld[@]}" -o "$out" >"$shm/ours.log" 2>&1
          t1=$EPOCHREALTIME
          times+=("$(awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.6f", b - a }')")
        done
        line=$(cat "$shm/ours.log")
        local tris verts
        tris=$(sed -n 's/.* records, \([0-9]*\) triangles.*/\1/p' <<<"$line")
        verts=$(sed -n 's/.*welded: \([0-9]*\) vertices.*/\1/p' <<<"$line")
        if [ -z "$verts" ]; then
          # Unwelded: a vertex a record in PLY and OBJ, three a facet in STL.
          if [ "$format" = stl ]; then verts=$((3 * tris))
          else verts=$(sed -n 's/.*: \([0-9]*\) records.*/\1/p' <<<"$line"); fi
        fi
        printf '%s\t%s\t%s\t%s\t%s\tours\t%s\t%s\t%s\t%s\t\n' "$run" "$cores" "$size" "$format" \
          "$variant" "$(median "${times[@]}")" "$(stat -c %s "$out")" "$verts" "$tris" \
          >>"$results/results.tsv"
        rm -f "$out"
        # Each peer, given the same mesh.
        source=$results/src-$size-$variant.ply
        [ "$format" = stl ] && source=$results/src-$size-$variant.stl
        for peer in $peers; do
          out=$shm/$peer.$format
          case "$peer" in
            meshio) cmd=("$python" "$root/bench/peer_meshio.py" "$format" "$source" "$out" "$reps") ;;
            assimp) cmd=("$assimp" "$format" "$source" "$out" "$reps") ;;
            blender)
              cmd=(blender -b --factory-startup -noaudio --python-exit-code 1
                   --python "$root/bench/peer_blender.py" -- "$format" "$source" "$out" "$reps") ;;
          esac
          if ! /usr/bin/time -f %M -o "$shm/peak" "${pin[@]}" "${cmd[@]}" >"$shm/peer.log" 2>&1; then
            echo "bench-peers: $peer failed on $size $format $variant:" >&2
            tail -20 "$shm/peer.log" >&2
            exit 1
          fi
          # peer-result PEER VERTICES TRIANGLES BYTES SECONDS...
          read -r _ _ pverts ptris pbytes ptimes < <(grep '^peer-result ' "$shm/peer.log")
          if [ "$pverts" != "$verts" ] || [ "$ptris" != "$tris" ]; then
            echo "bench-peers: $peer was given $pverts vertices and $ptris triangles, the command wrote $verts and $tris ($size $format $variant)" >&2
            exit 1
          fi
          # shellcheck disable=SC2086
          printf '%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\n' "$run" "$cores" "$size" "$format" \
            "$variant" "$peer" "$(median $ptimes)" "$pbytes" "$pverts" "$ptris" \
            "$(tail -1 "$shm/peak")" >>"$results/results.tsv"
          rm -f "$out"
        done
      done <<<"$cases"
    done
  done
}

[ "$report_only" -eq 1 ] || run_all
[ -s "$results/results.tsv" ] || { echo "bench-peers: no results in $results" >&2; exit 1; }

info() { sed -n "s/^$1 //p" "$results/info"; }
tables=$results/tables.md
{
  echo
  echo "Measured on $(info date), the command at commit $(info commit) (\`scripts/bench-peers.sh\`: $(info runs) runs,"
  echo "each on one core, \`taskset -c $(info cpu)\`, then on all; each figure the median of"
  echo "$(info reps) calls, lowest–highest over the runs; load average $(info load) at the start,"
  echo "the machine shared with other builds and benchmarks):"
  for cores in one all; do
    echo
    [ "$cores" = one ] && echo "On one core:" || echo "On all cores:"
    echo
    awk -F'\t' -v cores="$cores" -f "$root/scripts/bench-peers.awk" "$results/results.tsv"
  done
  echo
} >"$tables"
cat "$tables"

if [ "$update_docs" -eq 1 ]; then
  doc=$root/docs/benchmarks.md
  if ! grep -q '^<!-- bench-peers begin -->$' "$doc" || ! grep -q '^<!-- bench-peers end -->$' "$doc"; then
    echo "bench-peers: $doc has no bench-peers marks" >&2
    exit 1
  fi
  awk -v tables="$tables" '
    /^<!-- bench-peers end -->$/ { while ((getline l < tables) > 0) print l; skip = 0 }
    !skip { print }
    /^<!-- bench-peers begin -->$/ { skip = 1 }
  ' "$doc" >"$doc.new"
  mv "$doc.new" "$doc"
  echo "bench-peers: the tables are in $doc" >&2
fi
