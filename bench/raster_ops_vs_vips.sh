#!/usr/bin/env bash
# Times fill, copy and resize (canvas grown by a fifth, image centred) of a 10000 x 10000
# 24-bit raster, in memory and in a mapped temporary file, against vips doing the same
# three operations, each a command of its own writing a .v image into a temporary folder
# (on /dev/shm when it exists, so that both sides work in memory). Our figures are
# in-process seconds per operation; the vips figures are whole-process wall seconds. The
# median of RUNS runs of each is shown with the ratio ours/vips, and the copy's MB/s beside
# memcpy's.
#
# Usage: bench/raster_ops_vs_vips.sh [RUNS]      (default 3)
# BUILD_DIR (default build/ at the top of the tree) is configured and raster_ops built in it if needed.
set -euo pipefail
shopt -s inherit_errexit
export LC_ALL=C

runs=${1:-3}
side=10000
grown=$((side * 120 / 100))
# shellcheck source=bench/common.sh
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
require vips libvips-tools
ours=$(bench_driver raster_ops)
make_scratch raster_ops

# Wall seconds of one command.
seconds() {
  local start=$EPOCHREALTIME
  "$@" >/dev/null
  local end=$EPOCHREALTIME
  awk -v a="$start" -v b="$end" 'BEGIN { printf "%.6f\n", b - a }'
}

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

for ((i = 0; i < runs; i++)); do
  for storage in memory mapped; do
    TMPDIR=$out "$ours" "$storage" "$side" | awk -v s="$storage" '{ print s, $1, $2, ($4 == "" ? "-" : $4) }'
  done
  echo "vips fill $(seconds vips black "$out/black.v" "$side" "$side" --bands 3) -"
  echo "vips copy $(seconds vips copy "$out/black.v" "$out/copy.v") -"
  echo "vips resize $(seconds vips gravity "$out/black.v" "$out/grown.v" centre "$grown" "$grown") -"
  rm -f "$out"/*.v
done >"$out/times"

value() { awk -v s="$1" -v o="$2" -v c="$3" '$1 == s && $2 == o { print $c }' "$out/times" | median; }

echo "runs: $runs, $side x $side pixels, 24 bits; seconds are medians"
printf '%-8s %12s %12s %12s %14s %14s\n' op memory mapped vips memory/vips mapped/vips
for op in fill copy resize; do
  m=$(value memory "$op" 3)
  f=$(value mapped "$op" 3)
  v=$(value vips "$op" 3)
  awk -v op="$op" -v m="$m" -v f="$f" -v v="$v" \
    'BEGIN { printf "%-8s %12.3f %12.3f %12.3f %14.2f %14.2f\n", op, m, f, v, m / v, f / v }'
done
echo "copy MB/s: memory $(value memory copy 4), mapped $(value mapped copy 4), memcpy $(value memory memcpy 4)"
