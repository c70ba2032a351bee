/*
 * Runs each available form of the tap convolution over one grid of radii and line lengths and
 * compares its bytes with a plain weighted sum. Forms() lists the candidates with their limits,
 * VectorForm() adapts the vector signature to the portable one, and the test skips combinations
 * outside those limits. A skipped form passes silently, so the coverage depends on the processor
 * running the test.
 */
#include "imaging/processing/filters/SymmetricTaps.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <vector>

#include "imaging/processing/filters/SymmetricTapsVector.h"

namespace {

using TTapSums = std::function<void(const std::uint8_t* const*, const TGaussKernel&, std::int32_t, std::uint8_t*)>;

// A vector form called as its header describes it, the weights paired up here.
TTapSums VectorForm(void (*Form)(const TSymmetricLines&)) {
  return [Form](const std::uint8_t* const* Taps, const TGaussKernel& Kernel, std::int32_t Length,
                std::uint8_t* Out) {
    std::vector<std::int32_t> pairs;
    // Each entry packs two neighbouring weights, the one nearer the centre in the low 16 bits.
    // With HalfWidth 2 the entries hold weights 0 and 1, then 2 and zero: an even HalfWidth leaves
    // the last high half empty.
    for (std::int32_t t = 0; t <= Kernel.HalfWidth; t += 2)
      pairs.push_back(Kernel.At(t) | (t + 1 <= Kernel.HalfWidth ? Kernel.At(t + 1) : 0) << 16);
    Form({Taps, Kernel.HalfWidth, pairs.data(), Length, Out});
  };
}

struct TForm {
  const char* Name;
  TTapSums Sums;
  std::int32_t MinimumLength;
  bool Available;
  // Whether it takes only kernels whose weights fit signed words.
  bool WordWeights;
};

std::vector<TForm> Forms() {
  std::vector<TForm> forms = {{"portable", ConvolveTapsPortable, 1, true, false},
                                {"chosen", ConvolveTaps, 1, true, false}};
#if defined(__x86_64__)
  forms.push_back({"avx2", VectorForm(ConvolveLinesAvx2), kAvx2LineMinimum, __builtin_cpu_supports("avx2") != 0,
                   true});
  forms.push_back({"avx512", VectorForm(ConvolveLinesAvx512), kAvx512LineMinimum,
                   __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vnni"), true});
#endif
  return forms;
}

// The widest kernel whose centre weight still fits a signed word, found by halving.
double NarrowestWordKernelRadius() {
  double fits = 2, fails = 0.1;
  // The search relies on 2 passing and 0.1 failing at the start; each halving then keeps one end
  // on either side. Sixty of them shrink the gap of 1.9 below a double's spacing, and returning
  // the passing end gives a kernel the word forms still accept.
  for (int i = 0; i < 60; ++i) {
    const double mid = (fits + fails) / 2;
    (BuildGaussKernel(mid).At(0) <= 32767 ? fits : fails) = mid;
  }
  return fits;
}

}  // namespace

// Every form against the sums written out, on separate tap lines of exactly Length bytes
// (so that the sanitizers catch a read past one) and with guard bytes after Out.
TEST(SymmetricTaps, EveryFormMatchesThePlainSums) {
  const double radii[] = {0.3, NarrowestWordKernelRadius(), 2, 10, 40, 1e6};
  // Most lengths sit just below, at or just above 16, 32, 64 and 128, where whole vector blocks
  // end and a remainder appears or vanishes.
  const std::int32_t lengths[] = {1, 15, 16, 17, 31, 32, 33, 63, 64, 65, 127, 128, 129, 200, 1000, 1031};
  const std::uint8_t kGuard = 0xA5;
  std::mt19937 random(66);
  for (const TForm& form : Forms()) {
    if (!form.Available) continue;
    for (double radius : radii) {
      const TGaussKernel kernel = BuildGaussKernel(radius);
      if (form.WordWeights && kernel.At(0) > 32767) continue;
      const std::int32_t n = kernel.HalfWidth;
      for (std::int32_t length : lengths) {
        if (length < form.MinimumLength) continue;
        // Samples of 255 throughout drive the sums to their largest, where an overflow would show.
        for (bool saturated : {false, true}) {
          std::vector<std::vector<std::uint8_t>> lines(static_cast<std::size_t>(2 * n + 1));
          std::vector<const std::uint8_t*> taps;
          for (auto& line : lines) {
            line.resize(static_cast<std::size_t>(length));
            for (auto& sample : line) sample = saturated ? 255 : static_cast<std::uint8_t>(random());
            taps.push_back(line.data());
          }
          std::vector<std::uint8_t> out(static_cast<std::size_t>(length) + 64, kGuard);
          form.Sums(taps.data(), kernel, length, out.data());
          for (std::int32_t j = 0; j < length; ++j) {
            // Starting from half of 65536 rounds to nearest: a weighted sum of 100.5 x 65536 gives
            // 101.
            std::uint32_t sum = 32768;
            for (std::int32_t k = -n; k <= n; ++k)
              sum += static_cast<std::uint32_t>(kernel.At(k)) * lines[static_cast<std::size_t>(n + k)][static_cast<std::size_t>(j)];
            ASSERT_EQ(out[static_cast<std::size_t>(j)], sum >> 16)
                << form.Name << " r" << radius << " length " << length << " at " << j;
          }
          for (std::size_t j = static_cast<std::size_t>(length); j < out.size(); ++j)
            ASSERT_EQ(out[j], kGuard) << form.Name << " r" << radius << " length " << length << " wrote " << j;
        }
      }
    }
  }
}
