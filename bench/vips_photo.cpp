// libvips, the peer of filters_photo and resample_photo, timed in process as ours are: a Google
// Benchmark program that loads a photograph into memory once and times each operation with
// its whole result computed into fresh memory (vips_image_copy_memory), under our operations'
// names. vips's operation cache is off, so that no round reuses an earlier round's result.
//
// The operations are set up as the command-line vips runs them beside ours: the Gaussian blur
// with min_ampl 0.001 (its kernel then reaches 3.7 sigma, near ours), the 1-2-1 low-pass
// kernel as integers with the scale 16, the 5 x 5 maximum as rank 24 of 25 per band, and the
// resizes to exactly our destinations' sides with the same kernels.
//
// Usage: vips_photo IN [THREADS] [--benchmark_... flags]
// THREADS is vips's number of workers (as it comes when absent); IN is any file vips reads.
#include <benchmark/benchmark.h>
#include <vips/vips.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <iostream>

#include "fresh_pages.h"

namespace {

struct TVipsRun {
  const char* Name;
  std::function<int(VipsImage*, VipsImage**)> Build;
  // The result's sides are the photograph's times Numerator / Denominator.
  int Numerator = 1, Denominator = 1;
};

int Blur(VipsImage* in, VipsImage** out, double sigma) {
  return vips_gaussblur(in, out, sigma, "min_ampl", 0.001, nullptr);
}

int LowPass(VipsImage* in, VipsImage** out) {
  VipsImage* mask = vips_image_new_matrixv(3, 3, 1.0, 2.0, 1.0, 2.0, 4.0, 2.0, 1.0, 2.0, 1.0);
  vips_image_set_double(mask, "scale", 16);
  vips_image_set_double(mask, "offset", 0);
  const int failed = vips_conv(in, out, mask, "precision", VIPS_PRECISION_INTEGER, nullptr);
  g_object_unref(mask);
  return failed;
}

int Maximum5x5(VipsImage* in, VipsImage** out) { return vips_rank(in, out, 5, 5, 24, nullptr); }

// Each side scaled on its own, so that the rounding of one scale cannot move a side off ours.
int Resize(VipsImage* in, VipsImage** out, int numerator, int denominator, VipsKernel kernel) {
  const double hscale = static_cast<double>(in->Xsize * numerator / denominator) / in->Xsize;
  const double vscale = static_cast<double>(in->Ysize * numerator / denominator) / in->Ysize;
  return vips_resize(in, out, hscale, "vscale", vscale, "kernel", kernel, nullptr);
}

TVipsRun ResizeRun(const char* name, int numerator, int denominator, VipsKernel kernel) {
  return {name, [=](VipsImage* in, VipsImage** out) { return Resize(in, out, numerator, denominator, kernel); },
          numerator, denominator};
}

const TVipsRun kRuns[] = {
    {"blur/r2", [](VipsImage* in, VipsImage** out) { return Blur(in, out, 2); }},
    {"blur/r10", [](VipsImage* in, VipsImage** out) { return Blur(in, out, 10); }},
    {"conv/3x3", LowPass},
    {"max/5x5", Maximum5x5},
    ResizeRun("down3/lanczos3", 1, 3, VIPS_KERNEL_LANCZOS3),
    ResizeRun("down3/cubic", 1, 3, VIPS_KERNEL_MITCHELL),
    ResizeRun("up2/lanczos3", 2, 1, VIPS_KERNEL_LANCZOS3),
    ResizeRun("up2/cubic", 2, 1, VIPS_KERNEL_MITCHELL),
};

// The result of one run computed into fresh memory, or null with vips's error set.
VipsImage* Compute(const TVipsRun& run, VipsImage* photo) {
  VipsImage* pipeline = nullptr;
  if (run.Build(photo, &pipeline) != 0) return nullptr;
  VipsImage* result = vips_image_copy_memory(pipeline);
  g_object_unref(pipeline);
  return result;
}

bool HasRunSides(const VipsImage* result, const TVipsRun& run, const VipsImage* photo) {
  return result->Xsize == photo->Xsize * run.Numerator / run.Denominator &&
         result->Ysize == photo->Ysize * run.Numerator / run.Denominator && result->Bands == photo->Bands;
}

// vips starts its workers on its first computation and keeps them; a long-running program
// has them already, so one small untimed computation spares the first timed one that start.
void WarmUp(VipsImage* photo) {
  VipsImage* corner = nullptr;
  if (vips_crop(photo, &corner, 0, 0, std::min(photo->Xsize, 64), std::min(photo->Ysize, 64), nullptr) != 0) return;
  if (VipsImage* blurred = Compute(kRuns[0], corner)) g_object_unref(blurred);
  g_object_unref(corner);
}

void Time(benchmark::State& state, const TVipsRun& run, VipsImage* photo) {
  for (auto _ : state) {
    VipsImage* result = Compute(run, photo);
    state.PauseTiming();
    if (result == nullptr) {
      state.SkipWithError(vips_error_buffer());
      break;
    }
    const bool sides = HasRunSides(result, run, photo);
    g_object_unref(result);
    if (!sides) {
      state.SkipWithError("the result's sides differ from ours");
      break;
    }
    state.ResumeTiming();
  }
}

}  // namespace

int main(int argc, char** argv) {
  TakeLargeBlocksFresh();
  benchmark::Initialize(&argc, argv);
  if (argc < 2 || argc > 3 || VIPS_INIT(argv[0]) != 0) {
    std::cerr << "usage: vips_photo IN [THREADS] [--benchmark_... flags]\n";
    return 2;
  }
  vips_cache_set_max(0);
  if (argc == 3) {
    const int threads = std::atoi(argv[2]);
    if (threads < 1) {
      std::cerr << "vips_photo: THREADS must be a positive number\n";
      return 2;
    }
    vips_concurrency_set(threads);
  }
  VipsImage* file = vips_image_new_from_file(argv[1], nullptr);
  VipsImage* photo = file == nullptr ? nullptr : vips_image_copy_memory(file);
  if (photo == nullptr) {
    std::cerr << "vips_photo: " << vips_error_buffer();
    return 1;
  }
  g_object_unref(file);
  WarmUp(photo);
  for (const TVipsRun& run : kRuns)
    benchmark::RegisterBenchmark(run.Name, [&run, photo](benchmark::State& state) {
      Time(state, run, photo);
    })->UseRealTime();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  g_object_unref(photo);
  vips_shutdown();
  return 0;
}
