# shellcheck shell=bash
# Shared by the benchmark scripts, which source it after `set -euo pipefail`: the peers'
# presence, our driver built, and a scratch folder.

bench_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build_dir=${BUILD_DIR:-$bench_root/build}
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
