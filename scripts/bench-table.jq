# Turns the benchmark program's JSON output (repetitions, aggregates only)
# into the rows of the ratio table, one tab-separated line each:
#   area  case  ours  baseline  unit  ratio  goal  limit
# ratio is always ours over baseline (time, or bytes, or allocations), so a
# smaller ratio is better; limit is the goal's largest ratio, or "" when the
# row only informs. scripts/bench.sh formats the rows.
# Each figure is one statistic over the repetitions: the median for the
# frames, the drawing (the renderer runs threads of its own, whose
# scheduling varies from repetition to repetition) and the export, the
# minimum for the generation (single-threaded code, whose fastest repetition is the one the
# rest of the machine disturbed least).
def stat($which):
  reduce (.benchmarks[] | select(.run_type == "aggregate" and .aggregate_name == $which)) as $b
    ({}; .[$b.run_name] = $b);
def micros($b): $b.real_time * ({"ns": 0.001, "us": 1, "ms": 1000, "s": 1000000}[$b.time_unit]);
def nanos_per_record($b): micros($b) * 1000 / $b.records;
def row($area; $case; $ours; $base; $unit; $goal; $limit):
  [$area, $case, $ours, $base, $unit, ($ours / $base), $goal, $limit] | map(tostring) | join("\t");
def sizes($r; $g): [$r | keys[] | select(startswith("generate/" + $g + "/")) | split("/")[2] | tonumber] | sort;

