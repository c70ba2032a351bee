// Google Benchmark of the statistics workers on a binary PPM (P6) photograph in memory:
//
//   stats_photo IN.ppm [--benchmark_...]   "histogram" (_GetHistogram), "colors"
//                                          (_GetImageNumColors), and "limit", one pass
//                                          reading every pixel byte (the memory's pace)

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <iostream>
#include <vector>

#include "imaging/processing/analysis/Statistics.h"
#include "platform/rtl/threads/ParallelRows.h"
#include "ppm_files.h"

namespace {

// Sums every row's bytes as 64-bit words on as many threads as the workers use.
std::uint64_t ReadEveryByte(TRKBitmap& photo) {
  std::vector<std::uint64_t> sums(static_cast<std::size_t>(photo.Height), 0);
  const std::size_t words = static_cast<std::size_t>(photo.GetRowLen()) / 8;
  ParallelRows(photo.Height, [&](std::int32_t first, std::int32_t last) {
    for (std::int32_t y = first; y < last; ++y) {
      std::uint64_t sum = 0;
      const std::uint8_t* row = photo.GetScanLine(y);
      for (std::size_t i = 0; i < words; ++i) {
        std::uint64_t w = 0;
        std::memcpy(&w, row + 8 * i, 8);
        sum += w;
      }
      sums[static_cast<std::size_t>(y)] = sum;
    }
  });
  std::uint64_t total = 0;
  for (const std::uint64_t s : sums) total += s;
  return total;
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  TRKBitmap photo;
  if (argc != 2 || !ReadPpm(argv[1], photo)) {
    std::cerr << "usage: stats_photo IN.ppm [--benchmark_... flags]\n";
    return 2;
  }
  std::vector<THistogramItem> hist(kHistogramLevels);
  benchmark::RegisterBenchmark("histogram", [&](benchmark::State& state) {
    for (auto _ : state) _GetHistogram(&photo, hist.data(), 0, 0, photo.Width, photo.Height);
  })->UseRealTime();
  benchmark::RegisterBenchmark("colors", [&](benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(_GetImageNumColors(&photo, 0, 0, photo.Width, photo.Height));
  })->UseRealTime();
  benchmark::RegisterBenchmark("limit", [&](benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(ReadEveryByte(photo));
  })->UseRealTime();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
