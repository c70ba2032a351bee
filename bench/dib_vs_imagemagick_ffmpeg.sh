#!/usr/bin/env bash
# Times the image model's packed-DIB building and decoding of a 24-megapixel 24-bit image
# (6000 x 4000, a seeded ImageMagick plasma) against ImageMagick converting the same pixels
# from raw RGB to BMP3 and back, and its I420 frame decoding of the same image (made I420
# by ffmpeg) against ffmpeg converting the frame to raw bgr24, once as it comes and once
# held to one thread (-threads 1 -filter_threads 1). The inputs are made once, outside the
# timing, in a temporary folder (on /dev/shm when it exists); the peers write to /dev/null
# and ours writes nothing.
#
# Ours is shown twice: the in-process seconds of the conversion alone (result allocation
# included), and the wall seconds of the whole dib_convert process (start, reading the
# input, converting), which is what the peers' whole-process wall seconds compare with.
# Medians of RUNS runs, and the ratios ours / peer.
#
# Usage: bench/dib_vs_imagemagick_ffmpeg.sh [RUNS]      (default 3)
# BUILD_DIR (default build/ at the top of the tree) is configured and dib_convert built in it if needed.
set -euo pipefail
shopt -s inherit_errexit
export LC_ALL=C

runs=${1:-3}
width=6000
height=4000
# shellcheck source=bench/common.sh
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
require_imagemagick
require ffmpeg ffmpeg
ours=$(bench_driver dib_convert)
make_scratch dib_convert

size=${width}x${height}
"$im" -seed 7 -size "$size" plasma:fractal -depth 8 "rgb:$out/in.rgb"
"$im" -size "$size" -depth 8 "rgb:$out/in.rgb" -type TrueColor "BMP3:$out/in.bmp"
ffmpeg -v error -f rawvideo -pix_fmt rgb24 -s "$size" -i "$out/in.rgb" -pix_fmt yuv420p -f rawvideo -y "$out/in.yuv"

seconds() {
  local start=$EPOCHREALTIME
  "$@" >/dev/null
  local end=$EPOCHREALTIME
  awk -v a="$start" -v b="$end" 'BEGIN { printf "%.6f\n", b - a }'
}
# Our driver's line (operation, in-process seconds) with the process's wall seconds added.
ours_timed() {
  local start=$EPOCHREALTIME line
  line=$("$ours" "$@")
  local end=$EPOCHREALTIME
  awk -v a="$start" -v b="$end" -v l="$line" 'BEGIN { split(l, f, " "); printf "ours %s %s %.6f\n", f[1], f[2], b - a }'
}
median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

one_thread=(-threads 1 -filter_threads 1)
for ((i = 0; i < runs; i++)); do
  ours_timed build "$out/in.rgb" "$width" "$height"
  ours_timed decode "$out/in.bmp"
  ours_timed i420 "$out/in.yuv" "$width" "$height"
  echo "peer build $(seconds "$im" -size "$size" -depth 8 "rgb:$out/in.rgb" -type TrueColor BMP3:/dev/null)"
  echo "peer decode $(seconds "$im" "BMP3:$out/in.bmp" -depth 8 rgb:/dev/null)"
  echo "peer i420 $(seconds ffmpeg -v error -f rawvideo -pix_fmt yuv420p -s "$size" -i "$out/in.yuv" \
    -pix_fmt bgr24 -f rawvideo -y /dev/null)"
  echo "peer i420-1 $(seconds ffmpeg -v error "${one_thread[@]}" -f rawvideo -pix_fmt yuv420p -s "$size" \
    -i "$out/in.yuv" "${one_thread[@]}" -pix_fmt bgr24 -f rawvideo -y /dev/null)"
done >"$out/times"

value() { awk -v s="$1" -v o="$2" -v c="$3" '$1 == s && $2 == o { print $c }' "$out/times" | median; }
# label, our operation, peer operation, peer name
report() {
  local in_process process peer
  in_process=$(value ours "$2" 3)
  process=$(value ours "$2" 4)
  peer=$(value peer "$3" 3)
  awk -v l="$1" -v n="$4" -v c="$in_process" -v p="$process" -v m="$peer" 'BEGIN {
    printf "%s: ours %.2f s (process %.2f s), %s %.2f s, ratio %.2f (process %.2f)\n", l, c, p, n, m, c / m, p / m }'
}

echo "runs: $runs, $width x $height pixels, 24 bits; seconds are medians"
report "dib build 24MP" build build ImageMagick
report "dib decode 24MP" decode decode ImageMagick
report "i420 to rgb 24MP" i420 i420 ffmpeg
report "i420 to rgb 24MP" i420 i420-1 "ffmpeg one thread"
