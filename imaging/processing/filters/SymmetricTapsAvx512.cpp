// Built with AVX-512 BW and VNNI (see CMakeLists.txt); called only where the processor has
// them.
#include <immintrin.h>

#include "imaging/processing/filters/SymmetricTapBlocks.h"

namespace {

constexpr __mmask16 kAllDoublewords = 0xFFFF;

struct TAvx512Words {
  using Vector = __m512i;
  static constexpr std::int32_t kSamples = kAvx512LineMinimum;

  static Vector Widen(const std::uint8_t* p) {
    return _mm512_cvtepu8_epi16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)));
  }
  static Vector AddWords(Vector a, Vector b) { return _mm512_add_epi16(a, b); }
  static Vector Zero() { return _mm512_setzero_si512(); }
  static Vector Broadcast(std::int32_t d) { return _mm512_set1_epi32(d); }
  // Words pair up within each 128-bit quarter, so low holds the first four samples of each
  // quarter's eight and high the other four; packing in the same quarters puts them back in
  // order.
  static void MultiplyAdd(Vector& Low, Vector& High, Vector a, Vector b, Vector w) {
    Low = _mm512_dpwssd_epi32(Low, _mm512_unpacklo_epi16(a, b), w);
    High = _mm512_dpwssd_epi32(High, _mm512_unpackhi_epi16(a, b), w);
  }
  // The masked shift and store: the plain ones start from an undefined vector, which g++ 12
  // reports as used uninitialised.
  static void StoreShifted(std::uint8_t* Out, Vector Low, Vector High) {
    const Vector words = _mm512_packus_epi32(_mm512_maskz_srli_epi32(kAllDoublewords, Low, 16),
                                             _mm512_maskz_srli_epi32(kAllDoublewords, High, 16));
    _mm512_mask_cvtepi16_storeu_epi8(Out, ~__mmask32{0}, words);
  }
};

}  // namespace

void ConvolveLinesAvx512(const TSymmetricLines& Lines) { ConvolveLines<TAvx512Words>(Lines); }
