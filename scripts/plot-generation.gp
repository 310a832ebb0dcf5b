# Build time against record count for each generator, with the write-only
# loop for both record types, on log-log axes. Called by scripts/bench.sh:
#   gnuplot -e "data='...'; output='...'" scripts/plot-generation.gp
# The data file holds one block per line, two blank lines apart: the seven
# generators, then the baselines: the write-only loop for each record type
# and the write+rand loop of the two-colour records (drawn dashed),
# each block a title line and then "records seconds" rows.
set terminal pngcairo size 900,600 font ",10"
set output output
set title "Shape generation on this machine: build time against record count (fastest of the repetitions)"
set xlabel "records"
set ylabel "seconds per build"
set logscale xy
set format x "10^{%L}"
set format y "10^{%L}"
set grid
set key top left
generators = 7
plot for [i=0:generators+2] data index i using 1:2 with linespoints \
     dashtype i < generators ? 1 : 2 title columnheader(1)
