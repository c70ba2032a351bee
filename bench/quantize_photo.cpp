// Quantises or dithers a binary PPM (P6) photograph with the image model's workers.
//
//   quantize_photo colors N IN.ppm OUT.ppm   reduce to N colours (_ConvertToEx), write PPM
//   quantize_photo IN.ppm [--benchmark_...]  Google Benchmark of SetPixelFormat(rk8p)
//                                            ("quantize") and of the ordered dither to
//                                            black and white ("dither"), each on a copy of
//                                            the photograph in memory, made untimed

#include <benchmark/benchmark.h>

#include <cstring>
#include <iostream>
#include <optional>
#include <string>

#include "imaging/model/color/BWConversion.h"
#include "imaging/model/color/ColorReduction.h"
#include "imaging/model/raster/RKBitmap.h"
#include "ppm_files.h"
#include "raster_placement.h"

namespace {

// Runs `work` timed on a fresh copy of the photograph per iteration.
template <typename F>
void OnCopy(benchmark::State& state, TRKBitmap& photo, F work) {
  std::optional<TRKBitmap> copy;
  for (auto _ : state) {
    state.PauseTiming();
    copy.reset();
    PlaceInMemory(copy.emplace());
    copy->Assign(&photo);
    state.ResumeTiming();
    work(*copy);
  }
}

}  // namespace

int main(int argc, char** argv) {
  TRKBitmap image;
  if (argc == 5 && std::strcmp(argv[1], "colors") == 0 && ReadPpm(argv[3], image)) {
    _ConvertToEx(image, std::stoi(argv[2]), nullptr, nullptr, nullptr);
    WritePpm(argv[4], image);
    return 0;
  }
  benchmark::Initialize(&argc, argv);
  if (argc != 2 || !ReadPpm(argv[1], image)) {
    std::cerr << "usage: quantize_photo colors N IN.ppm OUT.ppm | quantize_photo IN.ppm [--benchmark_... flags]\n";
    return 2;
  }
  benchmark::RegisterBenchmark("quantize", [&](benchmark::State& state) {
    OnCopy(state, image, [](TRKBitmap& b) { b.SetPixelFormat(rk8p); });
  })->UseRealTime();
  benchmark::RegisterBenchmark("dither", [&](benchmark::State& state) {
    TProgressRec none;
    OnCopy(state, image, [&](TRKBitmap& b) { _ConvertToBWOrdered(b, none); });
  })->UseRealTime();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
