# Turns the benchmark program's JSON output into the rows of the ratio table,
# one tab-separated line each:
#   area  case  ours  baseline  unit  ratio  goal  limit
# ratio is always ours over baseline (time, or bytes, or allocations), so a
# smaller ratio is better; limit is the goal's largest ratio, or "" when the
# row only informs. scripts/bench.sh formats the rows.
def runs: reduce (.benchmarks[] | select(.run_type == "iteration")) as $b ({}; .[$b.name] = $b);
def aggregates: reduce (.benchmarks[] | select(.run_type == "aggregate")) as $b ({}; .[$b.name] = $b);
def micros($b): $b.real_time * ({"ns": 0.001, "us": 1, "ms": 1000, "s": 1000000}[$b.time_unit]);
def nanos_per_record($b): 1e9 / $b.items_per_second;
def row($area; $case; $ours; $base; $unit; $goal; $limit):
  [$area, $case, $ours, $base, $unit, ($ours / $base), $goal, $limit] | map(tostring) | join("\t");
def sizes($r; $g): [$r | keys[] | select(startswith("generate/" + $g + "/")) | split("/")[2] | tonumber] | sort;

runs as $r | aggregates as $a |
(["boxes", "spheres", "cones"] | to_entries[] |
  row("frame"; .value; micros($r["frame_demo/\(.key)/real_time"]);
      micros($r["frame_clear_swap/real_time"]); "us"; "<= 1.30 x clear+swap"; 1.3)),
([$r | keys[] | select(startswith("draw/ours/")) | split("/")[2]] | unique[] as $c |
  (if $r["draw/glu/\($c)/real_time"] then
     row("draw"; $c + " vs GLU"; micros($r["draw/ours/\($c)/real_time"]);
         micros($r["draw/glu/\($c)/real_time"]); "us"; "<= 1.00 x GLU"; 1)
   else empty end),
  row("draw"; $c + " vs arrays"; micros($r["draw/ours/\($c)/real_time"]);
      micros($r["draw/arrays/\($c)/real_time"]); "us"; "(renderer's limit)"; "")),
(["cube", "sphere", "cylinder", "disk", "cubeK", "sphereK", "cylinderK"][] as $g |
  sizes($r; $g) as $n | ($n | first) as $lo | ($n | last) as $hi |
  ($lo, $hi | . as $s |
    row("generate"; "\($g) \($s)x\($s), \($r["generate/\($g)/\($s)/real_time"].records) records";
        nanos_per_record($r["generate/\($g)/\($s)/real_time"]);
        nanos_per_record($r["write_only/\($g)/\($s)/real_time"]); "ns/rec"; "<= 2.00 x write-only"; 2)),
  row("growth"; "\($g) ns/rec \($hi)x\($hi) over \($lo)x\($lo), fit O(\($a["generate/\($g)/real_time_BigO"].big_o)) rms \(($a["generate/\($g)/real_time_RMS"].rms * 100 | floor))%";
      nanos_per_record($r["generate/\($g)/\($hi)/real_time"]);
      nanos_per_record($r["generate/\($g)/\($lo)/real_time"]);
      "ns/rec"; "linear: ~1.00"; "")),
(["cube", "sphere", "cylinder", "disk", "cubeK", "sphereK", "cylinderK"][] as $g |
  ([$r | keys[] | select(startswith("memory/" + $g + "/"))] | sort_by(split("/")[2] | tonumber) | last) as $m |
  $r[$m] as $b |
  row("memory"; "\($g) bytes per record (\($b.records) rec)"; $b.bytes_per_record; $b.payload_bytes;
      "B"; "(over the floats held)"; ""),
  row("memory"; "\($g) allocations per shape (with new: \($b.allocs_with_new))"; $b.allocs_per_shape; 1;
      "allocs"; "= 1"; 1)),
([$r | keys[] | select(startswith("export/")) | split("/") | "\(.[1])/\(.[2])/\(.[3])"][] as $c |
  $r["export/\($c)/real_time"] as $b | ($c | split("/")) as $p |
  row("export"; "\($p[0]) \($p[2])x\($p[2]) as \($p[1]), \($b.records) records";
      nanos_per_record($b); nanos_per_record($r["format_only/\($c)/real_time"]);
      "ns/rec"; "<= 1.50 x format-only"; 1.5))
