#!/usr/bin/env bash
# Times bench/generate_hour (one hour of 1.46 Bd beacon tones and the Morse identification)
# against sox synthesising one hour of a plain 1700 Hz sine; both write a mono 16-bit 48 kHz
# WAV file into a temporary folder. Whole-process wall time, start-up included.
# The two run in turn (A B A B ...) after one warm-up each, and the ratio is taken pair by pair,
# so that a machine whose speed drifts during the run still gives a fair ratio; medians are
# reported, with the spread.
#
# Usage: bench/generator_vs_sox.sh [PAIRS]      (default 5 pairs)
# BUILD_DIR (default build/ at the top of the tree) is configured and generate_hour built in it if needed.
set -euo pipefail
shopt -s inherit_errexit
export LC_ALL=C

pairs=${1:-5}
# shellcheck source=bench/common.sh
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
require sox sox
generator=$(bench_driver generate_hour)
make_scratch generator

ours() { "$generator" "$out/ours.wav"; }
# sox warns that dither clips a full-scale sine; its messages go to a log shown on failure.
peer() { sox -n -r 48000 -b 16 -c 1 "$out/peer.wav" synth 3600 sine 1700 2>>"$out/sox.log" || { cat "$out/sox.log" >&2; return 1; }; }

# Wall seconds of one run of the function named $1.
seconds() {
  local start=$EPOCHREALTIME
  "$1" >/dev/null
  local end=$EPOCHREALTIME
  awk -v a="$start" -v b="$end" 'BEGIN { printf "%.6f\n", b - a }'
}

ours >/dev/null
peer >/dev/null
for ((i = 0; i < pairs; i++)); do
  a=$(seconds ours)
  b=$(seconds peer)
  echo "$a $b"
done >"$out/times"

# min, median and max of column $1 (3 = the ratio A/B of each pair).
stats() {
  awk '{ print $1, $2, $1 / $2 }' "$out/times" | cut -d' ' -f"$1" | sort -g |
    awk '{ v[NR] = $1 } END { m = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2;
                              printf "median %.3f (min %.3f, max %.3f)", m, v[1], v[NR] }'
}

echo "pairs: $pairs, wall seconds per run"
echo "generate_hour        $(stats 1)"
echo "sox synth            $(stats 2)"
echo "ratio generator/sox  $(stats 3)"
