# Sourced by the scripts: how many jobs run at once. cmake --build reads
# CMAKE_BUILD_PARALLEL_LEVEL and ctest reads CTEST_PARALLEL_LEVEL whenever no
# -j is given, so the scripts give none; each is taken as set by the caller
# and defaults to the machine's cores.
#   CMAKE_BUILD_PARALLEL_LEVEL=4 CTEST_PARALLEL_LEVEL=4 scripts/test.sh
export CMAKE_BUILD_PARALLEL_LEVEL="${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"
export CTEST_PARALLEL_LEVEL="${CTEST_PARALLEL_LEVEL:-$(nproc)}"
