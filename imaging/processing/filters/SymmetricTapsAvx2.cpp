// Built with AVX2 (see CMakeLists.txt); called only where the processor has it.
#include <immintrin.h>

#include "imaging/processing/filters/SymmetricTapBlocks.h"

namespace {

struct TAvx2Words {
  using Vector = __m256i;
  static constexpr std::int32_t kSamples = kAvx2LineMinimum;

  static Vector Widen(const std::uint8_t* p) {
    return _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
  }
  static Vector AddWords(Vector a, Vector b) { return _mm256_add_epi16(a, b); }
  static Vector Zero() { return _mm256_setzero_si256(); }
  static Vector Broadcast(std::int32_t d) { return _mm256_set1_epi32(d); }
  // Words pair up within each 128-bit half, so low holds samples 0-3 and 8-11, high 4-7
  // and 12-15; packing in the same halves puts them back in order.
  static void MultiplyAdd(Vector& Low, Vector& High, Vector a, Vector b, Vector w) {
    Low = _mm256_add_epi32(Low, _mm256_madd_epi16(_mm256_unpacklo_epi16(a, b), w));
    High = _mm256_add_epi32(High, _mm256_madd_epi16(_mm256_unpackhi_epi16(a, b), w));
  }
  static void StoreShifted(std::uint8_t* Out, Vector Low, Vector High) {
    const Vector words = _mm256_packus_epi32(_mm256_srli_epi32(Low, 16), _mm256_srli_epi32(High, 16));
    const Vector bytes = _mm256_permute4x64_epi64(_mm256_packus_epi16(words, words), 0xD8);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(Out), _mm256_castsi256_si128(bytes));
  }
};

}  // namespace

void ConvolveLinesAvx2(const TSymmetricLines& Lines) { ConvolveLines<TAvx2Words>(Lines); }
