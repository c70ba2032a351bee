#include "imaging/io/codecs/jpeg2000/J2KYCbCr.h"

#include <cmath>

namespace {

TJ2KYCbCrTables Build() {
  // Single precision throughout, as the weights and their products are held.
  const float red = 0.299f, green = 0.587f, blue = 0.114f;
  const float a = 2 - 2 * red;
  const float b = red * a / green;
  const float c = 2 - 2 * blue;
  const float d = blue * c / green;
  TJ2KYCbCrTables t;
  for (int i = 0; i < 256; ++i) {
    // The products are exact in double precision; only their rounding remains.
    const auto v = static_cast<double>(i - 128);
    const auto at = static_cast<std::size_t>(i);
    t.CrToR[at] = static_cast<std::int32_t>(std::nearbyint(static_cast<double>(a) * v));
    t.CbToB[at] = static_cast<std::int32_t>(std::nearbyint(static_cast<double>(c) * v));
    t.CrToG[at] = -static_cast<std::int32_t>(std::nearbyint(static_cast<double>(b) * v));
    t.CbToG[at] = -static_cast<std::int32_t>(std::nearbyint(static_cast<double>(d) * v));
  }
  return t;
}

}  // namespace

const TJ2KYCbCrTables& J2KYCbCrTables() {
  static const TJ2KYCbCrTables tables = Build();
  return tables;
}
