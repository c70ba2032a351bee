#!/usr/bin/env bash
# Decoding and encoding a 24-megapixel photograph (6000 x 4000, rose: scaled up by
# ImageMagick, quality 90, 4:2:0) and turning it by 90 degrees without loss: ours
# (bench/jpeg_codec: the adapter, and the bare JPEG library beneath it as the limit) against
# djpeg, cjpeg and jpegtran, and against PIL.
#
# Like for like: ours reads and writes memory; the tools read from and write to /dev/shm
# (where it exists); each round the tool's
# start-up is taken away by timing it on a 16 x 16 image of the same kind and
# subtracting it. PIL is timed inside one python3 process (open and load; save at quality
# 90), so its start-up is not counted. The JPEG library and its tools do not thread, so the
# one-thread and threaded columns differ only in pinning. Decoding is set beside PIL and the
# bare library decoding into one buffer, both of which hold the whole image as ours does,
# not beside djpeg, which streams its rows to a file and never holds the image.
#
# Usage: bench/jpeg_vs_djpeg_cjpeg.sh [RUNS]      (default 3)
# BUILD_DIR (default: a Release build of this tree under ~/.cache/tolvane-bench) is configured and jpeg_codec built in it if needed.
set -euo pipefail
shopt -s inherit_errexit
export LC_ALL=C

runs=${1:-3}
# shellcheck source=bench/common.sh
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
require_imagemagick
require jq jq
require cjpeg libjpeg-turbo-progs
ours=$(bench_driver jpeg_codec)
make_scratch jpeg
"$im" rose: -filter Lanczos -resize 6000x4000! -depth 8 "$out/photo.ppm"
"$im" rose: -resize 16x16! -depth 8 "$out/tiny.ppm"
cjpeg -quality 90 -outfile "$out/photo.jpg" "$out/photo.ppm"
cjpeg -quality 90 -outfile "$out/tiny.jpg" "$out/tiny.ppm"

# tools_round KEY PREFIX...: one round of the two tools run under PREFIX, as KEY/encode and
# KEY/rotate, each with its start-up on the tiny image as KEY/<op>0.
tools_round() {
  local key=$1
  shift
  for size in tiny photo; do
    local s=""
    [ "$size" = tiny ] && s=0
    record "$key/encode$s" "$@" cjpeg -quality 90 -outfile "$out/enc.jpg" "$out/$size.ppm"
    record "$key/rotate$s" "$@" jpegtran -rotate 90 -trim -outfile "$out/rot.jpg" "$out/$size.jpg"
  done
}

# pil_round KEY PREFIX...: PIL's decode and encode timed inside python3.
pil_round() {
  local key=$1
  shift
  "$@" /usr/bin/python3 - "$out" "$key" >>"$out/times" <<'PY'
import io, sys, time
from PIL import Image
out, key = sys.argv[1], sys.argv[2]
data = open(f'{out}/photo.jpg', 'rb').read()
t = time.perf_counter(); img = Image.open(io.BytesIO(data)); img.load(); d = time.perf_counter() - t
src = Image.open(f'{out}/photo.ppm'); src.load()
t = time.perf_counter(); src.save(io.BytesIO(), 'JPEG', quality=90); e = time.perf_counter() - t
print(f'{key}/decode {d:.6f}'); print(f'{key}/encode {e:.6f}')
PY
}

for ((i = 0; i < runs; i++)); do
  record_ours "$ours" "$out/photo.jpg" "$out/photo.ppm"
  tools_round tools1 pinned
  tools_round tools
  pil_round pil1 pinned
  pil_round pil
done

table_header "$runs" "seconds, 6000 x 4000 pixels, JPEG quality 90; limit: the bare JPEG library" peer
table_row "decode vs PIL" "$(value ours/Decode/adapter)" "$(value ours1/Decode/adapter)" "$(value pil1/decode)" \
  "$(value pil/decode)" "$(value ours/Decode/library)"
table_row "encode vs cjpeg" "$(value ours/Encode/adapter)" "$(value ours1/Encode/adapter)" \
  "$(net tools1/encode tools1/encode0)" "$(net tools/encode tools/encode0)" "$(value ours/Encode/library)"
table_row "rotate vs jpegtran" "$(value ours/Rotate90/adapter)" "$(value ours1/Rotate90/adapter)" \
  "$(net tools1/rotate tools1/rotate0)" "$(net tools/rotate tools/rotate0)" -
echo "PIL: encode $(value pil1/encode) pinned, $(value pil/encode)"
