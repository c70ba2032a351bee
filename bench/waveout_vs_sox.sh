#!/usr/bin/env bash
# CPU time per minute of audio of the wave-output engine (bench/waveout_cpu: the interface
# thread and the driver thread, through the virtual null device and through ALSA's "null"
# device) against sox playing the same length of a 1700 Hz sine into ALSA's "null" device.
# sox's figure is the whole process's user + system time, start-up included.
#
# Usage: bench/waveout_vs_sox.sh [RUNS]      (default 5; medians are printed)
# BUILD_DIR (default build/ at the top of the tree) is configured and waveout_cpu built in it if needed.
set -euo pipefail
shopt -s inherit_errexit
export LC_ALL=C

runs=${1:-5}
# shellcheck source=bench/common.sh
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
ours=$(bench_driver waveout_cpu)
make_scratch waveout

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

for ((i = 0; i < runs; i++)); do
  for mode in virtual alsa; do
    "$ours" "$mode" 2>/dev/null | awk -v m="$mode" '{ print $8 > ("'"$out"'/" m ".ui"); print $12 > ("'"$out"'/" m ".drv"); print $2 > ("'"$out"'/minutes") }'
    cat "$out/$mode.ui" >>"$out/$mode.ui.all"
    cat "$out/$mode.drv" >>"$out/$mode.drv.all"
  done
  minutes=$(cat "$out/minutes")
  seconds=$(awk -v m="$minutes" 'BEGIN { printf "%.0f", m * 60 }')
  /usr/bin/time -f "%U %S" -o "$out/sox.time" sox -q -n -r 48000 -b 16 -c 1 -t alsa null synth "$seconds" sine 1700 2>/dev/null
  awk -v m="$minutes" '{ printf "%.3f\n", 1000 * ($1 + $2) / m }' "$out/sox.time" >>"$out/sox.all"
done

ui_virtual=$(median <"$out/virtual.ui.all")
drv_virtual=$(median <"$out/virtual.drv.all")
ui_alsa=$(median <"$out/alsa.ui.all")
drv_alsa=$(median <"$out/alsa.drv.all")
sox=$(median <"$out/sox.all")
echo "runs: $runs, $(cat "$out/minutes") minutes of audio, median CPU ms per minute of audio"
echo "engine, virtual null device:  interface thread $ui_virtual, driver thread $drv_virtual"
echo "engine, ALSA null device:     interface thread $ui_alsa, driver thread $drv_alsa"
echo "sox into ALSA null device:    whole process $sox"
awk -v a="$ui_alsa" -v d="$drv_alsa" -v s="$sox" 'BEGIN { printf "ratio engine (both threads, ALSA null) / sox: %.2f\n", (a + d) / s }'
