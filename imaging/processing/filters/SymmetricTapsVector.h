#pragma once
// The vector forms of the symmetric sums, one per instruction set, each in a source file
// built for processors that have that set: call one only where the processor has it.

#include <cstdint>

// Folded into every sum, so that the shift by 16 rounds.
constexpr std::int32_t kSymmetricRoundingHalf = 32768;

// Out[j] = (32768 + sum over k = -n .. n of w[k] x Taps[n + k][j]) >> 16 for j < Length.
// WeightPairs[i] holds w[2i] in its low word and w[2i + 1] (0 past n) in its high word,
// each below 32768.
struct TSymmetricLines {
  const std::uint8_t* const* Taps;
  std::int32_t HalfWidth;
  const std::int32_t* WeightPairs;
  std::int32_t Length;
  std::uint8_t* Out;
};

// The fewest samples a line needs for each form.
constexpr std::int32_t kAvx2LineMinimum = 16;
constexpr std::int32_t kAvx512LineMinimum = 32;

void ConvolveLinesAvx2(const TSymmetricLines& Lines);
// Needs AVX-512 BW and VNNI.
void ConvolveLinesAvx512(const TSymmetricLines& Lines);
