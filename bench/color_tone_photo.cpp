// Google Benchmark of the colour and tone workers on a binary PPM (P6) photograph in memory:
//
//   color_tone_photo IN.ppm [--benchmark_...]   "contrast" (the image's mean by
//                                               _GetMediaContrastRGB, then _ContrastRGB, 20,
//                                               as the peers find the mean too), "gamma"
//                                               (_RKGammaCorrect, 2.2, all channels), "hsv"
//                                               (_HSVvar, 10, 10, 10), "negative" (_Negative),
//                                               and "limit", every pixel byte read and
//                                               written once by memcpy (the memory's pace)

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <iostream>

#include "imaging/model/color/ColorMeasures.h"
#include "imaging/processing/color/ColorAdjust.h"
#include "imaging/processing/color/ToneTables.h"
#include "platform/rtl/threads/ParallelRows.h"
#include "ppm_files.h"

namespace {

// Every row copied into a second raster with memcpy, on as many threads as the workers
// use: every byte read once and written once, as fast as the machine does it.
void CopyEveryRow(TRKBitmap& photo, TRKBitmap& copy) {
  const auto bytes = static_cast<std::size_t>(photo.Width) * 3;
  ParallelRows(photo.Height, [&](std::int32_t first, std::int32_t last) {
    for (std::int32_t y = first; y < last; ++y) std::memcpy(copy.GetScanLine(y), photo.GetScanLine(y), bytes);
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
  benchmark::RegisterBenchmark("contrast", [&](benchmark::State& state) {
    for (auto _ : state) {
      std::int32_t meanR = 0, meanG = 0, meanB = 0;
      _GetMediaContrastRGB(photo, meanR, meanG, meanB);
      _ContrastRGB(&photo, 20, meanR, meanG, meanB, 0, 0, w, h, nullptr, nullptr);
    }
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
  TRKBitmap copy;
  PlaceInMemory(copy);
  copy.Allocate(w, h, rk24RGB);
  benchmark::RegisterBenchmark("limit", [&](benchmark::State& state) {
    // The workers change pages touched before, so the copy's pages are touched untimed too:
    // a first touch would cost more than the copy itself.
    CopyEveryRow(photo, copy);
    for (auto _ : state) CopyEveryRow(photo, copy);
  })->UseRealTime();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
