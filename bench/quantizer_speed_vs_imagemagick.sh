#!/usr/bin/env bash
# Times quantising a 24-megapixel photograph (6000 x 4000, rose: scaled up by ImageMagick)
# to 256 colours and dithering it to black and white with the 8 x 8 ordered dither, ours
# (in-process seconds of SetPixelFormat(rk8p) and _ConvertToBWOrdered) against ImageMagick
# doing the same (whole-process wall seconds, reading the image from /dev/shm where it
# exists). Prints the medians of RUNS runs and the ratios ours / ImageMagick.
#
# Like for like: our quantiser maps every pixel to its nearest palette entry without
# dithering, so ImageMagick's -colors 256 runs with -dither None (it diffuses the error
# by default); our black and white is grey, then the 8 x 8 ordered dither to one bit, so
# ImageMagick does -colorspace Gray -ordered-dither o8x8, which leaves two levels that the
# PBM writer stores as they are (-monochrome would dither a second time).
#
# Usage: bench/quantizer_speed_vs_imagemagick.sh [RUNS]      (default 3)
# BUILD_DIR (default build/ at the top of the tree) is configured and quantize_photo built in it if needed.
set -euo pipefail
shopt -s inherit_errexit
export LC_ALL=C

runs=${1:-3}
# shellcheck source=bench/common.sh
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
require_imagemagick
ours=$(bench_driver quantize_photo)
make_scratch quantize
"$im" rose: -filter Lanczos -resize 6000x4000! -depth 8 "$out/photo.ppm"

seconds() {
  local start=$EPOCHREALTIME
  "$@" >/dev/null
  local end=$EPOCHREALTIME
  awk -v a="$start" -v b="$end" 'BEGIN { printf "%.6f\n", b - a }'
}
median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

for ((i = 0; i < runs; i++)); do
  "$ours" speed "$out/photo.ppm" | awk '{ print "ours", $1, $2 }'
  echo "magick quantize $(seconds "$im" "$out/photo.ppm" -dither None -colors 256 "$out/q.ppm")"
  echo "magick dither $(seconds "$im" "$out/photo.ppm" -colorspace Gray -ordered-dither o8x8 "$out/d.pbm")"
done >"$out/times"

value() { awk -v s="$1" -v o="$2" '$1 == s && $2 == o { print $3 }' "$out/times" | median; }
echo "runs: $runs, 6000 x 4000 pixels; seconds are medians"
printf '%-10s %10s %10s %8s\n' op ours magick ratio
for op in quantize dither; do
  o=$(value ours "$op")
  m=$(value magick "$op")
  printf '%-10s %10.3f %10.3f %8.2f\n' "$op" "$o" "$m" "$(awk -v a="$o" -v b="$m" 'BEGIN { print a / b }')"
done
