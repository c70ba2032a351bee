#pragma once
// The vector form of the symmetric sums, written once over a vector type and compiled in
// one source file per instruction set (SymmetricTapsAvx2.cpp, SymmetricTapsAvx512.cpp),
// each built for its own processors. Everything here has internal linkage, and those files
// include nothing else with inline code: an inline function compiled for the wider set and
// shared under one name could end up called on a processor without it.
//
// Each weight multiplies a pair of samples (the kernel is symmetric), and two such terms go
// into one multiply-add of signed words into doublewords: a pair sum is at most 510 and,
// where this is used, every weight below 32768. The centre sample counts as a term of its
// own. The sums of a block of samples stay in registers over all the taps.
//
// A vector type V offers, for V::kSamples samples at a time:
//   Widen(p)                   the bytes at p as words;
//   AddWords(a, b), Zero(), Broadcast(d);
//   MultiplyAdd(low, high, a, b, w)   adds a_i x w.low + b_i x w.high, the terms of
//                              sample i, to its doubleword in low or high (which of the two
//                              holds a sample is V's own affair);
//   StoreShifted(out, low, high)      the doublewords shifted down by 16, as bytes in
//                              sample order.

#include <cstddef>
#include <cstdint>

#include "imaging/processing/filters/SymmetricTapsVector.h"

namespace {

// Term t of the samples at j: the centre sample for t = 0, the pair t apart otherwise.
template <class V>
[[gnu::always_inline]] inline typename V::Vector Term(const TSymmetricLines& Lines, std::int32_t t,
                                                      std::ptrdiff_t j) {
  const std::int32_t n = Lines.HalfWidth;
  if (t == 0) return V::Widen(Lines.Taps[n] + j);
  return V::AddWords(V::Widen(Lines.Taps[n + t] + j), V::Widen(Lines.Taps[n - t] + j));
}

// Samples j .. j + Vectors x V::kSamples - 1.
template <class V, std::int32_t Vectors>
[[gnu::always_inline]] inline void ConvolveBlock(const TSymmetricLines& Lines, std::ptrdiff_t j) {
  const std::int32_t n = Lines.HalfWidth;
  typename V::Vector low[Vectors], high[Vectors];
  for (std::int32_t v = 0; v < Vectors; ++v) low[v] = high[v] = V::Broadcast(kSymmetricRoundingHalf);
  for (std::int32_t t = 0; t <= n; t += 2) {
    const typename V::Vector w = V::Broadcast(Lines.WeightPairs[t / 2]);
    for (std::int32_t v = 0; v < Vectors; ++v) {
      const std::ptrdiff_t at = j + v * V::kSamples;
      const typename V::Vector a = Term<V>(Lines, t, at);
      const typename V::Vector b = t + 1 <= n ? Term<V>(Lines, t + 1, at) : V::Zero();
      V::MultiplyAdd(low[v], high[v], a, b, w);
    }
  }
  for (std::int32_t v = 0; v < Vectors; ++v) V::StoreShifted(Lines.Out + j + v * V::kSamples, low[v], high[v]);
}

// Blocks of this many vectors keep eight accumulators, which leaves the other half of the
// registers for the terms.
constexpr std::int32_t kWideBlockVectors = 4;

// Length at least V::kSamples; the last block ends at Length and may redo samples before it.
template <class V>
void ConvolveLines(const TSymmetricLines& Lines) {
  constexpr std::int32_t wide = kWideBlockVectors * V::kSamples;
  std::int32_t j = 0;
  for (; j + wide <= Lines.Length; j += wide) ConvolveBlock<V, kWideBlockVectors>(Lines, j);
  for (; j + V::kSamples <= Lines.Length; j += V::kSamples) ConvolveBlock<V, 1>(Lines, j);
  if (j < Lines.Length) ConvolveBlock<V, 1>(Lines, Lines.Length - V::kSamples);
}

}  // namespace
