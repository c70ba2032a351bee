#!/usr/bin/env bash
# Quantising a 24-megapixel photograph (6000 x 4000, rose: scaled up by ImageMagick) to 256
# colours, and dithering it to black and white with the 8 x 8 ordered dither: ours
# (bench/quantize_photo: SetPixelFormat(rk8p) and _ConvertToBWOrdered) against ImageMagick.
#
# Like for like, both in memory: ours works on a copy of the photograph already in memory;
# ImageMagick reads the photograph from /dev/shm (where it exists), works and writes to
# null:, and each round the same command without the work (reading into null:) is
# subtracted, which takes away its start-up and reading. Our quantiser maps every pixel to
# its nearest palette entry without dithering, so ImageMagick's -colors 256 runs with
# -dither None; our black and white is grey, then the ordered dither to one bit, so
# ImageMagick does -colorspace Gray -ordered-dither o8x8. ImageMagick runs pinned to one
# processor with -limit thread 1, and as it comes; ours runs pinned to the same processor
# and as it comes.
#
# Usage: bench/quantizer_speed_vs_imagemagick.sh [RUNS]      (default 3)
# BUILD_DIR (default: a Release build of this tree under ~/.cache/tolvane-bench) is configured and quantize_photo built in it if needed.
set -euo pipefail
shopt -s inherit_errexit
export LC_ALL=C

runs=${1:-3}
# shellcheck source=bench/common.sh
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
require_imagemagick
require jq jq
ours=$(bench_driver quantize_photo)
make_scratch quantize
"$im" rose: -filter Lanczos -resize 6000x4000! -depth 8 "$out/photo.ppm"

# magick_round KEY MAGICK...: one round of ImageMagick run as MAGICK.
magick_round() {
  local key=$1
  shift
  record "$key/read" "$@" "$out/photo.ppm" null:
  record "$key/quantize" "$@" "$out/photo.ppm" -dither None -colors 256 null:
  record "$key/dither" "$@" "$out/photo.ppm" -colorspace Gray -ordered-dither o8x8 null:
}

for ((i = 0; i < runs; i++)); do
  record_ours "$ours" "$out/photo.ppm"
  magick_round magick1 pinned "$im" -limit thread 1
  magick_round magick "$im"
done

table_header "$runs" "seconds, 6000 x 4000 pixels" magick
for op in quantize dither; do
  table_row "$op" "$(value "ours/$op")" "$(value "ours1/$op")" "$(net "magick1/$op" magick1/read)" "$(net "magick/$op" magick/read)" -
done
