#!/usr/bin/env bash
# Fill, copy and resize (canvas grown by a fifth, image centred) of a 10000 x 10000 24-bit
# raster: ours (bench/raster_ops, in memory and in a mapped file) against vips doing the
# same three operations, each a command of its own writing a .v image, and beside the
# memory's limit for the same bytes (memset, memcpy of the same rows, one allocation with
# each row copied once).
#
# Like for like: every destination is fresh pages on both sides (ours allocate theirs
# inside the timing, vips writes a new file); everything lives on /dev/shm where it exists.
# vips's start-up is taken away: each round also times `vips black` of a 1 x 1 image and
# subtracts it. vips threads, so it runs twice: pinned to one processor with
# VIPS_CONCURRENCY=1, and as it comes; ours runs pinned to the same processor and as it comes.
#
# Usage: bench/raster_ops_vs_vips.sh [RUNS]      (default 3)
# BUILD_DIR (default: a Release build of this tree under ~/.cache/tolvane-bench) is configured and raster_ops built in it if needed.
set -euo pipefail
shopt -s inherit_errexit
export LC_ALL=C

runs=${1:-3}
side=10000
grown=$((side * 120 / 100))
# shellcheck source=bench/common.sh
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
require vips libvips-tools
require jq jq
ours=$(bench_driver raster_ops)
make_scratch raster_ops

# vips_round KEY VIPS...: one round of vips run as VIPS, as KEY/start, KEY/fill, KEY/copy
# and KEY/resize.
vips_round() {
  local key=$1
  shift
  record "$key/start" "$@" black "$out/tiny.v" 1 1 --bands 3
  record "$key/fill" "$@" black "$out/black.v" "$side" "$side" --bands 3
  record "$key/copy" "$@" copy "$out/black.v" "$out/copy.v"
  record "$key/resize" "$@" gravity "$out/black.v" "$out/grown.v" centre "$grown" "$grown"
  rm -f "$out"/*.v
}

for ((i = 0; i < runs; i++)); do
  TMPDIR=$out record_ours "$ours"
  vips_round vips1 pinned env VIPS_CONCURRENCY=1 vips
  vips_round vips vips
done

table_header "$runs" "seconds, $side x $side pixels, 24 bits" vips
for op in fill copy resize; do
  limit=$(value "ours/limit/$op")
  for storage in memory mapped; do
    table_row "$op $storage" "$(value "ours/${op^}/$storage")" "$(value "ours1/${op^}/$storage")" \
      "$(net "vips1/$op" vips1/start)" "$(net "vips/$op" vips/start)" "$limit"
  done
done
