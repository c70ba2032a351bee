#!/usr/bin/env bash
# The PNG adapter's decoding and encoding of a 6-megapixel 24-bit image (3000 x 2000, a
# seeded ImageMagick plasma) against PIL and netpbm's pngtopnm, and the bitmap filter's
# reading and writing of the same pixels as a 24-bit BMP3 against ImageMagick. Inputs are
# made once, untimed, on /dev/shm where it exists.
#
# Like for like, each side reading the same file from that folder and writing nothing to
# disk (/dev/null, ImageMagick's null:, PIL's and our memory buffers):
#   png_decode  PIL opening and loading the PNG, timed inside python3 (its start-up and
#               import excluded); pngtopnm writing to /dev/null, less its start-up (a 1 x 1 PNG)
#   png_encode  PIL saving the image as PNG into memory at level 6, timed inside python3;
#               ours at level 6 with libpng choosing the filters, as PIL does
#   bmp_decode  ImageMagick reading the BMP into null:, less its start-up (a 1 x 1 image)
#   bmp_encode  ImageMagick reading raw RGB and writing BMP3, less the same reading into null:
# The peers run pinned to one processor (ImageMagick held to one thread; PIL and pngtopnm
# use one anyway) and as they come; ours runs pinned to the same processor and as it comes.
#
# Usage: bench/png_bmp_vs_pil_pngtopnm_imagemagick.sh [RUNS]      (default 3)
# BUILD_DIR (default ~/.cache/tolvane-bench, Release) is configured and image_codecs built in it if needed.
set -euo pipefail
shopt -s inherit_errexit
export LC_ALL=C

runs=${1:-3}
width=3000
height=2000
# shellcheck source=bench/common.sh
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
require_imagemagick
require pngtopnm netpbm
require jq jq
if ! /usr/bin/python3 -c 'import PIL' 2>/dev/null; then
  echo "PIL is not installed (scripts/setup installs python3-pil)" >&2
  exit 1
fi
ours=$(bench_driver image_codecs)
make_scratch image_codecs

size=${width}x${height}
"$im" -seed 7 -size "$size" plasma:fractal -depth 8 "rgb:$out/in.rgb"
"$im" -size "$size" -depth 8 "rgb:$out/in.rgb" "PNG24:$out/in.png"
"$im" -size "$size" -depth 8 "rgb:$out/in.rgb" -type TrueColor "BMP3:$out/in.bmp"
"$im" -size 1x1 xc:black "PNG24:$out/tiny.png"

# PIL's timing script: one decode or encode, its seconds measured inside python3.
cat >"$out/pil_seconds.py" <<'PY'
import io, sys, time
from PIL import Image
op, out, w, h = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4])
if op == 'decode':
    start = time.perf_counter()
    Image.open(out + '/in.png').load()
else:
    im = Image.frombytes('RGB', (w, h), open(out + '/in.rgb', 'rb').read())
    start = time.perf_counter()
    im.save(io.BytesIO(), 'PNG', compress_level=6)
print('%.6f' % (time.perf_counter() - start))
PY

# peer_round KEY ONE_THREAD: one round of the peers, pinned to one processor and held to
# one thread when ONE_THREAD is 1.
peer_round() {
  local key=$1 magick=("$im") run=()
  if [ "$2" = 1 ]; then
    magick=(pinned "$im" -limit thread 1)
    run=(pinned)
  fi
  local op
  for op in decode encode; do
    echo "$key/pil-$op $("${run[@]}" /usr/bin/python3 "$out/pil_seconds.py" "$op" "$out" "$width" "$height")" >>"$out/times"
  done
  record "$key/pngtopnm-start" "${run[@]}" pngtopnm "$out/tiny.png"
  record "$key/pngtopnm" "${run[@]}" pngtopnm "$out/in.png"
  record "$key/start" "${magick[@]}" -size 1x1 xc:black null:
  record "$key/read-rgb" "${magick[@]}" -size "$size" -depth 8 "rgb:$out/in.rgb" null:
  record "$key/bmp-encode" "${magick[@]}" -size "$size" -depth 8 "rgb:$out/in.rgb" -type TrueColor BMP3:/dev/null
  record "$key/bmp-decode" "${magick[@]}" "BMP3:$out/in.bmp" null:
}

inputs=("$width" "$height" "$out/in.rgb" "$out/in.png" "$out/in.bmp")
for ((i = 0; i < runs; i++)); do
  record_ours "$ours" "${inputs[@]}"
  peer_round peer1 1
  peer_round peer 0
done

table_header "$runs" "seconds, $width x $height pixels, 24 bits; peers PIL, pngtopnm, ImageMagick" peer
table_row "png_decode/PIL" "$(value ours/png_decode)" "$(value ours1/png_decode)" "$(value peer1/pil-decode)" "$(value peer/pil-decode)" -
table_row "png_decode/pngtopnm" "$(value ours/png_decode)" "$(value ours1/png_decode)" "$(net peer1/pngtopnm peer1/pngtopnm-start)" "$(net peer/pngtopnm peer/pngtopnm-start)" -
table_row "png_encode/PIL" "$(value ours/png_encode)" "$(value ours1/png_encode)" "$(value peer1/pil-encode)" "$(value peer/pil-encode)" -
table_row "bmp_decode/magick" "$(value ours/bmp_decode)" "$(value ours1/bmp_decode)" "$(net peer1/bmp-decode peer1/start)" "$(net peer/bmp-decode peer/start)" -
table_row "bmp_encode/magick" "$(value ours/bmp_encode)" "$(value ours1/bmp_encode)" "$(net peer1/bmp-encode peer1/read-rgb)" "$(net peer/bmp-encode peer/read-rgb)" -
