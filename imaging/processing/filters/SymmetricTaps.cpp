#include "imaging/processing/filters/SymmetricTaps.h"

#include <algorithm>

#include "imaging/processing/filters/SymmetricTapsVector.h"

namespace {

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

// Whether every weight fits a signed word: no other weight exceeds the centre one, which
// only kernels narrower than about a sample push past 32767.
bool WeightsFitWords(const TGaussKernel& Kernel) { return Kernel.At(0) <= 32767; }

using TVectorForm = void (*)(const TSymmetricLines&);

// The vector form this processor has for lines of Length samples, if any.
TVectorForm VectorForm(std::int32_t Length) {
  static const bool avx512 = __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vnni");
  static const bool avx2 = __builtin_cpu_supports("avx2");
  if (avx512 && Length >= kAvx512LineMinimum) return ConvolveLinesAvx512;
  if (avx2 && Length >= kAvx2LineMinimum) return ConvolveLinesAvx2;
  return nullptr;
}

// The weights of terms 2i and 2i + 1 in Pairs[i], as TSymmetricLines takes them.
void PairWeights(const TGaussKernel& Kernel, std::int32_t (&Pairs)[kGaussMaxTaps / 2 + 1]) {
  const std::int32_t n = Kernel.HalfWidth;
  for (std::int32_t t = 0; t <= n; t += 2) {
    const std::int32_t next = t + 1 <= n ? Kernel.At(t + 1) : 0;
    Pairs[t / 2] =
        static_cast<std::int32_t>(static_cast<std::uint32_t>(Kernel.At(t)) | static_cast<std::uint32_t>(next) << 16);
  }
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
    for (std::int32_t j = 0; j < len; ++j) acc[j] = kSymmetricRoundingHalf + w0 * centre[j];
    for (std::int32_t k = 1; k <= n; ++k)
      AddPairs(acc, Taps[n + k] + start, Taps[n - k] + start, static_cast<std::uint16_t>(Kernel.At(k)), len,
               k == n ? Out + start : nullptr);
  }
}

void ConvolveTaps(const std::uint8_t* const* Taps, const TGaussKernel& Kernel, std::int32_t Length,
                  std::uint8_t* Out) {
#if defined(__x86_64__)
  const TVectorForm vectorForm = WeightsFitWords(Kernel) ? VectorForm(Length) : nullptr;
  if (vectorForm) {
    std::int32_t weightPairs[kGaussMaxTaps / 2 + 1];
    PairWeights(Kernel, weightPairs);
    vectorForm({Taps, Kernel.HalfWidth, weightPairs, Length, Out});
    return;
  }
#endif
  ConvolveTapsPortable(Taps, Kernel, Length, Out);
}
