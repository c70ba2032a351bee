# shellcheck shell=bash
# Shared by the benchmark scripts, which source it after `set -euo pipefail`: the peers'
# presence, our drivers built, a scratch folder, timing, and the table every script prints.
#
# Every script runs its rounds interleaved (ours, then each peer, then again), keeps one
# figure per round in "$out/times" as `KEY SECONDS` lines, and prints medians. Our in-process
# figures come from Google Benchmark drivers, one iteration per benchmark per round.

bench_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
# A Release build outside the source tree, reused from one run to the next; one per tree,
# since a build folder belongs to the tree it was configured from.
tree_key=$(printf '%s' "$bench_root" | cksum | cut -d' ' -f1)
build_dir=${BUILD_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/tolvane-bench/$tree_key}
# ImageMagick 6, as Debian ships it (no `magick` command).
im=/usr/bin/convert

# require TOOL PACKAGE: stops with a message when TOOL is not on the path.
require() {
  if ! command -v "$1" >/dev/null; then
    echo "$1 is not installed (scripts/setup installs $2)" >&2
    exit 1
  fi
}

require_imagemagick() {
  if ! "$im" -version 2>/dev/null | grep -q ImageMagick; then
    echo "ImageMagick is not installed (scripts/setup installs imagemagick)" >&2
    exit 1
  fi
}

# require_vips_library: stops with a message when libvips's development files, which our
# in-process vips driver (bench/vips_photo) is built with, are not installed.
require_vips_library() {
  if ! pkg-config --exists vips 2>/dev/null; then
    echo "libvips's development files are not installed (scripts/setup installs libvips-dev)" >&2
    exit 1
  fi
}

# bench_driver TARGET: builds our driver, configuring a Release build folder when there is
# none, and prints its path.
bench_driver() {
  if [ ! -f "$build_dir/CMakeCache.txt" ]; then
    cmake -S "$bench_root" -B "$build_dir" -DCMAKE_BUILD_TYPE=Release >/dev/null
  fi
  cmake --build "$build_dir" --target "$1" >/dev/null
  echo "$build_dir/bench/$1"
}

# make_scratch NAME: sets `out` to a new folder, in memory where /dev/shm exists so that
# both sides read and write without a disk, removed when the script ends.
make_scratch() {
  local parent=/tmp
  [ -d /dev/shm ] && parent=/dev/shm
  out=$(mktemp -d "$parent/$1.XXXXXX")
  trap 'rm -rf "$out"' EXIT
}

# wall_seconds COMMAND...: the command's wall seconds, its output discarded.
wall_seconds() {
  local start=$EPOCHREALTIME
  "$@" >/dev/null
  local end=$EPOCHREALTIME
  awk -v a="$start" -v b="$end" 'BEGIN { printf "%.6f\n", b - a }'
}

# record KEY COMMAND...: one round's wall seconds of the command, as KEY.
record() {
  local key=$1
  shift
  echo "$key $(wall_seconds "$@")" >>"$out/times"
}

# record_gbench PREFIX DRIVER ARGS...: one round of a Google Benchmark driver, each
# benchmark's real seconds of one iteration recorded as PREFIX/NAME.
record_gbench() {
  local prefix=$1
  shift
  "$@" --benchmark_format=json --benchmark_min_time=0 2>/dev/null |
    jq -r --arg p "$prefix" '.benchmarks[] | "\($p)/\(.name | sub("/real_time$"; "")) \(.real_time * {ns: 1e-9, us: 1e-6, ms: 1e-3, s: 1}[.time_unit])"' \
      >>"$out/times"
}

# last_allowed_processor: the number of the highest processor this script may run on. nproc
# only counts the allowed processors: under `taskset -c 6,7` it says 2, and processor 1 lies
# outside the set. The kernel lists the set in ascending order (as `0-3,6,8-9`), so the last
# number of the list is the highest.
last_allowed_processor() {
  local key list=
  while read -r key list; do
    [ "$key" = Cpus_allowed_list: ] && break
  done </proc/self/status
  echo "${list##*[,-]}"
}
pinned_processor=$(last_allowed_processor)

# pinned COMMAND...: runs the command on the last allowed processor only. Our
# single-processor figures and the peers' single-thread figures are all taken there, so that
# both sides share whatever else that processor is doing.
pinned() { taskset -c "$pinned_processor" "$@"; }

