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
