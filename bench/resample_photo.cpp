// Filtered resampling of a binary PPM (P6) photograph with _ResampleEx, a Google Benchmark
// program: the photograph down to a third of each side and up to twice each side, with the
// Lanczos kernel (rfLanczos3) and the cubic one (rfMitchell). Each destination is allocated
// in memory inside the timing, as a program that writes a new image gets fresh pages; NAME/warm
// resamples into one destination again and again, its pages touched before, which leaves the
// arithmetic alone.
//
// Usage: resample_photo IN.ppm [--benchmark_... flags]
#include <benchmark/benchmark.h>

#include <iostream>
#include <optional>
#include <string>

#include "fresh_pages.h"
#include "imaging/model/raster/RKBitmap.h"
#include "imaging/processing/geometry/FilteredResample.h"
#include "ppm_files.h"
#include "raster_placement.h"

namespace {

struct TResize {
  const char* Name;
  TResampleFilter Filter;
  // The destination's sides are the source's times Numerator / Denominator.
  std::int32_t Numerator, Denominator;
};

constexpr TResize kResizes[] = {
    {"down3/lanczos3", rfLanczos3, 1, 3},
    {"down3/cubic", rfMitchell, 1, 3},
    {"up2/lanczos3", rfLanczos3, 2, 1},
    {"up2/cubic", rfMitchell, 2, 1},
};

}  // namespace

int main(int argc, char** argv) {
  TakeLargeBlocksFresh();
  benchmark::Initialize(&argc, argv);
  TRKBitmap photo;
  if (argc != 2 || !ReadPpm(argv[1], photo)) {
    std::cerr << "usage: resample_photo IN.ppm [--benchmark_... flags]\n";
    return 2;
  }
  for (const TResize& r : kResizes)
    benchmark::RegisterBenchmark(r.Name, [&photo, r](benchmark::State& state) {
      std::optional<TRKBitmap> dest;
      for (auto _ : state) {
        state.PauseTiming();
        dest.reset();
        PlaceInMemory(dest.emplace());
        state.ResumeTiming();
        dest->Allocate(photo.Width * r.Numerator / r.Denominator, photo.Height * r.Numerator / r.Denominator,
                       rk24RGB);
        _ResampleEx(&photo, &*dest, r.Filter, {}, nullptr);
      }
    })->UseRealTime();
  for (const TResize& r : kResizes)
    benchmark::RegisterBenchmark((std::string(r.Name) + "/warm").c_str(), [&photo, r](benchmark::State& state) {
      TRKBitmap dest;
      PlaceInMemory(dest);
      dest.Allocate(photo.Width * r.Numerator / r.Denominator, photo.Height * r.Numerator / r.Denominator, rk24RGB);
      _ResampleEx(&photo, &dest, r.Filter, {}, nullptr);
      for (auto _ : state) _ResampleEx(&photo, &dest, r.Filter, {}, nullptr);
    })->UseRealTime();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
