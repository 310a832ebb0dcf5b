#!/usr/bin/env bash
# The bad-input table of shapesdemo-mesh: every row must end with exit code 2,
# exactly one line on stderr that names the problem, nothing on stdout and no
# file left behind. Then the other exit codes: a write that fails half-way
# (the file size limit, as a full disk would), no inodes left and a standard
# output that refuses the success line or the help end with 1.
#   mesh_bad_input.sh PATH-TO-shapesdemo-mesh
set -euo pipefail
tool=$(realpath "$1")
. "$(dirname "$0")/../support/check.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
mkdir folder.obj

# expected text in the message | arguments
table=$(cat <<'ROWS'
no shape given|
unknown shape 'torus'|torus -o x.obj
unknown shape 'spher' (did you mean sphere?)|-o x.obj spher
unknown option '--versio' (did you mean --version?)|--versio
unknown option '--radiu' for sphere (did you mean --radius?)|sphere --radiu 3 -o x.obj
unknown option '--stack' (did you mean --stacks?)|--stack 3 sphere -o x.obj
unexpected argument 'cube'|sphere -o x.obj cube
cannot tell the format of 'x.off'|sphere -o x.off
cannot tell the format of 'x'|sphere -o x
unknown format 'off'|sphere --format off -o x.obj
unknown format 'PLY'|sphere --format PLY -o x.ply
--up: 'x' is neither y nor z|sphere --up x -o x.3mf
--units: 'ft' is none of mm, cm, m, in|sphere --units ft -o x.3mf
--mtl takes no value|sphere --mtl=yes -o x.obj
missing value for --radius|sphere -o x.obj --radius
missing value for -o|sphere -o
no output file given|sphere --radius 4
unexpected argument 'extra'|sphere extra -o x.obj
unknown option '--depth' for sphere|sphere --depth 3 -o x.obj
unknown option '--colour' for cube|cube --colour 1,0,0 -o x.obj
--radius: 'four' is not a number|sphere --radius four -o x.obj
--radius: '4x' is not a number|sphere --radius 4x -o x.obj
--radius: '' is not a number|sphere --radius= -o x.obj
--radius: 'nan' is not a finite number|sphere --radius nan -o x.obj
--radius: 'inf' is not a finite number|sphere --radius inf -o x.obj
--width: '-inf' is not a finite number|cube --width -inf -o x.obj
--height: '1e39' is not a finite number|cylinder --height 1e39 -o x.obj
--outer-radius: 'NaN' is not a finite number|disk --outer-radius NaN -o x.obj
--radius: 0 is not above 0|sphere --radius 0 -o x.obj
--width: -10 is negative; a size is above 0|cube --width -10 -o x.obj
--height: -1 is negative|cylinder -o x.obj --height -1
--top-radius: -1 is negative|cylinder --top-radius -1 -o x.obj
--outer-radius: 0 is not above 0|disk --outer-radius 0 -o x.obj
--radius: 1e-50 is below the smallest size, 1.17549435e-38|sphere --radius 1e-50 -o x.obj
--depth: 1e-39 is below the smallest size|cube --depth 1e-39 -o x.obj
unknown format ''|sphere --format= -o x.obj
sphere: no triangle is left to write (every one collapses at this weld tolerance)|sphere --weld --weld-tolerance 1 -o x.ply
sphere: record 3 holds a value that is not finite (--radius 3e38 is too large to make it)|sphere --radius 3e38 -o x.obj
cube: no triangle is left to write (every one is degenerate at --width 1e30)|cube --width 1e30 -o x.glb
--stacks: '1.5' is not an integer|sphere --stacks 1.5 -o x.obj
--slices: 99999999999 is out of range|sphereK --slices 99999999999 -o x.ply
--divisions: -3 is negative|cube --divisions -3 -o x.stl
--seed: 'x' is not an integer|sphereK --seed x -o x.ply
--seed: -1 is out of range (0 to 4294967295)|sphereK --seed -1 -o x.ply
--seed: 4294967296 is out of range|sphereK --seed 4294967296 -o x.ply
--color-a: '1,0' is not r,g,b or r,g,b,a|sphereK --color-a 1,0 -o x.ply
--color-b: 'nan' is not a finite number|cubeK --color-b 1,0,nan -o x.ply
sphere: these counts make 60000000000 records, more than the 2147483647|sphere --stacks 100000 --slices 100000 -o x.obj
cube: these counts make 3600000000 records|cube --divisions 10000 -o x.obj
cube: these counts make more records than the 2147483647 a mesh file can hold|cube --divisions 2147483647 -o x.stl
cylinderK: these counts make 2147627304 records|cylinderK --slices 46341 --stacks 7724 -o x.ply
disk: these counts make 2147627304 records|disk --slices 7724 --rings 46341 -o x.obj
cannot write 'missing/x.obj'|sphere -o missing/x.obj
cannot write 'folder.obj'|sphere -o folder.obj
cannot tell the format of '-h'|sphere -o -h
writing to the standard output (-o -) needs --format|sphere -o -
ROWS
)

