#!/usr/bin/env bash
# Turning a 24-megapixel photograph (6000 x 4000, rose: scaled up by ImageMagick) and
# drawing a zoomed window of a large image.
#
# Turning: ours (bench/rotate_photo) against `vips rot` and `vips rotate` and against PIL:
# a quarter turn (_Rot90Ex; vips rot d270, PIL transpose ROTATE_90, all counter-clockwise),
# and 7 degrees counter-clockwise by three blended shears (_RotateEx) and by the bilinear
# quality rotation (_RKQRotate) against vips rotate -7 (bilinear) and PIL rotate(7,
# BILINEAR, expand). The limit of a quarter turn is one copy of the photograph's bytes into
# fresh memory (ours, "copy"): a cache-blocked turn moves the same bytes.
#
# Like for like, all in memory: ours turns the photograph already in memory into fresh
# rasters; vips reads its own format from /dev/shm (where it exists) and writes a new .v
# file there, and each round also times `vips black` of a 1 x 1 image, taken away as its
# start-up; PIL is timed inside Python around the call alone. vips threads, so it runs
# pinned to one processor with VIPS_CONCURRENCY=1 and as it comes; PIL runs pinned; ours
# pinned and as it comes.
#
# Drawing: bench/render_window draws the middle 1920 x 1080 window of an 8000 x 6000 image
# at 25, 100 and 250 % with RenderToTBitmap and with QPainter::drawImage (both nearest
# neighbour, in memory), pinned, in the same rounds, each in its steady state: a few draws
# untimed first, as a view repaints again and again (Qt draws on threads it starts on its
# first draw).
#
# Usage: bench/rotate_render_vs_vips_pil_qt.sh [RUNS]      (default 3)
# BUILD_DIR (default ~/.cache/tolvane-bench, Release) is configured and the drivers built in it if needed.
set -euo pipefail
shopt -s inherit_errexit
export LC_ALL=C

runs=${1:-3}
# shellcheck source=bench/common.sh
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
require_imagemagick
require vips libvips-tools
require jq jq
ours=$(bench_driver rotate_photo)
render=$(bench_driver render_window)
make_scratch rotate
"$im" rose: -filter Lanczos -resize 6000x4000! -depth 8 "$out/photo.ppm"
vips copy "$out/photo.ppm" "$out/photo.v"

ops=(rot90 rotate7/shear rotate7/bilinear)
declare -A vips_args=([rot90]="rot -- PHOTO OUT d270" [rotate7/shear]="rotate --interpolate bilinear -- PHOTO OUT -7"
  [rotate7/bilinear]="rotate --interpolate bilinear -- PHOTO OUT -7")

# vips_round KEY VIPS...: one round of vips run as VIPS, as KEY/start and KEY/OP.
vips_round() {
  local key=$1 op args
  shift
  record "$key/start" "$@" black "$out/tiny.v" 1 1 --bands 3
  for op in "${ops[@]}"; do
    args=${vips_args[$op]//PHOTO/$out/photo.v}
    # shellcheck disable=SC2086
    record "$key/$op" "$@" ${args//OUT/$out/turned.v}
    rm -f "$out/turned.v"
  done
}

# pil_round: one round of PIL, pinned, each call's seconds recorded as pil1/OP.
pil_round() {
  pinned /usr/bin/python3 - "$out/photo.ppm" >>"$out/times" <<'PY'
import sys, time
from PIL import Image
photo = Image.open(sys.argv[1]); photo.load()
for name, turn in [("rot90", lambda: photo.transpose(Image.Transpose.ROTATE_90)),
                   ("rotate7/shear", lambda: photo.rotate(7, Image.BILINEAR, expand=True)),
                   ("rotate7/bilinear", lambda: photo.rotate(7, Image.BILINEAR, expand=True))]:
    start = time.perf_counter()
    turn()
    print(f"pil1/{name} {time.perf_counter() - start:.6f}")
PY
}

for ((i = 0; i < runs; i++)); do
  record_ours "$ours" "$out/photo.ppm"
  vips_round vips1 pinned env VIPS_CONCURRENCY=1 vips
  vips_round vips vips
  pil_round
  record_gbench draw pinned "$render"
done

table_header "$runs" "seconds, 6000 x 4000 pixels; limit: one copy of the bytes" vips
table_row rot90 "$(value ours/rot90)" "$(value ours1/rot90)" "$(net vips1/rot90 vips1/start)" \
  "$(net vips/rot90 vips/start)" "$(value ours/copy)"
vips_rows rotate7/shear rotate7/bilinear
echo
table_header "$runs" "seconds, 6000 x 4000 pixels (PIL has no threads)" pil
pil_rows "${ops[@]}"
echo
table_header "$runs" "seconds, the middle 1920 x 1080 window of 8000 x 6000 pixels, pinned" qt
for zoom in 25 100 250; do
  table_row "zoom $zoom %" - "$(value "draw/render_to_tbitmap/zoom:$zoom")" "$(value "draw/qt_drawimage/zoom:$zoom")" - -
done
