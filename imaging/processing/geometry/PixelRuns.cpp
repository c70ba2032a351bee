/*
 * Computes the horizontal weighted sums of a resampled row. The constructor turns the contributor
 * lists into gapless runs of weights once; for each source row, Sums first widens the row with
 * mirrored pixels and then multiplies the runs over it. Because every run is contiguous and padded
 * to whole steps, the inner loops need neither index lookups nor edge tests. The AVX2 and plain
 * loops use the same integers and give the same sums.
 */
#include "imaging/processing/geometry/PixelRuns.h"

#include <algorithm>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace {

constexpr std::int32_t kPixelsPerStep = 4;
constexpr std::int32_t kPixelBytes = 3;
// A step loads 16 bytes from its first pixel: its four pixels and four bytes of the next two.
constexpr std::int32_t kLoadBytes = 16;
// The division rounds up: (16 - 12 + 2) / 3 = 2 pixels, enough for the 4 extra bytes.
constexpr std::int32_t kPixelsPastStep = (kLoadBytes - kPixelsPerStep * kPixelBytes + kPixelBytes - 1) / kPixelBytes;

void RunSumsPlain(const std::int32_t* First, const std::int32_t* Steps, const std::int16_t* Weight,
                  std::int32_t Count, const std::uint8_t* Widened, std::int32_t* Sums) {
  for (std::int32_t i = 0; i < Count; ++i, Sums += 3) {
    std::int32_t s[3] = {};
    const std::uint8_t* p = Widened + static_cast<std::ptrdiff_t>(First[i]) * kPixelBytes;
    // The zero weights that pad the last step are multiplied too, so this loop reads the same
    // pixels as the paired one.
    for (std::int32_t k = Steps[i] * kPixelsPerStep; k < Steps[i + 1] * kPixelsPerStep; ++k, p += kPixelBytes)
      for (std::int32_t ch = 0; ch < 3; ++ch) s[ch] += Weight[k] * p[ch];
    std::copy(s, s + 3, Sums);
  }
}

#if defined(__x86_64__)
// Each 128-bit half of a step takes two pixels: their bytes spread to 16 bits and paired by
// channel (first pixel's, second pixel's), so that one multiply-add of pairs gives each
// channel's part of both pixels, with the pair of weights repeated across the half.
__attribute__((target("avx2"))) void RunSumsPaired(const std::int32_t* First, const std::int32_t* Steps,
                                                   const std::int16_t* Weight, std::int32_t Count,
                                                   const std::uint8_t* Widened, std::int32_t* Sums) {
  // The shuffle can only pick bytes within its own 128-bit half, so the load is copied to both
  // halves and the upper indexes begin at pixel 2, byte 6. An index of -1 writes a zero byte.
  const __m256i pairs = _mm256_setr_epi8(0, -1, 3, -1, 1, -1, 4, -1, 2, -1, 5, -1, -1, -1, -1, -1,  //
                                         6, -1, 9, -1, 7, -1, 10, -1, 8, -1, 11, -1, -1, -1, -1, -1);
  // Two 16-bit weights travel as one 32-bit element: weights 0 and 1 fill the lower half, 2 and 3
  // the upper.
  const __m256i weightPairs = _mm256_setr_epi32(0, 0, 0, 0, 1, 1, 1, 1);
  for (std::int32_t i = 0; i < Count; ++i, Sums += 3) {
    const std::uint8_t* p = Widened + static_cast<std::ptrdiff_t>(First[i]) * kPixelBytes;
    const std::int16_t* w = Weight + static_cast<std::ptrdiff_t>(Steps[i]) * kPixelsPerStep;
    __m256i sum = _mm256_setzero_si256();
    for (std::int32_t k = Steps[i]; k < Steps[i + 1]; ++k, p += kPixelsPerStep * kPixelBytes, w += kPixelsPerStep) {
      // Reads 4 bytes beyond the step's own pixels; the widened row keeps room for them even after
      // the last step.
      const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
      const __m256i pixels = _mm256_shuffle_epi8(_mm256_broadcastsi128_si256(bytes), pairs);
      const __m128i fourWeights = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(w));
      const __m256i weights = _mm256_permutevar8x32_epi32(_mm256_castsi128_si256(fourWeights), weightPairs);
      sum = _mm256_add_epi32(sum, _mm256_madd_epi16(pixels, weights));
    }
    // Adding the halves joins pixels 0 and 1 with pixels 2 and 3. The fourth element is 0 and is
    // not stored.
    const __m128i both = _mm_add_epi32(_mm256_castsi256_si128(sum), _mm256_extracti128_si256(sum, 1));
    Sums[0] = _mm_cvtsi128_si32(both);
    Sums[1] = _mm_extract_epi32(both, 1);
    Sums[2] = _mm_extract_epi32(both, 2);
  }
}
#endif

}  // namespace

