// Fill, copy and resize of one large 24-bit raster, in memory and in a mapped temporary file
// (in TMPDIR), beside the memory's own limits for the same bytes. A Google Benchmark program.
//
// Every destination is fresh pages, allocated inside the timing, as a program that writes
// a new image gets them: the fill and the copy allocate their raster, the resize grows its
// raster into a new one. The limits do the least the same result needs:
//   limit/fill     memset of freshly allocated rows
//   limit/copy     memcpy of the same rows into freshly allocated rows
//   limit/resize   one allocation of the grown size, each row copied once to its place and
//                  only the borders filled
//
// Usage: raster_ops [--benchmark_... flags]
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>

#include "imaging/model/raster/RKBitmap.h"
#include "platform/gfx/Color.h"
#include "raster_placement.h"

namespace {

constexpr std::int32_t kSide = 10000;
// Resizing grows each side by a fifth, the old image centred.
constexpr std::int32_t kGrown = kSide * 120 / 100;
constexpr std::size_t kRowBytes = std::size_t{kSide} * 3;
constexpr std::size_t kGrownRowBytes = std::size_t{kGrown} * 3;
constexpr TColor kFillColour = 0x00336699;

using TRows = std::unique_ptr<std::uint8_t[]>;

void Filled(TRKBitmap& b, bool mapped) {
  PlaceRaster(b, mapped);
  b.Allocate(kSide, kSide, rk24RGB);
  b.Fill(kFillColour);
}

// Runs `make` timed once per iteration; what it made is dropped outside the timing.
template <typename T, typename F>
void TimeMaking(benchmark::State& state, F&& make) {
  std::optional<T> made;
  for (auto _ : state) {
    make(made.emplace());
    benchmark::DoNotOptimize(made);
    state.PauseTiming();
    made.reset();
    state.ResumeTiming();
  }
}

void Fill(benchmark::State& state, bool mapped) {
  TimeMaking<TRKBitmap>(state, [&](TRKBitmap& b) { Filled(b, mapped); });
}

void Copy(benchmark::State& state, bool mapped) {
  TRKBitmap source;
  Filled(source, mapped);
  TimeMaking<TRKBitmap>(state, [&](TRKBitmap& copy) {
    PlaceRaster(copy, mapped);
    copy.Allocate(kSide, kSide, rk24RGB);
    source.CopyRectTo(&copy, 0, 0, 0, 0, kSide, kSide);
  });
}

void Resize(benchmark::State& state, bool mapped) {
  std::optional<TRKBitmap> b;
  for (auto _ : state) {
    state.PauseTiming();
    b.reset();
    Filled(b.emplace(), mapped);
    state.ResumeTiming();
    b->Resize(kGrown, kGrown, 0, 0, rkhCenter, rkvCenter);
  }
}

TRows FreshRows(std::size_t bytes) { return std::make_unique_for_overwrite<std::uint8_t[]>(bytes); }

void LimitFill(benchmark::State& state) {
  TimeMaking<TRows>(state, [](TRows& rows) {
    rows = FreshRows(kRowBytes * kSide);
    std::memset(rows.get(), 0x66, kRowBytes * kSide);
  });
}

void LimitCopy(benchmark::State& state) {
  TRows source = FreshRows(kRowBytes * kSide);
  std::memset(source.get(), 0x66, kRowBytes * kSide);
  TimeMaking<TRows>(state, [&](TRows& rows) {
    rows = FreshRows(kRowBytes * kSide);
    for (std::size_t y = 0; y < kSide; ++y) std::memcpy(&rows[y * kRowBytes], &source[y * kRowBytes], kRowBytes);
  });
}

void LimitResize(benchmark::State& state) {
  constexpr std::size_t top = (kGrown - kSide) / 2, left = top * 3;
  TRows source = FreshRows(kRowBytes * kSide);
  std::memset(source.get(), 0x66, kRowBytes * kSide);
  TimeMaking<TRows>(state, [&](TRows& rows) {
    rows = FreshRows(kGrownRowBytes * kGrown);
    std::memset(rows.get(), 0, kGrownRowBytes * top);
    for (std::size_t y = 0; y < kSide; ++y) {
      std::uint8_t* row = &rows[(top + y) * kGrownRowBytes];
      std::memset(row, 0, left);
      std::memcpy(row + left, &source[y * kRowBytes], kRowBytes);
      std::memset(row + left + kRowBytes, 0, kGrownRowBytes - left - kRowBytes);
    }
    std::memset(&rows[(top + kSide) * kGrownRowBytes], 0, kGrownRowBytes * (kGrown - top - kSide));
  });
}

}  // namespace

BENCHMARK_CAPTURE(Fill, memory, false)->UseRealTime();
BENCHMARK_CAPTURE(Fill, mapped, true)->UseRealTime();
BENCHMARK_CAPTURE(Copy, memory, false)->UseRealTime();
BENCHMARK_CAPTURE(Copy, mapped, true)->UseRealTime();
BENCHMARK_CAPTURE(Resize, memory, false)->UseRealTime();
BENCHMARK_CAPTURE(Resize, mapped, true)->UseRealTime();
BENCHMARK(LimitFill)->Name("limit/fill")->UseRealTime();
BENCHMARK(LimitCopy)->Name("limit/copy")->UseRealTime();
BENCHMARK(LimitResize)->Name("limit/resize")->UseRealTime();

BENCHMARK_MAIN();
