#!/usr/bin/env bash
# shapesdemo-mesh where the file it writes meets other users, other writers
# and the limits of the process: each row asserts the exit code, the first
# line on stderr and what is left in the folder (and in the file).
#   mesh_placement.sh PATH-TO-shapesdemo-mesh
# The rows with a second user (nobody, through setpriv) need root; they skip
# without it, except in CI, where they fail.
set -euo pipefail
tool=$(realpath "$1")
. "$(dirname "$0")/../support/check.sh"
work=$(mktemp -d)
trap 'chmod -R u+w "$work" 2>/dev/null; rm -rf "$work"' EXIT
chmod 755 "$work"
cd "$work"

# The bytes of the two shapes the writers race with, made once.
mkdir ref
"$tool" sphere --stacks 300 --slices 300 -o ref/sphere.obj >/dev/null
"$tool" cube --divisions 30 -o ref/cube.obj >/dev/null
"$tool" cube --format stl -o - >ref/cube.stl 2>/dev/null

# What the process preloads (the sanitizer build's libraries), copied where
# the second user can open them: the build may sit in a folder only its
# owner can enter, and the loader would then say so on stderr.
nobody_preload=
if [ -n "${LD_PRELOAD:-}" ]; then
  mkdir -m 755 preload
  IFS=': ' read -ra preloaded <<<"$LD_PRELOAD"
  for lib in "${preloaded[@]}"; do
    case $lib in
      */*) cp "$lib" preload/ && chmod 644 "preload/${lib##*/}" && lib=$work/preload/${lib##*/} ;;
    esac
    nobody_preload+=${nobody_preload:+:}$lib
  done
fi
as_nobody() { LD_PRELOAD=$nobody_preload setpriv --reuid=65534 --regid=65534 --clear-groups "$@"; }
second_user=no
if [ "$(id -u)" = 0 ] && command -v setpriv >/dev/null; then second_user=yes; fi

# row NAME CODE FIRST-LINE LISTING [CONTENT]: the last command's exit code
# (in $code), the first line of err, the names in folder f (sorted, one
# line) and, where given, which file's bytes f/s.obj holds ("old" for its
# old contents, else a file under ref/).
row() {
  local name=$1 want_code=$2 want_line=$3 want_list=$4 want_content=${5:-}
  local line list content=""
  line=$(head -n 1 err)
  list=$(ls -A f | tr '\n' ' ' | sed 's/ $//')
  if [ -n "$want_content" ]; then
    if [ "$want_content" = old ]; then
      content=$([ "$(cat f/s.obj)" = old ] && echo old || echo "other ($(wc -c <f/s.obj) bytes)")
    else
      content=$(cmp -s f/s.obj "ref/$want_content" && echo "$want_content" || echo other)
    fi
  fi
  check "$name: exit code" "$want_code" "$code"
  if [[ "$line" == $want_line ]]; then line=$want_line; fi
  check "$name: first line" "$want_line" "$line"
  check "$name: left in the folder" "$want_list" "$list"
  [ -z "$want_content" ] || check "$name: the file holds" "$want_content" "$content"
}

fresh() {  # folder f with s.obj holding "old", mode $1 for the folder
  chmod -R u+w f 2>/dev/null || true
  rm -rf f
  mkdir f
  printf old >f/s.obj
  chmod 666 f/s.obj
  chmod "$1" f
}

run() {
  set +e
  "$@" >out 2>err
  code=$?
  set -e
}

if [ "$second_user" = yes ]; then
  # Two writers rewriting one file in place at once (a folder the user may
  # not write), started while a third holds the file's lock: both wait and
  # say so, then take the lock in turn; the file is one writer's whole file.
  for i in 1 2 3; do
    fresh 755
    exec 9>>f/s.obj
    flock -x 9
    set +e
    as_nobody "$tool" sphere --stacks 300 --slices 300 -o f/s.obj >out.1 2>err.1 9>&- &
    first=$!
    as_nobody "$tool" cube --divisions 30 -o f/s.obj >out.2 2>err.2 9>&- &
    second=$!
    for _ in $(seq 200); do
      [ "$(cat err.1 err.2 | grep -c 'waiting for another writer')" = 2 ] && break
      sleep 0.05
    done
    exec 9>&-  # the lock goes with the descriptor
    wait "$first"
    code=$?
    wait "$second"
    code="$code $?"
    set -e
    cp err.1 err
    whole=$(cmp -s f/s.obj ref/sphere.obj && echo sphere.obj ||
            (cmp -s f/s.obj ref/cube.obj && echo cube.obj) || echo "a mix of both")
    row "two in-place writers, run $i" "0 0" \
      "shapesdemo-mesh: 'f/s.obj' is rewritten in place (its folder may not be written): *" "s.obj"
    check "two in-place writers, run $i: each waited for the lock" \
      "shapesdemo-mesh: waiting for another writer of 'f/s.obj' to finish|same" \
      "$(sed -n 2p err.1)|$([ "$(sed -n 2p err.1)" = "$(sed -n 2p err.2)" ] && echo same)"
    check "two in-place writers, run $i: one writer's whole file" "yes" \
      "$([ "$whole" != "a mix of both" ] && echo yes || echo "no: $whole")"
  done

  # A termination signal while the new bytes are made, and while waiting
  # for another writer's lock: the command ends by the signal, and the file
  # keeps its old contents (the copy had not begun), with nothing left in
  # the temporaries' folder.
  mkdir -m 1777 staging
  for when in "while the file is made" "while waiting for the lock"; do
    fresh 755
    [ "$when" = "while the file is made" ] || { exec 9>>f/s.obj; flock -x 9; }
    set +e
    # setpriv itself, not the function, so that $! is the command's process.
    LD_PRELOAD=$nobody_preload TMPDIR=$work/staging setpriv --reuid=65534 --regid=65534 --clear-groups \
      "$tool" sphere --stacks 1500 --slices 1500 -o f/s.obj >out 2>err 9>&- &
    writer=$!
    want="is rewritten in place"
    [ "$when" = "while the file is made" ] || want="waiting for another writer"
    for _ in $(seq 400); do grep -q "$want" err && break; sleep 0.01; done
    kill -TERM "$writer"
    wait "$writer"
    code=$?
    set -e
    exec 9>&-
    row "SIGTERM $when, in place" 143 \
      "shapesdemo-mesh: 'f/s.obj' is rewritten in place (its folder may not be written): *" "s.obj" old
    check "SIGTERM $when, in place: no temporary left" "" "$(ls -A staging)"
  done

  # A sticky shared folder with another user's 0666 file: the rename is
  # refused (EPERM) after the file is made, and the file is rewritten in
  # place, as `echo > FILE` would.
  fresh 1777
  run as_nobody "$tool" cube --divisions 30 -o f/s.obj
  row "sticky folder, another user's file" 0 \
    "shapesdemo-mesh: rewriting 'f/s.obj' in place (it cannot be replaced: Operation not permitted): *" \
    "s.obj" cube.obj
  check "sticky folder: the owner stays" "0 666" "$(stat -c '%u %a' f/s.obj)"