# record_ours DRIVER ARGS...: one round of our Google Benchmark driver on all processors
# (recorded as ours/NAME) and pinned (as ours1/NAME).
record_ours() {
  record_gbench ours "$@"
  record_gbench ours1 pinned "$@"
}

# record_vips DRIVER IN OP...: one round of bench/vips_photo (DRIVER) on the photograph IN,
# timing the operations OP: held to one worker and pinned (recorded as vips1/OP), and with
# its workers as they come on all processors (as vips/OP).
record_vips() {
  local driver=$1 in=$2 filter
  shift 2
  filter="^($(IFS='|'; echo "$*"))/"
  record_gbench vips1 pinned "$driver" "$in" 1 --benchmark_filter="$filter"
  record_gbench vips "$driver" "$in" --benchmark_filter="$filter"
}

# median: the median of the numbers read, one a line; fails when there are none.
median() {
  sort -g | awk '{ v[NR] = $1 } END { if (NR == 0) exit 1; print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

# value KEY: the median of KEY's rounds.
value() { awk -v k="$1" '$1 == k { print $2 }' "$out/times" | median; }

# net KEY BASE: the median over rounds of KEY minus BASE of the same round, each round
# counted once: a peer's figure with its start-up (or reading) taken away.
net() {
  awk -v k="$1" -v b="$2" '$1 == k { t[++n] = $2 } $1 == b { s[++m] = $2 } END {
    for (i = 1; i <= n; i++) print t[i] - s[i] }' "$out/times" | median
}

# table_header ROUNDS UNIT PEER: the heading of the table that `table_row` fills.
table_header() {
  echo "medians of $1 rounds, $2"
  echo "-1cpu and -1t: pinned to one processor, the peer held to one thread; -mt: as they come"
  echo "ratios: ours-1cpu / peer-1t, ours / peer-mt, ours / limit"
  printf '%-18s %9s %9s %9s %9s %9s %7s %7s %7s\n' op ours ours-1cpu "$3-1t" "$3-mt" limit r-1t r-mt r-lim
}

# table_row OP OURS OURS_ONE_CORE PEER_ONE_THREAD PEER_THREADED LIMIT, "-" where there is none.
table_row() {
  awk -v op="$1" -v o="$2" -v o1="$3" -v p1="$4" -v pm="$5" -v l="$6" 'function f(x) { return x == "-" ? "-" : sprintf("%.3f", x) }
    function r(a, b) { return (a == "-" || b == "-" || b <= 0) ? "-" : sprintf("%.2f", a / b) }
    BEGIN { printf "%-18s %9s %9s %9s %9s %9s %7s %7s %7s\n", op, f(o), f(o1), f(p1), f(pm), f(l), r(o1, p1), r(o, pm), r(o, l) }'
}

# has KEY: whether any round recorded KEY.
has() { awk -v k="$1" '$1 == k { found = 1 } END { exit !found }' "$out/times"; }

# ours_rows OP PEER_ONE_THREAD PEER_THREADED: ours beside the peer's figures, as `table_row`.
# Where our driver also times OP on memory touched before (OP/warm), both are printed, as
# "OP cold" and "OP warm", so that a reader sees which part is memory and which is arithmetic.
ours_rows() {
  local op=$1 p1=$2 pm=$3
  if has "ours/$op/warm"; then
    table_row "$op cold" "$(value "ours/$op")" "$(value "ours1/$op")" "$p1" "$pm" -
    table_row "$op warm" "$(value "ours/$op/warm")" "$(value "ours1/$op/warm")" "$p1" "$pm" -
    return
  fi
  table_row "$op" "$(value "ours/$op")" "$(value "ours1/$op")" "$p1" "$pm" -
}

# vips_rows OP...: ours (as it comes and pinned) beside vips held to one thread and threaded,
# each with its start-up (the round's `start` figure) taken away.
vips_rows() {
  local op
  for op; do
    ours_rows "$op" "$(net "vips1/$op" vips1/start)" "$(net "vips/$op" vips/start)"
  done
}

# vips_in_process_rows OP...: ours (as it comes and pinned) beside vips timed in process by
# `record_vips`, held to one worker and threaded.
vips_in_process_rows() {
  local op
  for op; do
    ours_rows "$op" "$(value "vips1/$op")" "$(value "vips/$op")"
  done
}

# pil_rows OP...: ours (as it comes and pinned) beside PIL, timed inside Python.
pil_rows() {
  local op
  for op; do
    ours_rows "$op" "$(value "pil1/$op")" -
  done
}
