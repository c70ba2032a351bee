#pragma once
// The resampling filters and the reconstruction kernels of the filtered resampler.

#include <cstdint>

enum TResampleFilter : std::uint8_t {
  rfNone,  // no kernel: callers stretch to the nearest neighbour
  rfTriangle,
  rfHermite,
  rfBell,
  rfBSpline,
  rfLanczos3,
  rfMitchell,
  rfNearest,
  rfLinear,
  rfFastLinear,  // the 17-bit linear resampler
  rfBilinear,    // the area resampler with bilinear samples (the linear one for masks and 1 bit)
  rfBicubic,     // the area resampler with bicubic samples (the linear one for masks and 1 bit)
};

using TFilterKernel = double (*)(double x);

struct TFilterEntry {
  TFilterKernel Kernel;
  // Half the width of the kernel's non-zero part, in source pixels at scale 1.
  double Support;
};

// The kernels rfTriangle .. rfLinear; true when the filter has one.
bool HasFilterKernel(TResampleFilter Filter);
// The kernel of a filter for which HasFilterKernel holds.
const TFilterEntry& FilterKernel(TResampleFilter Filter);
