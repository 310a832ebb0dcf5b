#!/usr/bin/env bash
# Runs inside the brand-new Debian 12 root of scripts/package-check.sh after
# the development package is installed: builds the consumer project in
# /src/consumer against the installed library, once through
# find_package(shapesdemo) and once through pkg-config alone, and runs both.
# Each must print the sphere's record line and write the same PLY file.
# Exits non-zero on the first failure.
set -euo pipefail
want="864 records, 288 triangles, lowest y -4, first colour 1,0,0"
cd /tmp
cmake -S /src/consumer -B by-package
cmake --build by-package
got=$(./by-package/consumer a.ply)
echo "find_package consumer: $got"
[ "$got" = "$want" ]
[ "$(head -c 3 a.ply)" = ply ]
echo "pkg-config shapesdemo: $(pkg-config --modversion shapesdemo)"
# shellcheck disable=SC2046  # pkg-config prints words
c++ -std=c++17 -Wall -Wextra -Wpedantic /src/consumer/main.cpp $(pkg-config --cflags --libs shapesdemo-mesh) \
  -o by-pkg-config
got=$(./by-pkg-config b.ply)
echo "pkg-config consumer: $got"
[ "$got" = "$want" ]
cmp a.ply b.ply
echo "consumer-check: both consumers built against the package, ran and wrote the same file"
