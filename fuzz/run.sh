#!/usr/bin/env bash
# Builds the fuzz targets with clang, makes their seed corpus and runs each briefly on it,
# as many at a time as the processors this script may use.
# Usage: fuzz/run.sh [BUILDDIR] [SECONDS per target, default 20]
# A BUILDDIR that is already configured with -DTOLVANE_FUZZ=ON (CI's sanitizer tree) is
# used as it is; otherwise it is configured here.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-fuzz}
seconds=${2:-20}

if ! grep -q '^TOLVANE_FUZZ:BOOL=ON$' "$build/CMakeCache.txt" 2>/dev/null; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DTOLVANE_FUZZ=ON -DTOLVANE_WERROR=ON >/dev/null
fi
mapfile -t targets < <(grep -v '^#' fuzz/targets.txt | cut -d' ' -f1)
cmake --build "$build" --target "${targets[@]}"

corpus="$build/fuzz-corpus"
rm -rf "$corpus"
fuzz/make_corpus.sh "$corpus/seeds"

# fuzz_one TARGET: runs one target, its output kept in a log that is shown when it fails.
fuzz_one() {
  local target=$1 seeds="$corpus/seeds/${1#fuzz_}" work="$corpus/work/${1#fuzz_}"
  local log="$corpus/$1.log"
  mkdir -p "$work"
  # New inputs go to the work folder; the seeds stay as the tools made them.
  if "$build/fuzz/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -artifact_prefix="$corpus/$target-" "$work" "$seeds" >"$log" 2>&1; then
    echo "$target: $(grep -Eo 'Done [0-9]+ runs in [0-9]+ second' "$log" | tail -1)s"
  else
    cat "$log"
    echo "$target failed; the input that failed it is in $corpus" >&2
    return 1
  fi
}
export -f fuzz_one
export build seconds corpus
printf '%s\n' "${targets[@]}" | xargs -P "$(nproc)" -I{} bash -c 'fuzz_one {}'
