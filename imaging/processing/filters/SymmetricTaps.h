#pragma once
// The inner sums of the Gaussian blur: its symmetric 16.16 kernel run across lines of
// bytes, whether the lines are a row's samples at successive offsets or successive rows.
// The sums are exact integers, so every way of adding them up gives the same bytes; the
// vector one is chosen at run time where the processor has it.

#include <cstdint>

#include "imaging/processing/filters/GaussianBlur.h"

// Out[j] = (32768 + sum over k = -n .. n of w[k] x Taps[n + k][j]) >> 16 for j < Length,
// n = Kernel.HalfWidth, for a kernel as BuildGaussKernel makes it. Out overlaps no tap line.
void ConvolveTaps(const std::uint8_t* const* Taps, const TGaussKernel& Kernel, std::int32_t Length,
                  std::uint8_t* Out);

// The same in plain loops that the compiler vectorises: for processors without the vector
// forms, kernels whose centre weight does not fit a signed word and lines shorter than a
// vector, and what the vector forms are tested against.
void ConvolveTapsPortable(const std::uint8_t* const* Taps, const TGaussKernel& Kernel, std::int32_t Length,
                          std::uint8_t* Out);
