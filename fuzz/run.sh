#!/usr/bin/env bash
# Builds the fuzz targets with clang, makes their seed corpus and runs each briefly on it.
# Usage: fuzz/run.sh [BUILDDIR] [SECONDS per target, default 20]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-fuzz}
seconds=${2:-20}

cmake -S . -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTOLVANE_FUZZ=ON -DTOLVANE_WERROR=ON >/dev/null
mapfile -t targets < <(grep -v '^#' fuzz/targets.txt | cut -d' ' -f1)
cmake --build "$build" --target "${targets[@]}"

corpus="$build/fuzz-corpus"
rm -rf "$corpus"
fuzz/make_corpus.sh "$corpus/seeds"
for target in "${targets[@]}"; do
  seeds="$corpus/seeds/${target#fuzz_}"
  work="$corpus/work/${target#fuzz_}"
  mkdir -p "$work"
  # New inputs go to the work folder; the seeds stay as the tools made them.
  "$build/fuzz/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -artifact_prefix="$corpus/" "$work" "$seeds"
done
