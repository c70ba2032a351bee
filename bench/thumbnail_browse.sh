#!/usr/bin/env bash
# Browsing COUNT thumbnails in a multi-image view of 1280 x 800 pixels (100 x 100 cells,
# about 120 on a screen): the view given its pictures one by one, then scrolled through
# them a screen at a time, each screen painted four times. The same program is built from
# this tree and from BASE, the tree before the picture store kept the views in use mapped
# (there every paint mapped and unmapped each thumbnail, and every growth of the store's
# file unmapped them all); medians of ROUNDS rounds of each and their ratio (BASE / ours).
#
# Usage: bench/thumbnail_browse.sh [COUNT [ROUNDS [BASE]]]   (2000 thumbnails, 3 rounds,
# BASE 2689600)
set -euo pipefail
source "$(dirname "$0")/common.sh"
count=${1:-2000}
rounds=${2:-3}
base=${3:-2689600}
ours=$(bench_driver thumbnail_browse)

# The base tree is unpacked once beside our build folder and the program added to it.
base_src=$build_dir-base-$base/src
base_build=$build_dir-base-$base/build
if [ ! -d "$base_src" ]; then
  mkdir -p "$base_src"
  git -C "$bench_root" archive "$base" | tar -x -C "$base_src"
  cp "$bench_root/bench/thumbnail_browse.cpp" "$base_src/bench/"
  printf '\nadd_executable(thumbnail_browse thumbnail_browse.cpp)\ntarget_link_libraries(thumbnail_browse PRIVATE imaging_ui)\n' \
    >>"$base_src/bench/CMakeLists.txt"
fi
if [ ! -f "$base_build/CMakeCache.txt" ]; then
  cmake -S "$base_src" -B "$base_build" -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
cmake --build "$base_build" --target thumbnail_browse >/dev/null
before=$base_build/bench/thumbnail_browse

make_scratch thumbnail_browse
# run KEY PROGRAM: one round of the program, its figures recorded as KEY/OP.
run() { QT_QPA_PLATFORM=offscreen "$2" 1 "$count" 2>/dev/null | sed "s/^/$1\//" >>"$out/times"; }
# The two programs take turns, the first of each round alternating, so that a burst of load
# and whatever one leaves behind for the next fall on both alike.
for round in $(seq "$rounds"); do
  if [ $((round % 2)) = 1 ]; then
    run before "$before"
    run ours "$ours"
  else
    run ours "$ours"
    run before "$before"
  fi
done
echo "$count thumbnails, medians of $rounds rounds, seconds; ratio: before / ours"
printf '%-8s %9s %9s %7s\n' op before ours ratio
for op in add browse; do
  b=$(value "before/$op")
  o=$(value "ours/$op")
  awk -v op="$op" -v b="$b" -v o="$o" 'BEGIN { printf "%-8s %9.3f %9.3f %7.2f\n", op, b, o, b / o }'
done
