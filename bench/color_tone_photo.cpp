// Google Benchmark of the colour and tone workers on a binary PPM (P6) photograph in memory:
//
//   color_tone_photo IN.ppm [--benchmark_...]   "contrast" (_ContrastRGB, 20), "gamma"
//                                               (_RKGammaCorrect, 2.2, all channels), "hsv"
//                                               (_HSVvar, 10, 10, 10), "negative" (_Negative),
//                                               and "limit", one pass reading and writing
//                                               every pixel byte (the memory's pace)

#include <benchmark/benchmark.h>

#include <cstdint>
#include <iostream>

#include "imaging/model/color/ColorMeasures.h"
#include "imaging/model/support/ParallelRows.h"
#include "imaging/processing/color/ColorAdjust.h"
#include "imaging/processing/color/ToneTables.h"
#include "ppm_files.h"

namespace {

// Every byte read and written back, on as many threads as the workers use.
void TouchEveryByte(TRKBitmap& photo, std::uint8_t key) {
  const std::int32_t bytes = photo.Width * 3;
  ParallelRows(photo.Height, [&photo, bytes, key](std::int32_t first, std::int32_t last) {
    // A copy of the key, so that the row's bytes cannot alias it and the loop vectorises.
    const std::uint8_t k = key;
    for (std::int32_t y = first; y < last; ++y) {
      std::uint8_t* row = photo.GetScanLine(y);
      for (std::int32_t i = 0; i < bytes; ++i) row[i] ^= k;
    }
  });
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  TRKBitmap photo;
  if (argc != 2 || !ReadPpm(argv[1], photo)) {
    std::cerr << "usage: color_tone_photo IN.ppm [--benchmark_... flags]\n";
    return 2;
  }
  const std::int32_t w = photo.Width, h = photo.Height;
  std::int32_t meanR = 0, meanG = 0, meanB = 0;
  _GetMediaContrastRGB(photo, meanR, meanG, meanB);
  benchmark::RegisterBenchmark("contrast", [&](benchmark::State& state) {
    for (auto _ : state) _ContrastRGB(&photo, 20, meanR, meanG, meanB, 0, 0, w, h, nullptr, nullptr);
  })->UseRealTime();
  benchmark::RegisterBenchmark("gamma", [&](benchmark::State& state) {
    for (auto _ : state) _RKGammaCorrect(&photo, 2.2, rkcAll, nullptr, nullptr);
  })->UseRealTime();
  benchmark::RegisterBenchmark("hsv", [&](benchmark::State& state) {
    for (auto _ : state) _HSVvar(&photo, 10, 10, 10, 0, 0, w, h, nullptr, nullptr);
  })->UseRealTime();
  benchmark::RegisterBenchmark("negative", [&](benchmark::State& state) {
    for (auto _ : state) _Negative(&photo, 0, 0, w, h, nullptr, nullptr);
  })->UseRealTime();
  benchmark::RegisterBenchmark("limit", [&](benchmark::State& state) {
    std::uint8_t key = 0;
    benchmark::DoNotOptimize(key);
    for (auto _ : state) TouchEveryByte(photo, key);
  })->UseRealTime();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
