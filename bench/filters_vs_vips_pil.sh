#!/usr/bin/env bash
# Filters on a 24-megapixel photograph (6000 x 4000, rose: scaled up by ImageMagick): ours
# (bench/filters_photo: _RKGBlur at radius 2 and 10, _ApplyFilter with the 1-2-1 low-pass
# kernel, _MorphFilter's 5 x 5 maximum) against libvips (bench/vips_photo: vips_gaussblur,
# vips_conv, vips_rank) and PIL's ImageFilter (GaussianBlur, Kernel, MaxFilter).
#
# Like for like: vips blurs with the same sigma and with min_ampl 0.001, so that its kernel
# reaches 3.7 sigma, near ours (4.1 sigma, where our 16.16 weights round to 0); the
# convolution is the same integer kernel with the scale 16 on both peers; the maximum is
# per band on both peers and grey-ranked on ours (it copies the winner's colour), the same
# window and the same amount of work per pixel. PIL's GaussianBlur is its own box-blur
# approximation, the closest it has.
#
# What is timed, all in memory, on the photograph already loaded: ours, the filter working
# in place on a copy of the photograph made outside the timing; vips, in our process around
# the operation and the computation of its whole result into fresh memory, with its
# operation cache off; PIL, inside Python around Image.filter, which returns a new image.
# Threads: vips runs held to one worker, pinned to one processor, and with its workers as
# they come on the processors this script may use; PIL is single-threaded and runs pinned;
# ours runs pinned to the same processor and as it comes.
#
# Usage: bench/filters_vs_vips_pil.sh [RUNS]      (default 3)
# BUILD_DIR (default ~/.cache/tolvane-bench, Release) is configured and the drivers built in it if needed.
set -euo pipefail
shopt -s inherit_errexit
export LC_ALL=C

runs=${1:-3}
# shellcheck source=bench/common.sh
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
require_imagemagick
require_vips_library
require jq jq
ours=$(bench_driver filters_photo)
vips=$(bench_driver vips_photo)
make_scratch filters
"$im" rose: -filter Lanczos -resize 6000x4000! -depth 8 "$out/photo.ppm"

ops=(blur/r2 blur/r10 conv/3x3 max/5x5)

# pil_round: one round of PIL, pinned, each filter's seconds recorded as pil1/OP.
pil_round() {
  pinned /usr/bin/python3 - "$out/photo.ppm" >>"$out/times" <<'PY'
import sys, time
from PIL import Image, ImageFilter
photo = Image.open(sys.argv[1]); photo.load()
for name, f in [("blur/r2", ImageFilter.GaussianBlur(2)), ("blur/r10", ImageFilter.GaussianBlur(10)),
                ("conv/3x3", ImageFilter.Kernel((3, 3), [1, 2, 1, 2, 4, 2, 1, 2, 1], scale=16)),
                ("max/5x5", ImageFilter.MaxFilter(5))]:
    start = time.perf_counter()
    photo.filter(f)
    print(f"pil1/{name} {time.perf_counter() - start:.6f}")
PY
}

for ((i = 0; i < runs; i++)); do
  record_ours "$ours" "$out/photo.ppm"
  record_vips "$vips" "$out/photo.ppm" "${ops[@]}"
  pil_round
done

table_header "$runs" "seconds, 6000 x 4000 pixels" vips
vips_in_process_rows "${ops[@]}"
echo
table_header "$runs" "seconds, 6000 x 4000 pixels (PIL has no threads)" pil
pil_rows "${ops[@]}"