while IFS='|' read -r expected args; do
  # shellcheck disable=SC2086  # the arguments are words
  set +e
  "$tool" $args >out 2>err
  code=$?
  set -e
  lines=$(wc -l <err)
  message=$(head -n 1 err)
  left=$(find . -mindepth 1 -not -name out -not -name err -not -name folder.obj | wc -l)
  ok=yes
  [ "$code" -eq 2 ] && [ "$lines" -eq 1 ] && [ ! -s out ] && [ "$left" -eq 0 ] &&
    [[ "$message" == "shapesdemo-mesh: "*"$expected"* ]] || ok=no
  check "[${args:-no arguments}] exit 2, one line, no file" "yes" \
    "$ok$( [ $ok = yes ] || echo " (exit $code, $lines lines, $left files: $message)")"
done <<<"$table"

# A good row of each kind of value, so that the table's rows fail for their
# own reason and not because nothing is ever accepted.
check "good command" "sphereK: 864 records, 288 triangles -> ok.ply (ply-binary)" \
  "$("$tool" sphereK --radius=4 --stacks 12 --slices 12 --seed 1 --color-a 1,0,0 -o ok.ply)"
check "count 0 takes the generator's guard" "disk: 18 records, 6 triangles -> d.stl (stl)" \
  "$("$tool" disk --slices 0 --rings 5 -o d.stl)"
check "options before the shape; a cone's top radius 0" "cylinder: 600 records, 190 triangles -> c.obj (obj)" \
  "$("$tool" -o c.obj --top-radius 0 --weld cylinder | sed 's/, welded.*//')"
rm c.obj

# A weld tolerance that reaches across edges of the shape is said, and the
# file written; the weld by the grid (no tolerance given) and a tolerance
# short of the edges say nothing.
"$tool" sphere --stacks 100 --slices 100 --weld --weld-tolerance 1e-3 -o w.ply >out 2>err
check "a tolerance across edges: one warning" "1 yes" "$(wc -l <err) $(grep -q \
  '^shapesdemo-mesh: warning: the weld tolerance joins corners within 0.008, and the shape has edges of [0-9.e-]*: distinct vertices were joined, and the mesh may have holes' \
  err && echo yes)"
"$tool" sphere --stacks 100 --slices 100 --weld --weld-tolerance 1e-5 -o w.ply >out 2>err
"$tool" sphere --stacks 100 --slices 100 --weld -o w.ply >out 2>>err
check "a tolerance short of the edges, or none: no warning" "0" "$(wc -l <err)"
rm w.ply

# The file size limit makes the write fail after its first blocks.
printf old >big.obj
set +e
(ulimit -f 16; exec "$tool" sphere --stacks 64 --slices 64 -o big.obj) >out 2>err
code=$?
set -e
check "failed write: exit 1" "1" "$code"
check "failed write: one line" "1" "$(wc -l <err)"
check "failed write: message" "shapesdemo-mesh: write failed: File too large" "$(cat err)"
check "failed write: old file kept, no temporary left" "old|big.obj d.stl err folder.obj ok.ply out" \
  "$(cat big.obj)|$(ls -A | tr '\n' ' ' | sed 's/ $//')"

