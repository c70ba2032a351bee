#pragma once
// An exact fraction for the view's zoom arithmetic. A zoom such as 300 % or a fitted
// 2000/3 % has no exact binary value: 100 / 300 taken as a double times 3 stays below 1, so
// a column would be one pixel too wide, and a fitted image would paint one column short.
// Held as a fraction, every product with the zoom is exact and Trunc and Round decide on
// the true value.

#include <cstdint>

class TExactRatio {
 public:
  using Wide = __int128;

  TExactRatio(std::int64_t Whole = 0) : num_(Whole), den_(1) {}  // NOLINT(google-explicit-constructor)
  // Den must not be 0; the sign may sit on either part.
  TExactRatio(Wide Num, Wide Den);

  // The fraction with the smallest denominator among those the continued fraction of
  // Value passes through that lies within a relative 2^-40 of it, so that a zoom computed
  // as a quotient (a client size over an image size) is taken as that quotient. The
  // denominator stays at most 2^24; a Value that is not finite gives 0, and one that is
  // not 0 never gives 0.
  static TExactRatio Near(double Value);

  // Den / Num; the value must not be 0.
  TExactRatio Inverse() const;

  // Trunc(Whole x value) and Round(Whole x value), without reducing the fraction: the
  // lookup tables take one per entry.
  std::int32_t TruncTimes(std::int64_t Whole) const;
  std::int32_t RoundTimes(std::int64_t Whole) const;

  // Toward zero, and to the nearest with halves to even; both saturate to 32 bits.
  std::int32_t Trunc() const;
  std::int32_t Round() const;

  friend TExactRatio operator+(const TExactRatio& a, const TExactRatio& b);
  friend TExactRatio operator-(const TExactRatio& a, const TExactRatio& b);
  friend TExactRatio operator*(const TExactRatio& a, const TExactRatio& b);
  friend bool operator==(const TExactRatio& a, const TExactRatio& b) { return a.num_ == b.num_ && a.den_ == b.den_; }
  bool GreaterThanOne() const { return num_ > den_; }

 private:
  static std::int32_t Saturate(Wide v);
  static void Divide(Wide num, Wide den, Wide& quotient, Wide& rest);
  static std::int32_t TruncOf(Wide num, Wide den);
  static std::int32_t RoundOf(Wide num, Wide den);

  Wide num_;
  Wide den_;  // above 0, and without a common factor with num_
};
