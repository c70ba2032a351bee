#!/usr/bin/env bash
# Filters on a 24-megapixel photograph (6000 x 4000, rose: scaled up by ImageMagick): ours
# (bench/filters_photo: _RKGBlur at radius 2 and 10, _ApplyFilter with the 1-2-1 low-pass
# kernel, _MorphFilter's 5 x 5 maximum) against `vips gaussblur`, `vips conv`, `vips rank`
# and PIL's ImageFilter (GaussianBlur, Kernel, MaxFilter).
#
# Like for like: vips blurs with the same sigma and with --min-ampl 0.001, so that its
# kernel reaches 3.7 sigma, near ours (4.1 sigma, where our 16.16 weights round to 0); the
# convolution is the same integer kernel with the scale 16 on both peers; the maximum is
# per band on both peers and grey-ranked on ours (it copies the winner's colour), the same
# window and the same amount of work per pixel. PIL's GaussianBlur is its own box-blur
# approximation, the closest it has. All in memory: ours works in place on the photograph
# already in memory; vips reads its own format from /dev/shm (where it exists) and writes a
# new .v file there, and each round also times `vips copy` of the photograph into a new .v
# file, which is taken away as its start-up, reading and writing, none of which ours pays;
# PIL is timed inside Python around the filter alone. vips runs pinned to
# one processor with VIPS_CONCURRENCY=1 and as it comes; PIL is single-threaded and runs
# pinned; ours runs pinned to the same processor and as it comes.
#
# Usage: bench/filters_vs_vips_pil.sh [RUNS]      (default 3)
# BUILD_DIR (default ~/.cache/tolvane-bench, Release) is configured and filters_photo built in it if needed.
set -euo pipefail
shopt -s inherit_errexit
export LC_ALL=C

runs=${1:-3}
# shellcheck source=bench/common.sh
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
require_imagemagick
require vips libvips-tools
require jq jq
ours=$(bench_driver filters_photo)
make_scratch filters
"$im" rose: -filter Lanczos -resize 6000x4000! -depth 8 "$out/photo.ppm"
vips copy "$out/photo.ppm" "$out/photo.v"
printf '3 3 16 0\n1 2 1\n2 4 2\n1 2 1\n' >"$out/lowpass.mat"

ops=(blur/r2 blur/r10 conv/3x3 max/5x5)
declare -A vips_args=(
  [blur/r2]="gaussblur $out/photo.v $out/result.v 2 --min-ampl 0.001"
  [blur/r10]="gaussblur $out/photo.v $out/result.v 10 --min-ampl 0.001"
  [conv/3x3]="conv $out/photo.v $out/result.v $out/lowpass.mat --precision integer"
  [max/5x5]="rank $out/photo.v $out/result.v 5 5 24")

# vips_round KEY VIPS...: one round of vips run as VIPS, as KEY/copy and KEY/OP.
vips_round() {
  local key=$1 op
  shift
  record "$key/copy" "$@" copy "$out/photo.v" "$out/result.v"
  rm -f "$out/result.v"
  for op in "${ops[@]}"; do
    # shellcheck disable=SC2086
    record "$key/$op" "$@" ${vips_args[$op]}
    rm -f "$out/result.v"
  done
}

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
  vips_round vips1 pinned env VIPS_CONCURRENCY=1 vips
  vips_round vips vips
  pil_round
done

table_header "$runs" "seconds, 6000 x 4000 pixels" vips
for op in "${ops[@]}"; do
  ours_rows "$op" "$(net "vips1/$op" vips1/copy)" "$(net "vips/$op" vips/copy)"
done
echo
table_header "$runs" "seconds, 6000 x 4000 pixels (PIL has no threads)" pil
pil_rows "${ops[@]}"
