#!/usr/bin/env bash
# The GIF reader on a 200-frame animation (320 x 240, 256 colours per frame, made by PIL from
# a window moving over a seeded ImageMagick plasma) and the writer on a 24-megapixel photo
# (6000 x 4000 plasma, reduced to 256 colours) against ImageMagick (`convert anim.gif
# null:`, `convert photo.ppm +dither -colors 256 x.gif`) and PIL (every frame seeked and
# loaded; `Image.open(...).save('x.gif')`) on the same files. Inputs are made once, untimed,
# on /dev/shm where it exists.
#
# Like for like: every side decodes every frame from the file into memory, and every side
# writes the photo with a palette of its own choosing (ImageMagick without dithering, PIL its
# adaptive palette). Our reader is asked for one frame at a time, as a multi-image view asks:
# it walks the file for the first and seeks to each later one where that walk found it; the
# peers decode in one pass and PIL also composes the frames. Start-up is taken away: each
# round also times each peer decoding a 1 x 1 GIF and subtracts it. Ours writes the photo
# already in memory, so from each peer's write the same peer's reading of the photo's PPM
# (into null:, or loaded by PIL) is taken away, which holds its start-up too. ImageMagick
# threads; it runs once held to one thread (MAGICK_THREAD_LIMIT=1) and pinned, and once as it
# comes; PIL does not thread.
#
# Usage: bench/gif_vs_imagemagick_pil.sh [RUNS]      (default 3)
# BUILD_DIR (default ~/.cache/tolvane-bench, Release) is configured and gif_codec built in it if needed.
set -euo pipefail
shopt -s inherit_errexit
export LC_ALL=C

runs=${1:-3}
# shellcheck source=bench/common.sh
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
require_imagemagick
require jq jq
ours=$(bench_driver gif_codec)
make_scratch gif_codec

"$im" -seed 7 -size 520x440 plasma:fractal -depth 8 "$out/field.ppm"
/usr/bin/python3 - "$out/field.ppm" "$out/anim.gif" <<'PY'
import sys
from PIL import Image
field = Image.open(sys.argv[1])
frames = [field.crop((i, i, i + 320, i + 240)).quantize(256) for i in range(200)]
frames[0].save(sys.argv[2], save_all=True, append_images=frames[1:], duration=40, loop=0)
PY
"$im" -seed 11 -size 6000x4000 plasma:fractal -depth 8 "$out/photo.ppm"
"$im" -size 1x1 xc:white "$out/tiny.gif"
pil_decode='import sys; from PIL import Image
im = Image.open(sys.argv[1])
for i in range(im.n_frames):
    im.seek(i); im.load()'
pil_read='import sys; from PIL import Image; Image.open(sys.argv[1]).load()'
pil_write='import sys; from PIL import Image; Image.open(sys.argv[1]).save(sys.argv[2])'

# peer_round KEY PIN...: one round of both peers, run through PIN (nothing, or pinned with
# ImageMagick held to one thread).
peer_round() {
  local key=$1
  shift
  for gif in tiny anim; do
    record "$key/im/decode/$gif" "$@" "$im" "$out/$gif.gif" null:
    record "$key/pil/decode/$gif" "$@" /usr/bin/python3 -c "$pil_decode" "$out/$gif.gif"
  done
  record "$key/im/write/read" "$@" "$im" "$out/photo.ppm" null:
  record "$key/pil/write/read" "$@" /usr/bin/python3 -c "$pil_read" "$out/photo.ppm"
  record "$key/im/write/photo" "$@" "$im" "$out/photo.ppm" +dither -colors 256 "$out/im.gif"
  record "$key/pil/write/photo" "$@" /usr/bin/python3 -c "$pil_write" "$out/photo.ppm" "$out/pil.gif"
}

single() { MAGICK_THREAD_LIMIT=1 pinned "$@"; }

for ((i = 0; i < runs; i++)); do
  record_ours "$ours" "$out/anim.gif" "$out/photo.ppm"
  peer_round peer1 single
  peer_round peer
done

table_header "$runs" "seconds, 200 frames of 320 x 240 decoded and a 6000 x 4000 photo written" peer
for op in decode write; do
  if [ "$op" = decode ]; then big=anim small=tiny; else big=photo small=read; fi
  for peer in im pil; do
    table_row "$op $peer" "$(value "ours/$op")" "$(value "ours1/$op")" \
      "$(net "peer1/$peer/$op/$big" "peer1/$peer/$op/$small")" "$(net "peer/$peer/$op/$big" "peer/$peer/$op/$small")" -
  done
done
