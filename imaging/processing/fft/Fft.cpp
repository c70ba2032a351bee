/*
 * Transforms a row of complex values in place, using tables built once per length. The constructor
 * checks the length and fills the sine, cosine and bit-reversal tables; Transform only reads them,
 * so one object serves many rows and both directions.
 */
#include "imaging/processing/fft/Fft.h"

#include <cmath>
#include <string>
#include <utility>

#include "platform/rtl/core/SysUtils.h"

namespace {
constexpr double kTwoPi = 6.283185307179587;
}

std::int32_t TRKFft::CheckedLength(std::int32_t N) {
  // N & (N - 1) clears the lowest set bit: 8 gives 0, 6 gives 4. Zero would pass that test, hence
  // the separate check.
  if (N < 1 || (N & (N - 1)) != 0)
    throw Exception("The Fourier transform needs a power of two as its length, not " + std::to_string(N));
  return N;
}

TRKFft::TRKFft(std::int32_t N)
    : n_(CheckedLength(N)), bits_(0), scale_(1 / std::sqrt(static_cast<double>(N))), sine_(static_cast<std::size_t>(N)),
      cosine_(static_cast<std::size_t>(N)), bitReversed_(static_cast<std::size_t>(N)) {
  while ((std::int32_t{1} << bits_) < N) ++bits_;
  for (std::int32_t i = 0; i < N; ++i) {
    sine_[static_cast<std::size_t>(i)] = std::sin(i * kTwoPi / N);
    cosine_[static_cast<std::size_t>(i)] = std::cos(i * kTwoPi / N);
    std::int32_t reversed = 0;
    for (std::int32_t k = 0; k < bits_; ++k)
      if (i & (1 << k)) reversed |= (N / 2) >> k;
    // For N = 8, index 1 becomes 4 and index 3 becomes 6.
    bitReversed_[static_cast<std::size_t>(i)] = reversed;
  }
}

void TRKFft::Transform(float* Row, std::int32_t Direction) const {
  float* re = Row;
  float* im = Row + n_;
  // Any Direction other than 1 runs forward.
  const double sign = Direction == 1 ? 1.0 : -1.0;
  // Natural order in, bit-reversed order out: block j of a stage turns by the twiddle of
  // the bit-reversed index 2j, the same for the whole block.
  for (std::int32_t half = n_ / 2; half >= 1; half /= 2) {
    for (std::int32_t start = 0; start < n_; start += 2 * half) {
      const auto w = static_cast<std::size_t>(bitReversed_[static_cast<std::size_t>(start / half)]);
      const auto c = static_cast<float>(cosine_[w]);
      const auto s = static_cast<float>(sign * sine_[w]);
      for (std::int32_t k = start; k < start + half; ++k) {
        const std::int32_t q = k + half;
        const float tr = re[q] * c - im[q] * s;
        const float ti = re[q] * s + im[q] * c;
        // The difference is stored first, as it needs re[k] and im[k] before the sum overwrites
        // them.
        re[q] = re[k] - tr, im[q] = im[k] - ti;
        re[k] += tr, im[k] += ti;
      }
    }
  }
  for (std::int32_t i = 0; i < n_; ++i) {
    const std::int32_t j = bitReversed_[static_cast<std::size_t>(i)];
    // Swapping only when i < j handles each pair once; a second swap would undo the first.
    if (i < j) std::swap(re[i], re[j]), std::swap(im[i], im[j]);
  }
  const auto scale = static_cast<float>(scale_);
  for (std::int32_t i = 0; i < 2 * n_; ++i) Row[i] *= scale;
}
