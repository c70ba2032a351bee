// Google Benchmark of the frequency-domain image and the skew detector:
//
//   fft_skew SQUARE.ppm PAGE.ppm [--benchmark_...]
//     "fft"         forward transform of the square's grey plane (TRKFtImage::BuildFT)
//     "skew"        skew of the page made 1-bit, as it is (10 degrees at tenths)
//     "skew-edges"  skew of the 24-bit page through its edge map at 800 pixels wide

#include <benchmark/benchmark.h>

#include <iostream>

#include "imaging/processing/edges/SkewDetect.h"
#include "imaging/processing/fft/FtImage.h"
#include "ppm_files.h"

namespace {

void ToOneBit(TRKBitmap& page, TRKBitmap& bits) {
  PlaceInMemory(bits);
  bits.Allocate(page.Width, page.Height, rk1g);
  for (std::int32_t y = 0; y < page.Height; ++y)
    for (std::int32_t x = 0; x < page.Width; ++x) bits.SetPixels_rk1g(x, y, page.GetPixels_rk24RGB(x, y).g >= 128);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  TRKBitmap square, page, bits;
  if (argc != 3 || !ReadPpm(argv[1], square) || !ReadPpm(argv[2], page)) {
    std::cerr << "usage: fft_skew SQUARE.ppm PAGE.ppm [--benchmark_... flags]\n";
    return 2;
  }
  ToOneBit(page, bits);
  benchmark::RegisterBenchmark("fft", [&](benchmark::State& state) {
    for (auto _ : state) {
      TRKFtImage ft;
      ft.BuildFT(&square, rkitGrayscale);
      benchmark::DoNotOptimize(ft.GetComplexImage(0, 0).GrayReal);
    }
  })->UseRealTime();
  benchmark::RegisterBenchmark("skew", [&](benchmark::State& state) {
    TProgressRec quiet;
    for (auto _ : state) benchmark::DoNotOptimize(SkewDetect(bits, 0, 10, 0.1, false, quiet));
  })->UseRealTime();
  benchmark::RegisterBenchmark("skew-edges", [&](benchmark::State& state) {
    TProgressRec quiet;
    for (auto _ : state) benchmark::DoNotOptimize(SkewDetect(page, 800, 10, 0.1, true, quiet));
  })->UseRealTime();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