# A welded request larger than the memory it may take is refused before
# anything is made (the limit is 300 MB of address space; welding the sphere
# needs some 3 GB). The same sphere unwelded streams into the file in that
# limit. AddressSanitizer's shadow memory alone takes more address space.
if [ -z "${ASAN_OPTIONS:-}" ]; then
  set +e
  (ulimit -v 300000; exec "$tool" sphere --stacks 3000 --slices 3000 --weld -o huge.obj) >out 2>err
  code=$?
  set -e
  check "too large for the memory: exit 2, one line" "2 1" "$code $(wc -l <err)"
  check "too large for the memory: message" "yes" \
    "$(grep -q '^shapesdemo-mesh: sphere: these counts need [0-9]* MB of memory to weld, more than the [0-9]* MB available$' err && echo yes)"
  set +e
  (ulimit -v 300000; exec "$tool" sphere --stacks 3000 --slices 3000 --format stl -o -) 2>err |
    wc -c >size
  code=${PIPESTATUS[0]}
  set -e
  # (less the 2 x 3000 zero-area triangles at the poles)
  check "streamed in 300 MB: exit 0, the whole file" "0 $((84 + 50 * (6 * 3000 * 3000 / 3 - 2 * 3000)))" \
    "$code $(cat size)"
  # Under each limit a weld is refused with exit 2 or written: the check lets
  # through nothing that then runs out of memory (exit 1). Beside the default
  # welds, those that take more: crease angles under the turn between
  # neighbouring faces (every corner split at 0), a sphere of 4 slices whose
  # faces turn by more than the default angle, and a weld by position.
  for limit in 150000 250000 400000 700000; do
    for args in "sphere --stacks 600 --slices 600 --weld -o w.obj" \
                "sphereK --stacks 1200 --slices 1200 --weld -o w.ply" \
                "cylinderK --stacks 1000 --slices 1000 --weld -o w.glb" \
                "sphere --stacks 600 --slices 600 --weld --crease-angle 0 -o w.ply" \
                "sphereK --stacks 600 --slices 600 --weld --crease-angle 0.01 -o w.ply" \
                "sphere --stacks 250000 --slices 4 --weld -o w.ply" \
                "sphere --stacks 1200 --slices 1200 --weld --weld-tolerance 1e-6 -o w.stl"; do
      set +e
      # shellcheck disable=SC2086  # the arguments are words
      (ulimit -v "$limit"; exec "$tool" $args) >out 2>err
      code=$?
      set -e
      outcome=$code
      if [ "$code" = 2 ] && grep -q '^shapesdemo-mesh: [a-zA-Z]*: these counts need [0-9]* MB of memory to weld, more than the [0-9]* MB available$' err; then
        outcome="refused"
      elif [ "$code" = 0 ]; then
        outcome="written"
      fi
      check "[ulimit -v $limit; $args] refused or written" "yes" \
        "$(case $outcome in refused|written) echo yes ;; *) echo "no: exit $code, $(head -n 1 err)" ;; esac)"
      rm -f w.obj w.ply w.glb w.stl
    done
  done
else
  echo "skipped: too large for the memory (AddressSanitizer needs the address space)"
fi

# A newline in the path stays inside the one line of the message.
set +e
"$tool" sphere -o $'missing/a\nb.obj' >out 2>err
code=$?
set -e
check "newline in the path: exit 2, one line" "2 1" "$code $(wc -l <err)"
check "newline in the path: escaped" "shapesdemo-mesh: cannot write 'missing/a\nb.obj': No such file or directory" "$(cat err)"

# A standard output that refuses the help, the version or the success line.
for args in "--help" "--version" "sphere -o full.obj"; do
  set +e
  # shellcheck disable=SC2086  # the arguments are words
  "$tool" $args >/dev/full 2>err
  code=$?
  set -e
  check "[$args] >/dev/full: exit 1, one line" "1 1" "$code $(wc -l <err)"
done
rm -f full.obj
check "--version" "yes" "$("$tool" --version | grep -qx 'shapesdemo-mesh [0-9][0-9.]*' && echo yes)"
check "--seed takes the largest seed" "sphereK: 864 records, 288 triangles -> s.ply (ply-binary)" \
  "$("$tool" sphereK --seed 4294967295 -o s.ply)"
rm -f s.ply

# -o - writes the same bytes to the standard output as to a file, and no
# success line.
"$tool" cubeK --format ply -o cube.ply >/dev/null
"$tool" cubeK --format ply -o - >stdout.ply
check "-o - writes the file to the standard output" "yes" "$(cmp -s cube.ply stdout.ply && echo yes)"
rm -f cube.ply stdout.ply

# No inodes left on the file system: a full disk, exit 1, old file standing.
if [ "$(id -u)" = 0 ] && mkdir inodes && mount -t tmpfs -o size=4m,nr_inodes=2 tmpfs inodes 2>/dev/null; then
  printf old >inodes/x.obj  # the second and last inode
  set +e
  "$tool" sphere -o inodes/x.obj >out 2>err
  code=$?
  set -e
  check "no inodes left: exit 1, one line" "1 1" "$code $(wc -l <err)"
  check "no inodes left: old file kept, nothing beside it" "old|x.obj" "$(cat inodes/x.obj)|$(ls -A inodes)"
  umount inodes
  rmdir inodes
else
  echo "skipped: no inodes left (needs root to mount a small tmpfs)"
  rmdir inodes 2>/dev/null || true
fi

check_summary mesh_bad_input
