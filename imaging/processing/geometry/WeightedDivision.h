#pragma once
// The filtered resampler's last step: a weighted sum divided by the weights it used, cut to
// a byte.

#include <cstdint>

#include "imaging/model/support/PixelFunctions.h"

// Weights that cancel out take the sum as fixed point instead, a negative one giving black.
inline std::uint8_t Normalise(std::int32_t Sum, std::int32_t Total) {
  return static_cast<std::uint8_t>(blimit(Total != 0 ? Sum / Total : Sum >> 8));
}

// Normalise for a positive total whose reciprocal is given, without a division: the float
// quotient is off by at most one, and the remainder puts it right. Flooring instead of
// truncating changes only quotients below 0, which are cut to 0 either way.
inline std::uint8_t NormaliseQuick(std::int32_t Sum, std::int32_t Total, float Inverse) {
  auto q = static_cast<std::int32_t>(static_cast<float>(Sum) * Inverse);
  const std::int32_t r = Sum - q * Total;
  q += static_cast<std::int32_t>(r >= Total) - static_cast<std::int32_t>(r < 0);
  return static_cast<std::uint8_t>(q < 0 ? 0 : q > 255 ? 255 : q);
}
