#pragma once
// The radix-2 fast Fourier transform of one row of 4-byte floats (N real parts followed by
// N imaginary parts), N a power of two. Both directions are scaled by 1 / sqrt(N), so the
// transform is unitary; the forward one uses the kernel exp(-2 pi i k n / N).

#include <cstdint>
#include <vector>

class TRKFft {
 public:
  // Tables for rows of N values; any other N than a power of two of at least 1 raises
  // Exception.
  explicit TRKFft(std::int32_t N);

  std::int32_t Length() const { return n_; }
  // Direction -1 forward, +1 inverse. Row holds the real parts, then the imaginary ones.
  void Transform(float* Row, std::int32_t Direction) const;

 private:
  static std::int32_t CheckedLength(std::int32_t N);

  std::int32_t n_;
  std::int32_t bits_;
  double scale_;
  std::vector<double> sine_;
  // Computed directly, not read a quarter period on in the sine table: that shift is 0
  // for a side of 2 and out of range for a side of 1.
  std::vector<double> cosine_;
  std::vector<std::int32_t> bitReversed_;
};
