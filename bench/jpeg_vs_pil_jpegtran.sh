#!/usr/bin/env bash
# Decoding and encoding a 24-megapixel photograph (6000 x 4000, rose: scaled up by
# ImageMagick, quality 90, 4:2:0) and turning it by 90 degrees without loss: ours
# (bench/jpeg_codec: the adapter, and the bare JPEG library beneath it as the limit) against
# PIL and jpegtran.
#
# Like for like: ours reads and writes memory; PIL is timed inside one python3 process around
# opening and loading the JPEG from memory and saving the photograph already loaded into
# memory at quality 90, so neither its start-up nor any file is counted. jpegtran reads the
# JPEG from and writes it to /dev/shm (where it exists), about what ours pays copying the
# JPEG's bytes into and out of memory streams; each round its start-up is taken away by
# timing it on a 16 x 16 image and subtracting it. The JPEG library, PIL and jpegtran do not
# thread, so the one-thread and threaded columns differ only in pinning. Decoding is set
# beside PIL and the bare library, which hold the whole image as ours does, not beside djpeg,
# which streams its rows to a file and never holds the image; encoding beside PIL, not beside
# cjpeg, which would count reading the photograph's 72 MB PPM that ours has in memory.
#
# Usage: bench/jpeg_vs_pil_jpegtran.sh [RUNS]      (default 3)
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

# tools_round KEY PREFIX...: one round of jpegtran run under PREFIX, as KEY/rotate, with its
# start-up on the tiny image as KEY/rotate0.
tools_round() {
  local key=$1
  shift
  record "$key/rotate0" "$@" jpegtran -rotate 90 -trim -outfile "$out/rot.jpg" "$out/tiny.jpg"
  record "$key/rotate" "$@" jpegtran -rotate 90 -trim -outfile "$out/rot.jpg" "$out/photo.jpg"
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
table_row "encode vs PIL" "$(value ours/Encode/adapter)" "$(value ours1/Encode/adapter)" "$(value pil1/encode)" \
  "$(value pil/encode)" "$(value ours/Encode/library)"
table_row "rotate vs jpegtran" "$(value ours/Rotate90/adapter)" "$(value ours1/Rotate90/adapter)" \
  "$(net tools1/rotate tools1/rotate0)" "$(net tools/rotate tools/rotate0)" -
