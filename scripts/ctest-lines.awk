# Filters ctest's output for scripts/test.sh: each result line
#   "  12/474 Test  #37: NAME ......   Passed    0.08 sec"
# becomes
#   "  12/474 Passed       0.08 s  NAME"
# (ctest pads every name with dots to the longest name's width, and
# GoogleTest's value-parameterised names carry "  # GetParam() = VALUE");
# the "Start" lines go, every other line (a failed test's output, the
# summary) passes through as it is. Line by line, flushed, so that results
# show as they come.
/^ +Start +[0-9]+: / { next }
/^ *[0-9]+\/[0-9]+ +Test +#[0-9]+: .* \.\.\.+.* sec$/ {
  n = split($0, w, " ")
  # The dots, and a failure such as "***Failed" right after them.
  for (dots = n - 2; dots > 3 && w[dots] !~ /^\.\.\.+/; dots--) {}
  name = w[4]
  for (i = 5; i < dots; i++) name = name " " w[i]
  sub(/ +# GetParam\(\) = .*$/, "", name)
  status = w[dots]
  sub(/^\.+/, "", status)
  for (i = dots + 1; i < n - 1; i++) status = status (status == "" ? "" : " ") w[i]
  printf "%8s %-9s %7s s  %s\n", w[1], status, w[n - 1], name
  fflush()
  next
}
{ print; fflush() }
