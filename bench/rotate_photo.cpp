// Turning a binary PPM (P6) photograph, a Google Benchmark program: a quarter turn
// (_Rot90Ex into a fresh raster), a 7-degree rotation by three blended shears (_RotateEx)
// and by the bilinear quality rotation (_RKQRotate), and, as the limit a quarter turn can
// reach, one copy of the photograph's bytes into a fresh raster. The rotations replace the
// image they are given, so each iteration turns a copy made outside the timing.
//
// Usage: rotate_photo IN.ppm [--benchmark_... flags]
#include <benchmark/benchmark.h>

#include <cstring>
#include <iostream>
#include <optional>

#include "imaging/model/raster/RKBitmap.h"
#include "imaging/processing/geometry/QualityRotate.h"
#include "imaging/processing/geometry/QuarterTurn.h"
#include "imaging/processing/geometry/ShearRotate.h"
#include "ppm_files.h"
#include "raster_placement.h"

namespace {

constexpr double kAngle = 7;

// Runs Turn on a fresh copy of the photograph each iteration, the copy untimed.
template <typename Turn>
void TurnCopies(benchmark::State& state, TRKBitmap& photo, Turn turn) {
  std::optional<TRKBitmap> image;
  for (auto _ : state) {
    state.PauseTiming();
    image.reset();
    PlaceInMemory(image.emplace());
    image->Assign(&photo);
    state.ResumeTiming();
    turn(&*image);
  }
}

// Gives each iteration a fresh destination, allocated inside the timing as a program that
// writes a new image gets fresh pages.
template <typename Fill>
void IntoFreshRaster(benchmark::State& state, Fill fill) {
  std::optional<TRKBitmap> dest;
  for (auto _ : state) {
    state.PauseTiming();
    dest.reset();
    PlaceInMemory(dest.emplace());
    state.ResumeTiming();
    fill(&*dest);
  }
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  TRKBitmap photo;
  if (argc != 2 || !ReadPpm(argv[1], photo)) {
    std::cerr << "usage: rotate_photo IN.ppm [--benchmark_... flags]\n";
    return 2;
  }
  benchmark::RegisterBenchmark("copy", [&photo](benchmark::State& state) {
    IntoFreshRaster(state, [&photo](TRKBitmap* dest) {
      dest->Allocate(photo.Width, photo.Height, rk24RGB);
      for (std::int32_t y = 0; y < photo.Height; ++y)
        std::memcpy(dest->GetScanLine(y), photo.GetScanLine(y), static_cast<std::size_t>(photo.GetRowLen()));
    });
  })->UseRealTime();
  benchmark::RegisterBenchmark("rot90", [&photo](benchmark::State& state) {
    IntoFreshRaster(state, [&photo](TRKBitmap* dest) { _Rot90Ex(&photo, dest); });
  })->UseRealTime();
  benchmark::RegisterBenchmark("rotate7/shear", [&photo](benchmark::State& state) {
    TurnCopies(state, photo, [](TRKBitmap* image) { _RotateEx(image, kAngle, true, TRGB{}, {}, nullptr); });
  })->UseRealTime();
  benchmark::RegisterBenchmark("rotate7/bilinear", [&photo](benchmark::State& state) {
    TurnCopies(state, photo, [](TRKBitmap* image) { _RKQRotate(image, kAngle, 0, rkrBilinear, {}, nullptr); });
  })->UseRealTime();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
