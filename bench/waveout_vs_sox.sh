#!/usr/bin/env bash
# CPU time per minute of audio of the wave-output engine (bench/waveout_cpu: the interface
# thread and the driver thread together, for one transmission of about 11.5 minutes) played
# through ALSA's "null" device and through the virtual null device, beside the limit: sox
# playing a ready WAV file of the same length into ALSA's "null" device, which is only
# reading samples and handing them to ALSA.
#
# Like for like: our figure starts when the device opens, so sox's start-up is taken away,
# each round subtracting its CPU time for playing a one-second WAV. The WAV files are made
# by sox beforehand, untimed.
#
# Usage: bench/waveout_vs_sox.sh [RUNS]      (default 5)
# BUILD_DIR (default: a Release build of this tree under ~/.cache/tolvane-bench) is configured and waveout_cpu built in it if needed.
set -euo pipefail
shopt -s inherit_errexit
export LC_ALL=C

runs=${1:-5}
# shellcheck source=bench/common.sh
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
require sox sox
ours=$(bench_driver waveout_cpu)
make_scratch waveout

# engine_round MODE: one run of the engine, its interface and driver threads' CPU ms per
# minute of audio recorded as MODE/ui and MODE/driver.
engine_round() {
  "$ours" "$1" 2>/dev/null | awk -v m="$1" '{ print m "/ui", $8; print m "/driver", $12 }' >>"$out/times"
}

# sox_round KEY WAV: sox's CPU seconds (user + system, to the millisecond) playing WAV into
# ALSA's null device.
sox_round() {
  local TIMEFORMAT="$1 %3U %3S"
  { time sox -q "$2" -t alsa null 2>/dev/null; } 2>>"$out/cpu"
}

# A warm-up, which also tells the length of the transmission.
minutes=$("$ours" alsa 2>/dev/null | awk '{ print $2 }')
sox -n -r 48000 -b 16 -c 1 "$out/ready.wav" synth "$(awk -v m="$minutes" 'BEGIN { print m * 60 }')" sine 1700 vol 0.9
sox -n -r 48000 -b 16 -c 1 "$out/second.wav" synth 1 sine 1700 vol 0.9
for ((i = 0; i < runs; i++)); do
  engine_round alsa
  engine_round virtual
  sox_round sox "$out/ready.wav"
  sox_round sox/start "$out/second.wav"
done
awk -v m="$minutes" '{ print $1, 1000 * ($2 + $3) / m }' "$out/cpu" >>"$out/times"

both() { awk -v a="$(value "$1/ui")" -v b="$(value "$1/driver")" 'BEGIN { print a + b }'; }
table_header "$runs" "CPU ms per minute of audio ($minutes minutes); the limit is sox playing a ready WAV" peer
table_row "engine, ALSA null" "$(both alsa)" - - - "$(net sox sox/start)"
table_row "engine, virtual" "$(both virtual)" - - - -
echo "interface + driver thread: ALSA null $(value alsa/ui) + $(value alsa/driver), virtual $(value virtual/ui) + $(value virtual/driver)"
