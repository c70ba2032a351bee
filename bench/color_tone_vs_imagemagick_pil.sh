#!/usr/bin/env bash
# Contrast, gamma and HSV adjustment of a 24-megapixel photograph (6000 x 4000, rose: scaled
# up by ImageMagick): ours (bench/color_tone_photo: _ContrastRGB 20, _RKGammaCorrect 2.2,
# _HSVvar 10,10,10, and _Negative) against ImageMagick (-level 10%,90%, -gamma 2.2,
# -modulate 110,110,110, -negate) and PIL (ImageEnhance.Contrast 1.5, Image.point with a
# gamma table, HSV conversion with a point per band and back, ImageOps.invert), beside the
# memory's limit (every pixel byte read and written once by memcpy into a second raster). The lookup-table
# operations (contrast, gamma, negative) should run near that limit.
#
# Like for like, all in memory: ours works on the photograph already in memory, PIL is timed
# inside Python around the operation alone on the photograph already loaded. Both find the
# image's mean for the contrast inside the timing (ours by _GetMediaContrastRGB, PIL's
# Contrast from the grey histogram); ImageMagick's -level needs none. ImageMagick
# reads the photograph from /dev/shm (where it exists) and each round the same read into
# null: is subtracted, which takes away its start-up and reading. ImageMagick runs pinned to
# one processor with -limit thread 1 and as it comes; PIL is single-threaded and runs
# pinned; ours runs pinned to the same processor and as it comes.
#
# Usage: bench/color_tone_vs_imagemagick_pil.sh [RUNS]      (default 3)
# BUILD_DIR (default ~/.cache/tolvane-bench, Release) is configured and color_tone_photo built in it if needed.
set -euo pipefail
shopt -s inherit_errexit
export LC_ALL=C

runs=${1:-3}
# shellcheck source=bench/common.sh
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
require_imagemagick
require jq jq
ours=$(bench_driver color_tone_photo)
make_scratch color_tone
"$im" rose: -filter Lanczos -resize 6000x4000! -depth 8 "$out/photo.ppm"

ops=(contrast gamma hsv negative)
declare -A magick_args=([contrast]="-level 10%,90%" [gamma]="-gamma 2.2" [hsv]="-modulate 110,110,110"
  [negative]="-negate")

# magick_round KEY PREFIX...: one round of ImageMagick run as PREFIX convert.
magick_round() {
  local key=$1 op
  shift
  record "$key/read" "$@" "$out/photo.ppm" null:
  for op in "${ops[@]}"; do
    # shellcheck disable=SC2086
    record "$key/$op" "$@" "$out/photo.ppm" ${magick_args[$op]} null:
  done
}

# pil_round: one round of PIL, pinned, each operation's seconds recorded as pil1/OP.
pil_round() {
  pinned /usr/bin/python3 - "$out/photo.ppm" >>"$out/times" <<'PY'
import sys, time
from PIL import Image, ImageEnhance, ImageOps
photo = Image.open(sys.argv[1]); photo.load()
gamma = [min(255, round(255 * (i / 255) ** (1 / 2.2))) for i in range(256)] * 3


def hsv(img):
    h, s, v = img.convert("HSV").split()
    return Image.merge("HSV", (h.point(lambda x: (x + 7) % 256), s.point(lambda x: min(255, x + 25)),
                               v.point(lambda x: min(255, x + 25)))).convert("RGB")


for name, op in [("contrast", lambda: ImageEnhance.Contrast(photo).enhance(1.5)),
                 ("gamma", lambda: photo.point(gamma)),
                 ("hsv", lambda: hsv(photo)),
                 ("negative", lambda: ImageOps.invert(photo))]:
    start = time.perf_counter()
    op()
    print(f"pil1/{name} {time.perf_counter() - start:.6f}")
PY
}

for ((i = 0; i < runs; i++)); do
  record_ours "$ours" "$out/photo.ppm"
  magick_round magick1 pinned "$im" -limit thread 1
  magick_round magick "$im"
  pil_round
done

table_header "$runs" "seconds, 6000 x 4000 pixels" magick
for op in "${ops[@]}"; do
  table_row "$op" "$(value "ours/$op")" "$(value "ours1/$op")" "$(net "magick1/$op" magick1/read)" \
    "$(net "magick/$op" magick/read)" "$(value ours/limit)"
done
echo
table_header "$runs" "seconds, 6000 x 4000 pixels (PIL has no threads)" pil
for op in "${ops[@]}"; do
  table_row "$op" "$(value "ours/$op")" "$(value "ours1/$op")" "$(value "pil1/$op")" - "$(value ours/limit)"
done
