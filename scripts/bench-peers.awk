# The table of scripts/bench-peers.sh for one set of cores: for each case and
# peer, the command's time and the peer's (lowest–highest over the runs), how
# many times faster the command is (the peer's time over the command's in
# the same run; below 1 the peer is faster), both files' sizes and the
# peer's peak memory. Input, one tab-separated line per case, run and writer:
#   run  cores  size  format  mesh  who  seconds  bytes  vertices  triangles  peak_kb
# (who is "ours" for the command, which comes before its peers in each case).
#   awk -F'\t' -v cores=one|all -f bench-peers.awk results.tsv
BEGIN {
  FS = "\t"
  name["stl"] = "STL (binary)"; name["ply-binary"] = "PLY binary"
  name["obj"] = "OBJ"; name["glb"] = "GLB"
  peer["meshio"] = "meshio"; peer["assimp"] = "assimp"; peer["blender"] = "Blender"
  print "| sphere | format | mesh | peer | the command | the peer | the command is faster by | file: the command's, the peer's | the peer's peak memory (its whole process) |"
  print "|---|---|---|---|---:|---:|---:|---:|---:|"
}

function low(key, value) { if (!(key in lo) || value < lo[key]) lo[key] = value }
function high(key, value) { if (!(key in hi) || value > hi[key]) hi[key] = value }
function both(key, value) { low(key, value); high(key, value) }
function span(a, b) { return a == b ? a : a "–" b }
# Seconds as ms below a second, else s, both ends in the unit of the higher.
function seconds(key,    scale, unit) {
  scale = hi[key] >= 1 ? 1 : 1000
  unit = hi[key] >= 1 ? " s" : " ms"
  return span(sprintf("%.3g", lo[key] * scale), sprintf("%.3g", hi[key] * scale)) unit
}
function times(key,    f) {
  f = hi[key] >= 10 ? "%.0f" : "%.2f"
  return span(sprintf(f, lo[key]), sprintf(f, hi[key])) " ×"
}
function mb(bytes) { return sprintf(bytes >= 1e8 ? "%.0f" : "%.1f", bytes / 1e6) }

$2 == cores {
  c = $3 SUBSEP $4 SUBSEP $5
  if ($6 == "ours") {
    ours[c SUBSEP $1] = $7
    ours_bytes[c] = $8
    next
  }
  row = c SUBSEP $6
  if (!(row in seen)) {
    seen[row] = 1
    order[++rows] = row
  }
  both(row SUBSEP "ours", ours[c SUBSEP $1])
  both(row SUBSEP "peer", $7)
  both(row SUBSEP "ratio", $7 / ours[c SUBSEP $1])
  both(row SUBSEP "bytes", $8)
  both(row SUBSEP "peak", $11 * 1024)
}

END {
  for (i = 1; i <= rows; i++) {
    row = order[i]
    split(row, k, SUBSEP)
    mesh = k[3] == "welded" ? "welded (the command with --weld)" : "unwelded"
    bytes = mb(ours_bytes[k[1] SUBSEP k[2] SUBSEP k[3]]) " MB, " \
            span(mb(lo[row SUBSEP "bytes"]), mb(hi[row SUBSEP "bytes"])) " MB"
    printf "| %s × %s | %s | %s | %s | %s | %s | %s | %s | %s MB |\n", k[1], k[1], name[k[2]],
           mesh, peer[k[4]], seconds(row SUBSEP "ours"), seconds(row SUBSEP "peer"),
           times(row SUBSEP "ratio"), bytes, span(mb(lo[row SUBSEP "peak"]), mb(hi[row SUBSEP "peak"]))
  }
}