else
  skip_or_fail() { if [ -n "${CI:-}" ]; then check "$1" "run" "skipped"; else echo "skipped: $1 (needs root)"; fi; }
  skip_or_fail "two in-place writers"
  skip_or_fail "sticky folder"
fi

# A named temporary that an ended process left (as SIGKILL does without
# unnamed files) is removed by the next write in its folder, which says so.
fresh 755
sleep 0 &
gone=$!
wait "$gone"
printf part >"f/.s.obj.shapesdemo-$gone-1-1.tmp"
# This shell's id with another start time: a process that ended and whose
# id was given again.
printf reused >"f/.s.obj.shapesdemo-$$-1-1.tmp"
own_start=$(awk '{ sub(/.*\) /, ""); print $20 }' /proc/$$/stat)
printf live >"f/.s.obj.shapesdemo-$$-$own_start-1.tmp"
run "$tool" cube --divisions 30 -o f/s.obj
row "leftover temporaries" 0 \
  "shapesdemo-mesh: removed '.s.obj.shapesdemo-*-1-1.tmp', left by process *, which has ended" \
  ".s.obj.shapesdemo-$$-$own_start-1.tmp s.obj" cube.obj
check "leftover temporaries: both ended writers named" "2" "$(grep -c '^shapesdemo-mesh: removed' err)"

# The standard output refusing the success line (closed, or full): exit 1,
# and the target is not replaced.
fresh 755
set +e
"$tool" cube -o f/s.obj 2>err >&-
code=$?
set -e
row "standard output closed" 1 "shapesdemo-mesh: cannot write the standard output: Bad file descriptor" \
  "s.obj" old
fresh 755
set +e
"$tool" cube -o f/s.obj >/dev/full 2>err
code=$?
set -e
row "standard output full" 1 "shapesdemo-mesh: cannot write the standard output: No space left on device" \
  "s.obj" old

# Out of file descriptors (EMFILE) is a resource failure, not bad input: the
# lowest limit under which the program loads (the descriptors this test is
# given vary) leaves none for the file. UndefinedBehaviorSanitizer probes
# memory through a pipe of its own, and with no descriptor left reports
# every object as having an invalid vptr: the row runs without it.
if [ -z "${ASAN_OPTIONS:-}${UBSAN_OPTIONS:-}" ]; then
  fresh 755
  for limit in $(seq 3 20); do
    set +e
    (ulimit -n "$limit"; exec "$tool" cube -o f/s.obj) >out 2>err
    code=$?
    set -e
    [ "$code" = 127 ] || break  # 127: the loader found no descriptor for a library
  done
  row "no descriptors left" 1 "shapesdemo-mesh: cannot write 'f/s.obj': Too many open files" "s.obj" old
else
  echo "skipped: no descriptors left (the sanitizers' runtime needs descriptors of its own)"
fi

# Devices and pipes are written straight through: /dev/null, /dev/stdout
# into a pipe (the success line then goes to stderr), a FIFO.
fresh 755
run "$tool" cube --format stl -o /dev/null
row "-o /dev/null" 0 "" "s.obj" old
check "-o /dev/null: the success line" "cube: 36 records, 12 triangles -> /dev/null (stl)" "$(cat out)"
set +e
"$tool" cube --format stl -o /dev/stdout 2>err | cat >piped.stl
code=${PIPESTATUS[0]}
set -e
row "-o /dev/stdout into a pipe" 0 "cube: 36 records, 12 triangles -> /dev/stdout (stl)" "s.obj" old
check "-o /dev/stdout into a pipe: the file's bytes" "yes" "$(cmp -s piped.stl ref/cube.stl && echo yes)"
mkfifo f/pipe.stl
cat f/pipe.stl >fifo.stl &
reader=$!
run "$tool" cube -o f/pipe.stl
wait "$reader"
row "-o FIFO" 0 "" "pipe.stl s.obj" old
check "-o FIFO: the file's bytes" "yes" "$(cmp -s fifo.stl ref/cube.stl && echo yes)"

check_summary mesh_placement
