#include "imaging/processing/filters/SymmetricTaps.h"

#include <algorithm>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace {

// Folded into every sum, so that the shift by 16 rounds.
constexpr std::uint32_t kRoundingHalf = 32768;
// Samples per accumulator run: the accumulators stay in the first-level cache.
constexpr std::int32_t kLineChunk = 1024;

// Acc[j] += w x (After[j] + Before[j]) for j < Length; for the last tap, where Out is
// given, Out[j] = the sum shifted down by 16 instead, which saves a sweep. A pair (at most
// 510) and w (below 65536) each fit 16 bits, so the compiler multiplies them in 16-bit
// lanes, taking the product's low and high words, twice as many at a time as 32-bit
// multiplies. It is built for 128-bit vectors: in 256-bit ones the words are paired up
// across the halves of the register, and the shuffles that mend that cost more than the
// lanes gained. Being dispatched at run time, it is never inlined into the loop over taps,
// which the compiler would otherwise jam into sweeps of two taps that it leaves
// unvectorised.
[[gnu::target_clones("avx", "default")]] void AddPairs(std::uint32_t* Acc, const std::uint8_t* After,
                                                       const std::uint8_t* Before, std::uint16_t w,
                                                       std::int32_t Length, std::uint8_t* Out) {
  const auto sum = [&](std::int32_t j) {
    return Acc[j] + static_cast<std::uint32_t>(w) * static_cast<std::uint16_t>(After[j] + Before[j]);
  };
  if (Out) {
    for (std::int32_t j = 0; j < Length; ++j) Out[j] = static_cast<std::uint8_t>(sum(j) >> 16);
  } else {
    for (std::int32_t j = 0; j < Length; ++j) Acc[j] = sum(j);
  }
}

#if defined(__x86_64__)

// Each weight multiplies a pair of samples (the kernel is symmetric), and two such terms
// go into one multiply-add of signed words into doublewords: a pair sum is at most 510 and,
// where this is used, every weight below 32768. The centre sample counts as a term of its
// own. Accumulators stay in registers over all the taps of a block of samples.
constexpr std::int32_t kVectorSamples = 16;
// Blocks of this many vectors keep eight accumulators, which leaves the other half of the
// sixteen registers for the terms.
constexpr std::int32_t kWideBlockVectors = 4;

// 16 samples at j of a tap line, widened to words.
[[gnu::target("avx2")]] inline __m256i Samples16(const std::uint8_t* Line, std::ptrdiff_t j) {
  return _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(Line + j)));
}

// Term t of samples j .. j + 15: the centre sample for t = 0, the pair t apart otherwise.
[[gnu::target("avx2")]] inline __m256i Term(const std::uint8_t* const* Taps, std::int32_t n, std::int32_t t,
                                           std::ptrdiff_t j) {
  if (t == 0) return Samples16(Taps[n], j);
  return _mm256_add_epi16(Samples16(Taps[n + t], j), Samples16(Taps[n - t], j));
}

// Samples j .. j + 16 Vectors - 1. WeightPairs[i] holds the weights of terms 2i (low word)
// and 2i + 1 (high word), 0 for a term past n.
template <std::int32_t Vectors>
[[gnu::target("avx2"), gnu::always_inline]] inline void ConvolveBlockAvx2(const std::uint8_t* const* Taps,
                                                                         std::int32_t n,
                                                                         const std::int32_t* WeightPairs,
                                                                         std::ptrdiff_t j, std::uint8_t* Out) {
  // Words of a 256-bit vector are paired within each 128-bit half, so the low and high
  // accumulators hold samples 0-3 and 8-11, and 4-7 and 12-15; packing them back in the
  // same halves restores the order.
  __m256i low[Vectors], high[Vectors];
  for (std::int32_t v = 0; v < Vectors; ++v) low[v] = high[v] = _mm256_set1_epi32(kRoundingHalf);
  for (std::int32_t t = 0; t <= n; t += 2) {
    const __m256i w = _mm256_set1_epi32(WeightPairs[t / 2]);
    for (std::int32_t v = 0; v < Vectors; ++v) {
      const std::ptrdiff_t at = j + v * kVectorSamples;
      const __m256i a = Term(Taps, n, t, at);
      const __m256i b = t + 1 <= n ? Term(Taps, n, t + 1, at) : _mm256_setzero_si256();
      low[v] = _mm256_add_epi32(low[v], _mm256_madd_epi16(_mm256_unpacklo_epi16(a, b), w));
      high[v] = _mm256_add_epi32(high[v], _mm256_madd_epi16(_mm256_unpackhi_epi16(a, b), w));
    }
  }
  __m256i words[Vectors];
  for (std::int32_t v = 0; v < Vectors; ++v)
    words[v] = _mm256_packus_epi32(_mm256_srli_epi32(low[v], 16), _mm256_srli_epi32(high[v], 16));
  for (std::int32_t v = 0; v + 1 < Vectors; v += 2) {
    const __m256i bytes = _mm256_permute4x64_epi64(_mm256_packus_epi16(words[v], words[v + 1]), 0xD8);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(Out + j + v * kVectorSamples), bytes);
  }
  if constexpr (Vectors % 2 == 1) {
    const __m256i bytes = _mm256_permute4x64_epi64(_mm256_packus_epi16(words[Vectors - 1], words[Vectors - 1]), 0xD8);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(Out + j + (Vectors - 1) * kVectorSamples),
                     _mm256_castsi256_si128(bytes));
  }
}

