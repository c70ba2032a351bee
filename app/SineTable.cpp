#include "app/SineTable.h"

#include <cmath>

std::int16_t SineTable[kSineTableSize];

void BuildSineTable() {
  // The expression, its 11-digit 2π included, fixes how every entry rounds: keep it as it is
  // (0.000030517578125 is 1/32768 exactly).
  for (std::int32_t i = 0; i < kSineTableSize; ++i) {
    const double value = std::floor(std::sin(i * 6.28318530716 * 0.000030517578125) * 32000 + 0.5);
    SineTable[i] = static_cast<std::int16_t>(value);
  }
}
