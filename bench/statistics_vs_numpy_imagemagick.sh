#!/usr/bin/env bash
# Histogram and colour count of a 24-megapixel photograph (6000 x 4000, rose: scaled up by
# ImageMagick): ours (bench/stats_photo: _GetHistogram and _GetImageNumColors) against
# numpy (np.bincount of red, green, blue and grey; the colours as the non-zero bins of
# np.bincount of 24-bit keys) and ImageMagick (-format %k, colours only), beside the
# memory's limit (one pass reading every pixel byte).
#
# Like for like, all in memory: ours and numpy work on the photograph already in memory,
# numpy timed inside Python around the work alone. ImageMagick reads the photograph from
# /dev/shm (where it exists) and each round the same read into null: is subtracted, which
# takes away its start-up and reading. Peers run pinned to one processor (ImageMagick with
# -limit thread 1; numpy is single-threaded for these) and as they come; ours runs pinned
# to the same processor and as it comes.
#
# Usage: bench/statistics_vs_numpy_imagemagick.sh [RUNS]      (default 3)
# BUILD_DIR (default ~/.cache/tolvane-bench, Release) is configured and stats_photo built in it if needed.
set -euo pipefail
shopt -s inherit_errexit
export LC_ALL=C

runs=${1:-3}
# shellcheck source=bench/common.sh
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
require_imagemagick
require jq jq
ours=$(bench_driver stats_photo)
make_scratch statistics
"$im" rose: -filter Lanczos -resize 6000x4000! -depth 8 "$out/photo.ppm"

cat >"$out/numpy_stats.py" <<'PY'
import sys
import time

import numpy as np

with open(sys.argv[1], "rb") as f:
    magic, width, height, maxval = f.readline(), *map(int, f.readline().split()), int(f.readline())
    a = np.frombuffer(f.read(), np.uint8).reshape(height, width, 3)
key = sys.argv[2]
start = time.perf_counter()
r, g, b = (a[..., i].ravel() for i in range(3))
for plane in (r, g, b):
    np.bincount(plane, minlength=256)
grey = (21 * r.astype(np.uint32) + 71 * g.astype(np.uint32) + 8 * b.astype(np.uint32)) // 100
np.bincount(grey, minlength=256)
middle = time.perf_counter()
keys = (r.astype(np.uint32) << 16) | (g.astype(np.uint32) << 8) | b
np.count_nonzero(np.bincount(keys, minlength=1 << 24))
end = time.perf_counter()
print(f"{key}/histogram {middle - start:.6f}")
print(f"{key}/colors {end - middle:.6f}")
PY

# numpy_round KEY PREFIX...: one round of numpy, run as PREFIX python3.
numpy_round() {
  local key=$1
  shift
  "$@" /usr/bin/python3 "$out/numpy_stats.py" "$out/photo.ppm" "$key" >>"$out/times"
}

magick_round() {
  local key=$1
  shift
  record "$key/read" "$@" "$out/photo.ppm" null:
  record "$key/colors" "$@" "$out/photo.ppm" -format %k info:
}

for ((i = 0; i < runs; i++)); do
  record_ours "$ours" "$out/photo.ppm"
  numpy_round numpy1 pinned
  numpy_round numpy
  magick_round magick1 pinned "$im" -limit thread 1
  magick_round magick "$im"
done

table_header "$runs" "seconds, 6000 x 4000 pixels" numpy
for op in histogram colors; do
  table_row "$op" "$(value "ours/$op")" "$(value "ours1/$op")" "$(value "numpy1/$op")" "$(value "numpy/$op")" \
    "$(value "ours/limit")"
done
table_header "$runs" "seconds, 6000 x 4000 pixels" magick
table_row colors "$(value ours/colors)" "$(value ours1/colors)" "$(net magick1/colors magick1/read)" \
  "$(net magick/colors magick/read)" "$(value "ours/limit")"
