#!/usr/bin/env bash
# Filtered resampling of a 24-megapixel photograph (6000 x 4000, rose: scaled up by
# ImageMagick) down to a third of each side (2000 x 1333) and up to twice (12000 x 8000),
# with a Lanczos kernel and a cubic one: ours (bench/resample_photo: _ResampleEx with
# rfLanczos3 and rfMitchell) against libvips (bench/vips_photo: vips_resize to the same
# sides with the lanczos3 and mitchell kernels) and PIL's Image.resize (LANCZOS, and BICUBIC
# as PIL's cubic).
#
# What is timed, all in memory, on the photograph already loaded: ours, the resampling into
# a destination allocated inside the timing (cold: fresh pages, as a program that makes a
# new image gets) and, on the warm lines, into one destination again and again; vips, in
# our process around vips_resize and the computation of its whole result into fresh memory,
# with its operation cache off; PIL, inside Python around Image.resize, which returns a new
# image. Threads: vips runs held to one worker, pinned to one processor, and with its
# workers as they come on the processors this script may use; PIL's resize is
# single-threaded and runs pinned; ours runs pinned to the same processor and as it comes.
#
# Usage: bench/resample_vs_vips_pil.sh [RUNS]      (default 3)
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
ours=$(bench_driver resample_photo)
vips=$(bench_driver vips_photo)
make_scratch resample
"$im" rose: -filter Lanczos -resize 6000x4000! -depth 8 "$out/photo.ppm"

# Our operation names, which bench/vips_photo and the PIL round below use as well.
ops=(down3/lanczos3 down3/cubic up2/lanczos3 up2/cubic)

# pil_round: one round of PIL, pinned, each resize's seconds recorded as pil1/OP.
pil_round() {
  pinned /usr/bin/python3 - "$out/photo.ppm" >>"$out/times" <<'PY'
import sys, time
from PIL import Image
photo = Image.open(sys.argv[1]); photo.load()
w, h = photo.size
for name, size, kernel in [("down3/lanczos3", (w // 3, h // 3), Image.LANCZOS),
                           ("down3/cubic", (w // 3, h // 3), Image.BICUBIC),
                           ("up2/lanczos3", (w * 2, h * 2), Image.LANCZOS),
                           ("up2/cubic", (w * 2, h * 2), Image.BICUBIC)]:
    start = time.perf_counter()
    photo.resize(size, kernel)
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
