#!/usr/bin/env bash
# Mean squared error (per channel, 0-255 levels) of our colour quantiser against
# ImageMagick's -colors (no dithering) and PIL's quantize (its default median cut and its
# maximum coverage, the better of the two taken), at 16, 64 and 256 colours, on three
# photographs made reproducibly by ImageMagick from its built-in images: rose: and wizard:
# scaled up, and a seeded plasma. Prints each figure and ours / best peer (the goal is at
# most 1.5).
#
# Usage: bench/quantizer_quality.sh
# BUILD_DIR (default: a Release build of this tree under ~/.cache/tolvane-bench) is configured and quantize_photo built in it if needed.
set -euo pipefail
shopt -s inherit_errexit
export LC_ALL=C

# shellcheck source=bench/common.sh
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
require_imagemagick
ours=$(bench_driver quantize_photo)
make_scratch quantize

"$im" rose: -filter Lanczos -resize 800x528! -depth 8 "$out/rose.ppm"
"$im" wizard: -filter Lanczos -resize 200% -background white -flatten -depth 8 "$out/wizard.ppm"
"$im" -seed 7 -size 800x600 plasma:fractal -depth 8 "$out/plasma.ppm"

printf '%-8s %6s %10s %10s %10s %8s\n' photo colors ours magick pil ratio
for photo in rose wizard plasma; do
  for n in 16 64 256; do
    "$ours" colors "$n" "$out/$photo.ppm" "$out/ours.ppm"
    "$im" "$out/$photo.ppm" -dither None -colors "$n" "$out/magick.ppm"
    /usr/bin/python3 - "$out/$photo.ppm" "$out/ours.ppm" "$out/magick.ppm" "$photo" "$n" <<'PY'
import sys
import numpy as np
from PIL import Image

src, ours, magick, photo, n = sys.argv[1:]
n = int(n)
a = np.asarray(Image.open(src).convert("RGB"), dtype=np.float64)
mse = lambda img: float(((np.asarray(img.convert("RGB"), dtype=np.float64) - a) ** 2).mean())
image = Image.open(src).convert("RGB")
pil = min(mse(image.quantize(n, method=m, dither=Image.Dither.NONE))
          for m in (Image.Quantize.MEDIANCUT, Image.Quantize.MAXCOVERAGE))
o, m = mse(Image.open(ours)), mse(Image.open(magick))
print(f"{photo:<8} {n:6d} {o:10.2f} {m:10.2f} {pil:10.2f} {o / min(m, pil):8.2f}")
PY
  done
done
