#include "imaging/processing/geometry/VerticalPass.h"

#include <algorithm>

#include "imaging/processing/geometry/WeightedDivision.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace {

// Bytes from Begin on, a stretch at a time so that the sums stay in registers.
[[gnu::target_clones("avx2", "default")]] void VerticalStretches(const TContributors& c, std::int32_t r,
                                                                 const std::uint8_t* const* Rows, std::size_t Begin,
                                                                 std::size_t RowBytes, std::uint8_t* out) {
  constexpr std::size_t kStretch = 64;
  const std::int32_t first = c.Start[r], last = c.Start[r + 1], total = c.Total[r];
  const float inverse = c.Inverse[r];
  for (std::size_t i = Begin; i < RowBytes; i += kStretch) {
    const std::size_t n = std::min(kStretch, RowBytes - i);
    std::int32_t sums[kStretch] = {};
    for (std::int32_t k = first; k < last; ++k) {
      const std::uint8_t* p = Rows[k - first] + i;
      const std::int32_t w = c.Weight[k];
      if (n == kStretch)
        for (std::size_t j = 0; j < kStretch; ++j) sums[j] += w * p[j];
      else
        for (std::size_t j = 0; j < n; ++j) sums[j] += w * p[j];
    }
    if (inverse != 0)
      for (std::size_t j = 0; j < n; ++j) out[i + j] = NormaliseQuick(sums[j], total, inverse);
    else
      for (std::size_t j = 0; j < n; ++j) out[i + j] = Normalise(sums[j], total);
  }
}

#if defined(__x86_64__)
constexpr std::size_t kPairedStretch = 32;

// NormaliseQuick on eight sums at once, the same float steps lane by lane.
__attribute__((target("avx2"))) __m256i DivideQuick(__m256i sum, __m256i total, __m256 inverse) {
  __m256i q = _mm256_cvttps_epi32(_mm256_mul_ps(_mm256_cvtepi32_ps(sum), inverse));
  const __m256i rest = _mm256_sub_epi32(sum, _mm256_mullo_epi32(q, total));
  // Comparisons give -1 where they hold: rest >= total adds one, rest < 0 takes one away.
  q = _mm256_sub_epi32(q, _mm256_cmpgt_epi32(rest, _mm256_sub_epi32(total, _mm256_set1_epi32(1))));
  return _mm256_add_epi32(q, _mm256_cmpgt_epi32(_mm256_setzero_si256(), rest));
}

// Whole stretches of 32 bytes, two contributor rows at a time: their bytes interleaved and
// spread to 16 bits, so that one multiply-add of pairs takes both rows' parts of a byte, for
// a row whose total has a reciprocal. The byte order the interleaving makes within each
// 128-bit half is the one the packing back to bytes undoes. Returns the bytes done.
__attribute__((target("avx2"))) std::size_t VerticalPaired(const TContributors& c, std::int32_t r,
                                                           const std::uint8_t* const* Rows, std::size_t RowBytes,
                                                           std::uint8_t* out) {
  const std::int32_t first = c.Start[r], count = c.Start[r + 1] - first;
  const __m256i total = _mm256_set1_epi32(c.Total[r]);
  const __m256 inverse = _mm256_set1_ps(c.Inverse[r]);
  const __m256i zero = _mm256_setzero_si256();
  const std::int32_t* weight = c.Weight.data() + first;
  std::size_t i = 0;
  for (; i + kPairedStretch <= RowBytes; i += kPairedStretch) {
    __m256i sums[4] = {zero, zero, zero, zero};
    for (std::int32_t k = 0; k < count; k += 2) {
      // An odd last row pairs with itself at weight 0.
      const bool single = k + 1 == count;
      const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(Rows[k] + i));
      const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(Rows[single ? k : k + 1] + i));
      const auto wa = static_cast<std::uint16_t>(weight[k]);
      const auto wb = static_cast<std::uint16_t>(single ? 0 : weight[k + 1]);
      const __m256i w = _mm256_set1_epi32(static_cast<std::int32_t>(wa | (static_cast<std::uint32_t>(wb) << 16)));
      const __m256i low = _mm256_unpacklo_epi8(a, b), high = _mm256_unpackhi_epi8(a, b);
      sums[0] = _mm256_add_epi32(sums[0], _mm256_madd_epi16(_mm256_unpacklo_epi8(low, zero), w));
      sums[1] = _mm256_add_epi32(sums[1], _mm256_madd_epi16(_mm256_unpackhi_epi8(low, zero), w));
      sums[2] = _mm256_add_epi32(sums[2], _mm256_madd_epi16(_mm256_unpacklo_epi8(high, zero), w));
      sums[3] = _mm256_add_epi32(sums[3], _mm256_madd_epi16(_mm256_unpackhi_epi8(high, zero), w));
    }
    const __m256i words01 = _mm256_packs_epi32(DivideQuick(sums[0], total, inverse), DivideQuick(sums[1], total, inverse));
    const __m256i words23 = _mm256_packs_epi32(DivideQuick(sums[2], total, inverse), DivideQuick(sums[3], total, inverse));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), _mm256_packus_epi16(words01, words23));
  }
  return i;
}
#endif

}  // namespace

void VerticalPassRow(const TContributors& Down, std::int32_t r, const std::uint8_t* const* Rows, std::size_t RowBytes,
                 std::uint8_t* Out) {
  std::size_t done = 0;
#if defined(__x86_64__)
  static const bool paired = __builtin_cpu_supports("avx2");
  if (paired && Down.Inverse[r] != 0) done = VerticalPaired(Down, r, Rows, RowBytes, Out);
#endif
  VerticalStretches(Down, r, Rows, done, RowBytes, Out);
}