// Positions within one list must rise, as BuildContributors produces them: the first and last
// entries are taken as the ends of the run.
TPixelRuns::TPixelRuns(const TContributors& Across, std::int32_t SourceWidth) : sourceWidth_(SourceWidth) {
  const auto count = static_cast<std::int32_t>(Across.Total.size());
  // The lowest negative position sets the margin: with -2 as the lowest, before_ is 2 and source
  // pixel 0 sits at widened pixel 2. It stays 0 if no position is negative.
  for (std::int32_t k = 0; k < static_cast<std::int32_t>(Across.Position.size()); ++k)
    before_ = std::max(before_, -Across.Position[k]);
  std::int32_t end = before_ + sourceWidth_;
  steps_.push_back(0);
  for (std::int32_t i = 0; i < count; ++i) {
    const std::int32_t a = Across.Start[i], b = Across.Start[i + 1];
    // An empty list becomes a run of no steps, whose sums are 0.
    const std::int32_t first = a < b ? Across.Position[a] : 0;
    const std::int32_t pixels = a < b ? Across.Position[b - 1] - first + 1 : 0;
    // Positions 4 to 8 span 5 pixels, which makes 2 steps and 8 weights, the last three 0.
    const std::int32_t steps = (pixels + kPixelsPerStep - 1) / kPixelsPerStep;
    first_.push_back(first + before_);
    steps_.push_back(steps_.back() + steps);
    weight_.resize(static_cast<std::size_t>(steps_.back()) * kPixelsPerStep, 0);
    const std::size_t run = static_cast<std::size_t>(steps_[i]) * kPixelsPerStep;
    for (std::int32_t k = a; k < b; ++k)
      weight_[run + static_cast<std::size_t>(Across.Position[k] - first)] = static_cast<std::int16_t>(Across.Weight[k]);
    // A run starting at widened pixel 10 with 2 steps needs the row to reach 10 + 8 + 2 = 20
    // pixels.
    end = std::max(end, first_.back() + steps * kPixelsPerStep + kPixelsPastStep);
  }
  widened_ = end;
}

void TPixelRuns::Widen(const std::uint8_t* In, std::vector<std::uint8_t>& Widened) const {
  Widened.resize(static_cast<std::size_t>(widened_) * kPixelBytes);
  // The two ends mirror differently: position -1 takes source pixel 1, skipping the edge pixel,
  // while in a row of 10 pixels position 10 takes pixel 9, repeating it.
  const auto mirror = [&](std::int32_t x) {
    std::memcpy(Widened.data() + static_cast<std::size_t>(x) * kPixelBytes,
                In + static_cast<std::size_t>(SourceIndex(x - before_, sourceWidth_)) * kPixelBytes, kPixelBytes);
  };
  for (std::int32_t x = 0; x < before_; ++x) mirror(x);
  std::memcpy(Widened.data() + static_cast<std::size_t>(before_) * kPixelBytes, In,
              static_cast<std::size_t>(sourceWidth_) * kPixelBytes);
  for (std::int32_t x = before_ + sourceWidth_; x < widened_; ++x) mirror(x);
}

// The object itself is not changed, so rows may be summed concurrently if each thread brings its
// own Widened and Sums.
void TPixelRuns::Sums(const std::uint8_t* In, std::vector<std::uint8_t>& Widened, std::int32_t* Sums) const {
  Widen(In, Widened);
  const auto count = static_cast<std::int32_t>(first_.size());
#if defined(__x86_64__)
  // RunSumsPaired is compiled for AVX2 whatever the build's target, so calling it on a processor
  // without AVX2 would stop on an illegal instruction. The test runs once per process.
  static const bool paired = __builtin_cpu_supports("avx2");
  if (paired) {
    RunSumsPaired(first_.data(), steps_.data(), weight_.data(), count, Widened.data(), Sums);
    return;
  }
#endif
  RunSumsPlain(first_.data(), steps_.data(), weight_.data(), count, Widened.data(), Sums);
}
