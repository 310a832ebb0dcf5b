# Merges the ratio table's rows of several runs of the benchmark program into
# one table: for each row, the range (lowest to highest) of each figure over
# the runs, and a verdict only where every run gives the same one. Input, one
# tab-separated line per row and run (scripts/bench-table.jq's rows, each
# after the number of its run):
#   run  area  case  ours  baseline  unit  ratio  goal  limit
# limit is the goal's largest ratio, or empty for a row that only informs.
# Output: the Markdown table, rows in the order they first appear. The
# verdict is "met" or "missed" when all runs agree, else "unsettled (met in
# K of N runs)"; a row missing from some runs says in how many it was.
#   awk -F'\t' -v runs=N -f bench-ranges.awk
BEGIN {
  FS = "\t"
  print "| area | case | ours | baseline | ratio | goal | |"
  print "|---|---|---:|---:|---:|---|---|"
}

function low(key, value) { if (!(key in lo) || value < lo[key]) lo[key] = value }
function high(key, value) { if (!(key in hi) || value > hi[key]) hi[key] = value }
# A range as printed: one figure when both ends print the same.
function range(key, format,    a, b) {
  a = sprintf(format, lo[key])
  b = sprintf(format, hi[key])
  return a == b ? a : a "–" b
}

{
  row = $2 SUBSEP $3
  if (!(row in seen)) {
    seen[row] = 1
    order[++rows] = row
    area[row] = $2
    name[row] = $3
    unit[row] = $6
    goal[row] = $8
    limit[row] = $9
  }
  count[row]++
  low(row SUBSEP "ours", $4 + 0); high(row SUBSEP "ours", $4 + 0)
  low(row SUBSEP "base", $5 + 0); high(row SUBSEP "base", $5 + 0)
  low(row SUBSEP "ratio", $7 + 0); high(row SUBSEP "ratio", $7 + 0)
  if ($9 != "" && $7 + 0 <= $9 + 0) met[row]++
}

END {
  for (i = 1; i <= rows; i++) {
    row = order[i]
    verdict = ""
    if (limit[row] != "") {
      if (met[row] == count[row]) verdict = "met"
      else if (met[row] == 0) verdict = "missed"
      else verdict = sprintf("unsettled (met in %d of %d runs)", met[row], count[row])
    }
    if (count[row] < runs)
      verdict = (verdict == "" ? "" : verdict ", ") sprintf("in %d of %d runs", count[row], runs)
    printf "| %s | %s | %s %s | %s %s | %s | %s | %s |\n", area[row], name[row],
      range(row SUBSEP "ours", "%.3g"), unit[row], range(row SUBSEP "base", "%.3g"), unit[row],
      range(row SUBSEP "ratio", "%.2f"), goal[row], verdict
  }
}