// Length at least 16; the last block ends at Length and may redo samples before it.
[[gnu::target("avx2")]] void ConvolveTapsAvx2(const std::uint8_t* const* Taps, const TGaussKernel& Kernel,
                                              std::int32_t Length, std::uint8_t* Out) {
  const std::int32_t n = Kernel.HalfWidth;
  std::int32_t weightPairs[kGaussMaxTaps / 2 + 1];
  for (std::int32_t t = 0; t <= n; t += 2) {
    const std::int32_t next = t + 1 <= n ? Kernel.At(t + 1) : 0;
    weightPairs[t / 2] = static_cast<std::int32_t>(static_cast<std::uint32_t>(Kernel.At(t)) |
                                                   static_cast<std::uint32_t>(next) << 16);
  }
  constexpr std::int32_t wide = kWideBlockVectors * kVectorSamples;
  std::int32_t j = 0;
  for (; j + wide <= Length; j += wide) ConvolveBlockAvx2<kWideBlockVectors>(Taps, n, weightPairs, j, Out);
  for (; j + kVectorSamples <= Length; j += kVectorSamples) ConvolveBlockAvx2<1>(Taps, n, weightPairs, j, Out);
  if (j < Length) ConvolveBlockAvx2<1>(Taps, n, weightPairs, Length - kVectorSamples, Out);
}

// Whether every weight fits a signed word: no other weight exceeds the centre one, which
// only kernels narrower than about a sample push past 32767.
bool WeightsFitWords(const TGaussKernel& Kernel) {
  return Kernel.At(0) <= 32767;
}

#endif

}  // namespace

// Only the centre weight can reach 65536: every other one is at most the centre one and,
// twice over, within the kernel's sum, so it fits AddPairs' 16 bits.
void ConvolveTapsPortable(const std::uint8_t* const* Taps, const TGaussKernel& Kernel, std::int32_t Length,
                          std::uint8_t* Out) {
  const std::int32_t n = Kernel.HalfWidth;
  std::uint32_t acc[kLineChunk];
  const auto w0 = static_cast<std::uint32_t>(Kernel.At(0));
  for (std::int32_t start = 0; start < Length; start += kLineChunk) {
    const std::int32_t len = std::min(kLineChunk, Length - start);
    const std::uint8_t* centre = Taps[n] + start;
    for (std::int32_t j = 0; j < len; ++j) acc[j] = kRoundingHalf + w0 * centre[j];
    for (std::int32_t k = 1; k <= n; ++k)
      AddPairs(acc, Taps[n + k] + start, Taps[n - k] + start, static_cast<std::uint16_t>(Kernel.At(k)), len,
               k == n ? Out + start : nullptr);
  }
}

void ConvolveTaps(const std::uint8_t* const* Taps, const TGaussKernel& Kernel, std::int32_t Length,
                  std::uint8_t* Out) {
#if defined(__x86_64__)
  static const bool avx2 = __builtin_cpu_supports("avx2");
  if (avx2 && Length >= kVectorSamples && WeightsFitWords(Kernel)) {
    ConvolveTapsAvx2(Taps, Kernel, Length, Out);
    return;
  }
#endif
  ConvolveTapsPortable(Taps, Kernel, Length, Out);
}