stat("median") as $med | stat("min") as $min |
# A run of some families alone (scripts/bench-export.sh) makes the rows of those.
($med["draw/finish_only/real_time"] // null) as $fb | (if $fb then micros($fb) else 0 end) as $finish |
# Per pair of drawings (filled and lines): an iteration's time less the wait
# that ends it, over the pairs it draws.
def per_pair($b): (micros($b) - $finish) / $b.pairs_per_iteration;
(if $med["frame_clear_swap/real_time"] then ["boxes", "spheres", "cones"] | to_entries[] |
  row("frame"; .value; micros($med["frame_demo/\(.key)/real_time"]);
      micros($med["frame_clear_swap/real_time"]); "us"; "(1.30 x clear+swap: set by the renderer)"; ""),
  row("frame"; .value + " from buffer objects"; micros($med["frame_buffer/\(.key)/real_time"]);
      micros($med["frame_clear_swap/real_time"]); "us"; "(renderer's limit, reference only)"; ""),
  row("frame"; .value + " vs from buffer objects"; micros($med["frame_demo/\(.key)/real_time"]);
      micros($med["frame_buffer/\(.key)/real_time"]); "us"; "(what immediate mode adds)"; "")
 else empty end),
(if $fb then row("draw"; "one glFinish alone vs one cube_d1 pair (\($med["draw/ours/cube_d1/real_time"].pairs_per_iteration) pairs share it)";
    $finish; per_pair($med["draw/ours/cube_d1/real_time"]); "us"; "(fixed cost, taken off below)"; ""),
([$med | keys[] | select(startswith("draw/ours/")) | split("/")[2]] | unique[] as $c |
  per_pair($med["draw/ours/\($c)/real_time"]) as $ours |
  (if $med["draw/glu/\($c)/real_time"] then
     row("draw"; $c + " vs GLU"; $ours; per_pair($med["draw/glu/\($c)/real_time"]); "us";
         "<= 1.00 x GLU"; 1)
   else empty end),
  row("draw"; $c + " vs client arrays"; $ours; per_pair($med["draw/client_arrays/\($c)/real_time"]);
      "us"; "(another way to send them anew)"; ""),
  row("draw"; $c + " vs buffer object"; $ours; per_pair($med["draw/buffer/\($c)/real_time"]);
      "us"; "(renderer's limit, reference only)"; ""))
 else empty end),
(["cube", "sphere", "cylinder", "disk", "cubeK", "sphereK", "cylinderK"][] as $g |
  select(sizes($min; $g) | length > 0) |
  ($g | test("K$")) as $two |
  sizes($min; $g) as $n | ($n | first) as $lo | ($n | last) as $hi |
  ([8, 12, $hi] | unique[] | select(. as $s | $n | index($s)) | . as $s |
    nanos_per_record($min["generate/\($g)/\($s)/real_time"]) as $ours |
    "\($g) \($s)x\($s), \($min["generate/\($g)/\($s)/real_time"].records) records" as $case |
    (if $two then
       row("generate"; $case + " vs write+rand"; $ours;
           nanos_per_record($min["write_rand/\($g)/\($s)/real_time"]); "ns/rec";
           "<= 1.50 x write+rand"; (if $s <= 12 then 1.5 else "" end)),
       row("generate"; $case + " vs write-only"; $ours;
           nanos_per_record($min["write_only/\($g)/\($s)/real_time"]); "ns/rec"; "(the memory's limit)"; "")
     else
       row("generate"; $case + " vs write-only"; $ours;
           nanos_per_record($min["write_only/\($g)/\($s)/real_time"]); "ns/rec";
           "<= 2.00 x write-only"; (if $s <= 12 then 2 else "" end))
     end)),
  # Growth within one memory regime: the time per record at the largest size
  # whose record array stays under 32 MiB (below that the allocator reuses
  # memory it holds; above it every array comes fresh from the system, page
  # by page) against the smallest size. About 1 when the time grows linearly
  # with the records.
  ((if $two then 56 else 40 end) as $bytes |
    [$n[] | select(. as $s | $min["generate/\($g)/\($s)/real_time"].records * $bytes < 33554432)] | last) as $mid |
  row("growth"; "\($g) ns/rec at \($mid)x\($mid) (array under 32 MiB) against \($lo)x\($lo)";
      nanos_per_record($min["generate/\($g)/\($mid)/real_time"]);
      nanos_per_record($min["generate/\($g)/\($lo)/real_time"]); "ns/rec"; "linear: ~1.00"; "")),
# The sphere against the peer sphere (the single-header libraries' usual
# form, written in the bench) per triangle: both make the same triangles, and
# "records" counts three a triangle in each. Then the largest sphere's time
# per record against the 256 x 256's.
def sphere_at($s): $min["generate/sphere/\($s)/real_time"] // $min["generate_large/sphere/\($s)/real_time"];
def nanos_per_triangle($b): nanos_per_record($b) * 3;
([12, 64, 256, 2048][] as $s |
  select(sphere_at($s) and $min["peer_sphere/\($s)/real_time"]) |
  row("peer"; "sphere \($s)x\($s) per triangle vs the peer sphere"; nanos_per_triangle(sphere_at($s));
      nanos_per_triangle($min["peer_sphere/\($s)/real_time"]); "ns/tri"; "<= 0.67 x peer (1.5 x faster)";
      (1 / 1.5))),
(select(sphere_at(2048) and sphere_at(256)) |
  row("growth"; "sphere ns/rec at 2048x2048 (\(sphere_at(2048).records) records) against 256x256";
      nanos_per_record(sphere_at(2048)); nanos_per_record(sphere_at(256)); "ns/rec";
      "<= 1.50 x 256x256"; 1.5)),
(["cube", "sphere", "cylinder", "disk", "cubeK", "sphereK", "cylinderK"][] as $g |
  ([$med | keys[] | select(startswith("memory/" + $g + "/"))] | sort_by(split("/")[2] | tonumber) | last) as $m |
  select($m != null) |
  $med[$m] as $b |
  row("memory"; "\($g) bytes per record (\($b.records) rec)"; $b.bytes_per_record; $b.payload_bytes;
      "B"; "(over the floats held)"; ""),
  row("memory"; "\($g) allocations per shape (with new: \($b.allocs_with_new))"; $b.allocs_per_shape; 1;
      "allocs"; "= 1"; 1)),
# Export, as the command writes a file (generation included): each format
# against its floor (the binary formats: as many bytes in one fwrite a MiB;
# the text formats: the same numbers formatted alone, or base64, and
# written), and the welded file against the unwelded one; then the peak
# memory of the command streaming a large sphere.
def binary($f): $f == "stl" or $f == "ply-binary" or $f == "glb";
([$med | keys[] | select(startswith("command/")) | split("/") | "\(.[1])/\(.[2])"][] as $c |
  $med["command/\($c)/real_time"] as $b | ($c | split("/")) as $p |
  "sphere \($p[1])x\($p[1]) as \($p[0]) (\($b.bytes / 1e6 | floor) MB)" as $case |
  (if $med["floor/\($c)/real_time"] then
     row("export"; "\($case) vs its floor"; micros($b) / 1000;
         micros($med["floor/\($c)/real_time"]) / 1000; "ms";
         (if binary($p[0]) then "<= 2.00 x fwrite per MiB" else "<= 1.50 x formatting alone" end);
         (if binary($p[0]) then 2 else 1.5 end))
   else empty end),
  (if $med["welded/\($c)/real_time"] then
     row("export"; "\($case) welded vs unwelded"; micros($med["welded/\($c)/real_time"]) / 1000;
         micros($b) / 1000; "ms"; "<= 2.00 x unwelded"; 2)
   else empty end)),
([$med | keys[] | select(startswith("stream_rss/"))][] as $k |
  ($k | split("/")) as $p |
  row("memory"; "\($p[2])x\($p[2]) sphere streamed as \($p[1]), peak"; $med[$k].peak_MB; 50;
      "MB"; "< 50 MB"; 1)),
# Welded memory a record, against the bytes of the record itself.
# The box's n is that of the sphere it stands beside: 0.4 n divisions.
([$med | keys[] | select(startswith("welded_rss/"))][] as $k | ($k | split("/")) as $p |
  (if ($p[3] | test("^[0-9]+$")) then "" else $p[3] end) as $case |
  (if $case == "" then $p[3] else $p[4] end | tonumber) as $n |
  (if ($p[1] | startswith("cube")) then "\($p[1]) of \($n * 2 / 5 | floor) divisions"
   else "\($n)x\($n) \($p[1])" end) as $shape |
  ({"": "", "angle0": " at crease angle 0", "tolerance": " by position (--weld-tolerance)"}[$case]) as $how |
  row("memory"; "\($shape) welded as \($p[2])\($how), peak a record"; $med[$k].bytes_per_record;
      (if ($p[1] | endswith("K")) then 48 else 32 end); "B"; "(stated in docs/library.md)"; ""))
