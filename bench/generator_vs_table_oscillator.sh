#!/usr/bin/env bash
# One hour of beacon audio from our generator (bench/generate_hour: 1.46 Bd tones and the
# Morse identification) beside its limit, a plain table oscillator making one hour of a
# 1700 Hz tone (bench/table_oscillator). Both make the samples in memory and discard them,
# then again writing a mono 16-bit 48 kHz WAV file through the same writer, on /dev/shm
# where it exists. Both are timed as whole processes, so each pays its own start-up (about
# a millisecond), and both run on one thread.
#
# No peer program does this work: sox's synth computes a sine per sample and dithers it,
# heavier work than a table, so it is not timed here.
#
# Usage: bench/generator_vs_table_oscillator.sh [RUNS]      (default 5; the two alternate, after one warm-up each)
# BUILD_DIR (default: a Release build of this tree under ~/.cache/tolvane-bench) is configured and the two programs built in it if needed.
set -euo pipefail
shopt -s inherit_errexit
export LC_ALL=C

runs=${1:-5}
# shellcheck source=bench/common.sh
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
generator=$(bench_driver generate_hour)
oscillator=$(bench_driver table_oscillator)
make_scratch generator

"$generator" -
"$oscillator" -
for ((i = 0; i < runs; i++)); do
  record ours/memory "$generator" -
  record limit/memory "$oscillator" -
  record ours/file "$generator" "$out/ours.wav"
  record limit/file "$oscillator" "$out/limit.wav"
done

table_header "$runs" "wall seconds per hour of audio; the limit is a table oscillator" peer
table_row "hour in memory" "$(value ours/memory)" - - - "$(value limit/memory)"
table_row "hour to WAV file" "$(value ours/file)" - - - "$(value limit/file)"
