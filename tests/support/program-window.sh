# program-window.sh: what the scripts that drive the real program on an X
# display share. Source it; it defines functions and one variable only.

# The program's window title, as an anchored pattern for `xdotool search`.
shapesdemo_title='^https://shapesdemo\.example\.org/$'

# family_time N: a calendar second (UTC) at which srand(t); rand() % 3 picks
# family N (0 boxes, 1 spheres, 2 two cones and a cylinder), from
# family-times beside this file.
family_time() {
  local times
  mapfile -t times < <(grep -v '^#' "${BASH_SOURCE[0]%/*}/family-times")
  case "$1" in
    0 | 1 | 2) echo "${times[$1]}" ;;
    *) echo "family_time: no family $1" >&2; return 1 ;;
  esac
}

# family_at SECOND: the family (0, 1 or 2) that the program picks when its
# first frame comes in calendar second SECOND (seconds since 1970, UTC): it
# seeds the C library's generator with the second (srand) and takes the first
# number modulo 3. This is glibc's rand(): a table of 34 seeds made from the
# seed by Park and Miller's multiplier, then an additive feedback of taps 31
# and 3 on 32-bit words whose first 310 words are dropped; each number is a
# word without its lowest bit.
family_at() {
  local seed=$(( $1 & 0xffffffff )) i hi lo word
  local -a r
  [ "$seed" -eq 0 ] && seed=1
  # The seed as a signed 32-bit word, as glibc keeps it.
  word=$(( seed >= 0x80000000 ? seed - 0x100000000 : seed ))
  r[0]=$word
  for ((i = 1; i < 31; i++)); do
    hi=$(( word / 127773 ))
    lo=$(( word % 127773 ))
    word=$(( 16807 * lo - 2836 * hi ))
    [ "$word" -lt 0 ] && word=$(( word + 2147483647 ))
    r[i]=$word
  done
  for ((i = 31; i < 34; i++)); do r[i]=${r[i - 31]}; done
  for ((i = 34; i <= 344; i++)); do r[i]=$(( (r[i - 31] + r[i - 3]) & 0xffffffff )); done
  echo $(( (r[344] >> 1) % 3 ))
}

# family_name N: the family's name as a user reads it.
family_name() {
  case "$1" in
    0) echo "boxes" ;;
    1) echo "spheres" ;;
    2) echo "two cones and a cylinder" ;;
    *) return 1 ;;
  esac
}

# families_between FIRST LAST: the names of the families that the seconds
# FIRST to LAST pick, each once, joined by " or ".
families_between() {
  local t f seen="" out=""
  for ((t = $1; t <= $2; t++)); do
    f=$(family_at "$t")
    case "$seen" in *"$f"*) continue ;; esac
    seen+=$f
    out+="${out:+ or }$(family_name "$f")"
  done
  echo "$out"
}

# start_at_a_new_second: sleeps until a calendar second has just begun, so
# that a program started now most likely draws its first frame (and so picks
# its family) within the same second.
start_at_a_new_second() {
  local now
  now=$(date +%s.%N)
  sleep "$(awk -v t="$now" 'BEGIN { f = t - int(t); printf "%.3f", f < 0.05 ? 0 : 1.01 - f }')"
}

# wait_for_window PID [SECONDS]: prints the id of the program's visible
# window as soon as it shows (default: within 10 s). Returns 1 when the
# program ends first, 2 when no window showed in time.
wait_for_window() {
  local pid=$1 tries=$(( ${2:-10} * 20 )) id
  for _ in $(seq "$tries"); do
    id=$(xdotool search --onlyvisible --name "$shapesdemo_title" 2>/dev/null | head -n1 || true)
    if [ -n "$id" ]; then
      echo "$id"
      return 0
    fi
    kill -0 "$pid" 2>/dev/null || return 1
    sleep 0.05
  done
  return 2
}

# box_window CAPTION: the id of the top-level window named exactly CAPTION,
# or nothing.
box_window() {
  { xwininfo -root -tree 2>/dev/null | grep -F " \"$1\": " || true; } | awk '{print $1}' | head -n1
}

# wait_for_box CAPTION [SECONDS]: prints the id of the message box named
# CAPTION as soon as it shows (default: within 10 s). Returns 1 when none
# showed in time.
wait_for_box() {
  local tries=$(( ${2:-10} * 20 )) id
  for _ in $(seq "$tries"); do
    id=$(box_window "$1")
    if [ -n "$id" ]; then
      echo "$id"
      return 0
    fi
    sleep 0.05
  done
  return 1
}

# press_escape WINDOW: a real Escape press and release (XTEST), which go to
# the focused window. hold_escape WINDOW and release_escape split the two,
# for checks made while the key is down.
press_escape() {
  xdotool windowfocus --sync "$1"
  xdotool key Escape
}
hold_escape() {
  xdotool windowfocus --sync "$1"
  xdotool keydown Escape
}
release_escape() {
  xdotool keyup Escape
}

# wait_for_exit PID [SECONDS]: waits for the program, a child of this shell,
# to end (default: within 10 s) and sets exit_code to its exit code. Call it
# directly, not in $(...): a subshell cannot wait for this shell's child.
# Returns 1, the program still running, when it did not end in time.
wait_for_exit() {
  local pid=$1 tries=$(( ${2:-10} * 20 ))
  for _ in $(seq "$tries"); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.05
  done
  kill -0 "$pid" 2>/dev/null && return 1
  exit_code=0
  wait "$pid" || exit_code=$?
}
