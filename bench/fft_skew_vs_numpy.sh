#!/usr/bin/env bash
# The frequency-domain image and the skew detector against numpy.
#
# fft: the forward transform of a 2048 x 2048 grey picture (ImageMagick's plasma), ours
# (bench/fft_skew: TRKFtImage::BuildFT, single precision) against numpy.fft.fft2 of the same
# centred, scaled input (numpy computes in double precision: it offers no single-precision
# transform). Both include loading the grey plane, scaling it and negating every other
# coefficient.
# skew: an A4 page at 300 dpi (2480 x 3508, lines of text by ImageMagick, turned by 2
# degrees, threshold) made 1-bit: ours (SkewDetect without resampling or edges, 10 degrees
# at tenths) against the same Hough vote written in numpy (one np.bincount of the rounded
# distances per angle). skew-edges (ours only): the 24-bit page through its edge map at
# 800 pixels wide, the usual way for photographs of pages.
#
# numpy is timed inside Python around the work alone, on the picture already in memory.
# numpy is single-threaded for these; ours runs as it comes and pinned to one processor.
#
# Usage: bench/fft_skew_vs_numpy.sh [RUNS]      (default 3)
# BUILD_DIR (default ~/.cache/tolvane-bench, Release) is configured and fft_skew built in it if needed.
set -euo pipefail
shopt -s inherit_errexit
export LC_ALL=C

runs=${1:-3}
# shellcheck source=bench/common.sh
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
require_imagemagick
require jq jq
ours=$(bench_driver fft_skew)
make_scratch fft_skew
"$im" -seed 5 -size 2048x2048 plasma:fractal -colorspace gray -depth 8 "ppm:$out/square.ppm"
annotations=()
for ((line = 0; line < 95; line++)); do
  annotations+=(-annotate "+150+$((200 + 33 * line))" "lorem ipsum dolor sit amet consectetur adipiscing elit sed do eiusmod tempor incididunt ut labore")
done
"$im" -size 2480x3508 xc:white -font DejaVu-Sans -pointsize 25 -fill black "${annotations[@]}" \
  -background white -rotate 2 -gravity center -extent 2480x3508 -threshold 50% -depth 8 "ppm:$out/page.ppm"

cat >"$out/numpy_fft_skew.py" <<'PY'
import sys
import time

import numpy as np


def read_ppm(path):
    with open(path, "rb") as f:
        magic, (width, height), maxval = f.readline(), map(int, f.readline().split()), int(f.readline())
        return np.frombuffer(f.read(), np.uint8).reshape(height, width, 3)


square, page, key = read_ppm(sys.argv[1]), read_ppm(sys.argv[2]), sys.argv[3]
rgb = square.astype(np.int32)

start = time.perf_counter()
grey = (21 * rgb[..., 0] + 71 * rgb[..., 1] + 8 * rgb[..., 2]) // 100
n = grey.shape[0]
sign = 1 - 2 * (np.add.outer(np.arange(n), np.arange(n)) % 2)
np.fft.fft2(grey / max(grey.max(), 1) * sign) / n
middle = time.perf_counter()

h, w = page.shape[:2]
ys, xs = np.nonzero(page[..., 1] < 128)
ys, xs = ys - h // 2, xs - w // 2
d = int(np.sqrt(w * w + h * h) / 2)
step = 0.0174532925194444 / 10
best, best_row = 0, 0
for row in range(900 - 50, 900 + 49):
    t = row * step
    sin, cos = int(np.sin(t) * 131072), int(np.cos(t) * 131072)
    rho = np.rint(ys * sin / 131072).astype(np.int64) + d + np.rint(xs * cos / 131072).astype(np.int64)
    counts = np.bincount(rho[(rho >= 0) & (rho <= 2 * d)], minlength=2 * d + 1)
    if counts.max() > best:
        best, best_row = counts.max(), row
end = time.perf_counter()
print(f"{key}/fft {middle - start:.6f}")
print(f"{key}/skew {end - middle:.6f}")
print(f"angle {best_row / 10 - 90:.1f}", file=sys.stderr)
PY

for ((i = 0; i < runs; i++)); do
  record_ours "$ours" "$out/square.ppm" "$out/page.ppm"
  /usr/bin/python3 "$out/numpy_fft_skew.py" "$out/square.ppm" "$out/page.ppm" numpy >>"$out/times" 2>/dev/null
done

table_header "$runs" "seconds; fft 2048 x 2048, skew A4 at 300 dpi" numpy
for op in fft skew; do
  table_row "$op" "$(value "ours/$op")" "$(value "ours1/$op")" "$(value "numpy/$op")" "$(value "numpy/$op")" -
done
table_row skew-edges "$(value ours/skew-edges)" "$(value ours1/skew-edges)" - - -
