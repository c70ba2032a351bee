// Filters on a binary PPM (P6) photograph, a Google Benchmark program: the Gaussian blur
// at radius 2 and 10 (_RKGBlur), a 3 x 3 convolution (_ApplyFilter with the LowPass2
// kernel) and a 5 x 5 grey-ranked maximum (_MorphFilter with WindowSize 2). Each works in
// place on a fresh copy of the photograph in memory, made outside the timing.
//
// Usage: filters_photo IN.ppm [--benchmark_... flags]
#include <benchmark/benchmark.h>

#include <functional>
#include <iostream>

#include "imaging/model/raster/RKBitmap.h"
#include "imaging/processing/filters/Convolution.h"
#include "imaging/processing/filters/GaussianBlur.h"
#include "imaging/processing/morphology/MorphFilter.h"
#include "ppm_files.h"
#include "raster_placement.h"

namespace {

struct TFilterRun {
  const char* Name;
  std::function<void(TRKBitmap&)> Run;
};

const TFilterRun kRuns[] = {
    {"blur/r2", [](TRKBitmap& b) { _RKGBlur(&b, 2, nullptr, nullptr); }},
    {"blur/r10", [](TRKBitmap& b) { _RKGBlur(&b, 10, nullptr, nullptr); }},
    {"conv/3x3",
     [](TRKBitmap& b) {
       TProgressRec progress;
       _ApplyFilter(&b, RKFiltPres[LowPass2], 0, 0, b.Width, b.Height, progress);
     }},
    {"max/5x5", [](TRKBitmap& b) { _MorphFilter(&b, 2, rkmoMaximum, 0, 0, b.Width, b.Height, nullptr, nullptr); }},
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  TRKBitmap photo;
  if (argc != 2 || !ReadPpm(argv[1], photo)) {
    std::cerr << "usage: filters_photo IN.ppm [--benchmark_... flags]\n";
    return 2;
  }
  for (const TFilterRun& r : kRuns)
    benchmark::RegisterBenchmark(r.Name, [&photo, &r](benchmark::State& state) {
      TRKBitmap work;
      PlaceInMemory(work);
      for (auto _ : state) {
        state.PauseTiming();
        work.Assign(&photo);
        state.ResumeTiming();
        r.Run(work);
      }
    })->UseRealTime();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
