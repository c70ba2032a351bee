#!/usr/bin/env bash
# Filtered resampling of a 24-megapixel photograph (6000 x 4000, rose: scaled up by
# ImageMagick) down to a third of each side (2000 x 1333) and up to twice (12000 x 8000),
# with a Lanczos kernel and a cubic one: ours (bench/resample_photo: _ResampleEx with
# rfLanczos3 and rfMitchell) against `vips resize` (--kernel lanczos3 and mitchell) and
# PIL's Image.resize (LANCZOS, and BICUBIC as PIL's cubic).
#
# Like for like, all in memory: ours resamples the photograph already in memory into a
# fresh raster; vips reads its own format from /dev/shm (where it exists) and writes a new
# .v file there, and each round also times `vips black` of a 1 x 1 image, which is taken
# away as its start-up; PIL is timed inside Python around Image.resize alone, on the
# photograph already loaded. vips threads, so it runs twice: pinned to one processor with
# VIPS_CONCURRENCY=1, and as it comes; PIL's resize is single-threaded and runs pinned; ours
# runs pinned to the same processor and as it comes.
#
# Usage: bench/resample_vs_vips_pil.sh [RUNS]      (default 3)
# BUILD_DIR (default ~/.cache/tolvane-bench, Release) is configured and resample_photo built in it if needed.
set -euo pipefail
shopt -s inherit_errexit
export LC_ALL=C

runs=${1:-3}
# shellcheck source=bench/common.sh
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
require_imagemagick
require vips libvips-tools
require jq jq
ours=$(bench_driver resample_photo)
make_scratch resample
"$im" rose: -filter Lanczos -resize 6000x4000! -depth 8 "$out/photo.ppm"
vips copy "$out/photo.ppm" "$out/photo.v"

# Our operation names, each with vips's scale and kernel and PIL's size and filter.
ops=(down3/lanczos3 down3/cubic up2/lanczos3 up2/cubic)
declare -A vips_args=(
  [down3/lanczos3]="0.33333333 --kernel lanczos3" [down3/cubic]="0.33333333 --kernel mitchell"
  [up2/lanczos3]="2 --kernel lanczos3" [up2/cubic]="2 --kernel mitchell")

# vips_round KEY VIPS...: one round of vips run as VIPS, as KEY/start and KEY/OP.
vips_round() {
  local key=$1 op
  shift
  record "$key/start" "$@" black "$out/tiny.v" 1 1 --bands 3
  for op in "${ops[@]}"; do
    # shellcheck disable=SC2086
    record "$key/$op" "$@" resize "$out/photo.v" "$out/resized.v" ${vips_args[$op]}
    rm -f "$out/resized.v"
  done
}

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
  vips_round vips1 pinned env VIPS_CONCURRENCY=1 vips
  vips_round vips vips
  pil_round
done

table_header "$runs" "seconds, 6000 x 4000 pixels" vips
vips_rows "${ops[@]}"
echo
table_header "$runs" "seconds, 6000 x 4000 pixels (PIL has no threads)" pil
pil_rows "${ops[@]}"
