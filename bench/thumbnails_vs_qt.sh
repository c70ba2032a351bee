#!/usr/bin/env bash
# Thumbnails of 12-megapixel JPEG photographs: time to the first screen and to a full
# scroll in a multi-image view with 5 loaders, against the toolkit's scaled image reader
# on 5 threads, in one program that prints the ratio.
#
# Usage: bench/thumbnails_vs_qt.sh [COUNT [ROUNDS]]   (COUNT photographs, 2000 by default;
# ROUNDS rounds of both sides, 3 by default, of which the medians are printed)
#
# ImageMagick makes 8 distinct 4000 x 3000 photographs (noise blurred into soft shapes,
# quality 90); the COUNT files are links to them, so that the run needs no gigabytes of
# disk. Both sides read the same files, from memory where /dev/shm exists.
set -euo pipefail
source "$(dirname "$0")/common.sh"
require_imagemagick
count=${1:-2000}
rounds=${2:-3}
driver=$(bench_driver thumbnails)
make_scratch thumbnails
for k in $(seq 0 7); do
  "$im" -size 4000x3000 -seed "$k" plasma:fractal -blur 0x2 -quality 90 "$out/photo$k.jpg"
done
files=()
for i in $(seq 0 $((count - 1))); do
  ln "$out/photo$((i % 8)).jpg" "$out/$i.jpg"
  files+=("$out/$i.jpg")
done
QT_QPA_PLATFORM=offscreen "$driver" "$rounds" "${files[@]}"
