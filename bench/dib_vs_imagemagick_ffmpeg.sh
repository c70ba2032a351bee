#!/usr/bin/env bash
# The image model's packed-DIB building and decoding of a 24-megapixel 24-bit image (6000 x
# 4000, a seeded ImageMagick plasma) against ImageMagick writing and reading the same pixels
# as BMP3, and its I420 frame decoding (the frame made by ffmpeg) against ffmpeg converting
# the frame to raw bgr24. Inputs are made once, untimed, on /dev/shm where it exists.
#
# Like for like, each side reading the same file from that folder and writing nothing
# (/dev/null or ImageMagick's null:):
#   build    ImageMagick reading raw RGB and writing BMP3, less the same reading into null:
#   decode   ImageMagick reading the BMP into null:, less its start-up (a 1 x 1 image)
#   i420     ffmpeg converting the frame 5 times (-stream_loop 4) less once, divided by 4:
#            its start-up and setting up the conversion are taken away
# The peers run pinned to one processor and held to one thread (-limit thread 1; -threads 1
# -filter_threads 1), and as they come; ours runs pinned to the same processor and as it
# comes.
#
# Usage: bench/dib_vs_imagemagick_ffmpeg.sh [RUNS]      (default 3)
# BUILD_DIR (default: a Release build of this tree under ~/.cache/tolvane-bench) is configured and dib_convert built in it if needed.
set -euo pipefail
shopt -s inherit_errexit
export LC_ALL=C

runs=${1:-3}
width=6000
height=4000
loops=4
# shellcheck source=bench/common.sh
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
require_imagemagick
require ffmpeg ffmpeg
require jq jq
ours=$(bench_driver dib_convert)
make_scratch dib_convert

size=${width}x${height}
"$im" -seed 7 -size "$size" plasma:fractal -depth 8 "rgb:$out/in.rgb"
"$im" -size "$size" -depth 8 "rgb:$out/in.rgb" -type TrueColor "BMP3:$out/in.bmp"
ffmpeg -v error -f rawvideo -pix_fmt rgb24 -s "$size" -i "$out/in.rgb" -pix_fmt yuv420p -f rawvideo -y "$out/in.yuv"

# peer_round KEY ONE_THREAD: one round of the peers, pinned to one processor and held to
# one thread when ONE_THREAD is 1.
peer_round() {
  local key=$1 magick=("$im") ffmpeg=(ffmpeg) threads=()
  if [ "$2" = 1 ]; then
    magick=(pinned "$im" -limit thread 1)
    ffmpeg=(pinned ffmpeg)
    threads=(-threads 1 -filter_threads 1)
  fi
  record "$key/start" "${magick[@]}" -size 1x1 xc:black null:
  record "$key/read-rgb" "${magick[@]}" -size "$size" -depth 8 "rgb:$out/in.rgb" null:
  record "$key/build" "${magick[@]}" -size "$size" -depth 8 "rgb:$out/in.rgb" -type TrueColor BMP3:/dev/null
  record "$key/decode" "${magick[@]}" "BMP3:$out/in.bmp" null:
  local frame=(-v error "${threads[@]}" -f rawvideo -pix_fmt yuv420p -s "$size")
  local convert=("${threads[@]}" -pix_fmt bgr24 -f rawvideo -y /dev/null)
  record "$key/i420-once" "${ffmpeg[@]}" "${frame[@]}" -i "$out/in.yuv" "${convert[@]}"
  record "$key/i420-loop" "${ffmpeg[@]}" "${frame[@]}" -stream_loop "$loops" -i "$out/in.yuv" "${convert[@]}"
}

inputs=("$width" "$height" "$out/in.rgb" "$out/in.bmp" "$out/in.yuv")
for ((i = 0; i < runs; i++)); do
  record_ours "$ours" "${inputs[@]}"
  peer_round peer1 1
  peer_round peer 0
done

# ffmpeg's seconds per frame: the looped run less the single one, over the added frames.
per_frame() { awk -v l="$(net "$1/i420-loop" "$1/i420-once")" -v n="$loops" 'BEGIN { print l / n }'; }

table_header "$runs" "seconds, $width x $height pixels, 24 bits; peers ImageMagick, ffmpeg for i420" peer
table_row build "$(value ours/build)" "$(value ours1/build)" "$(net peer1/build peer1/read-rgb)" "$(net peer/build peer/read-rgb)" -
table_row decode "$(value ours/decode)" "$(value ours1/decode)" "$(net peer1/decode peer1/start)" "$(net peer/decode peer/start)" -
table_row i420 "$(value ours/i420)" "$(value ours1/i420)" "$(per_frame peer1)" "$(per_frame peer)" -
