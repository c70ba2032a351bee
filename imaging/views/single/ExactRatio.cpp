#include "imaging/views/single/ExactRatio.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

using Wide = TExactRatio::Wide;

constexpr Wide kMaxDenominator = Wide{1} << 24;
// Values beyond this are not zooms or margins the view can use; they are held at it.
constexpr double kMaxMagnitude = 1099511627776.0;  // 2^40
constexpr long double kCloseEnough = 1.0L / 1099511627776.0L;  // 2^-40

Wide Abs(Wide v) { return v < 0 ? -v : v; }

Wide CommonDivisor(Wide a, Wide b) {
  a = Abs(a);
  b = Abs(b);
  while (b != 0) {
    const Wide r = a % b;
    a = b;
    b = r;
  }
  return a;
}

}  // namespace

TExactRatio::TExactRatio(Wide Num, Wide Den) {
  if (Den < 0) {
    Num = -Num;
    Den = -Den;
  }
  const Wide g = CommonDivisor(Num, Den);
  num_ = g > 1 ? Num / g : Num;
  den_ = g > 1 ? Den / g : Den;
}

TExactRatio TExactRatio::Near(double Value) {
  if (!std::isfinite(Value) || Value == 0) return TExactRatio();
  const bool negative = Value < 0;
  const double magnitude = std::min(std::fabs(Value), kMaxMagnitude);
  // magnitude = m / 2^shift exactly, m a 53-bit integer; a whole magnitude has no fraction.
  int exponent = 0;
  const double mantissa = std::frexp(magnitude, &exponent);
  const auto m = static_cast<Wide>(std::ldexp(mantissa, std::numeric_limits<double>::digits));
  const int shift = std::numeric_limits<double>::digits - exponent;
  if (shift <= 0) return TExactRatio(negative ? -(m << -shift) : m << -shift, 1);
  if (shift > 120) return TExactRatio(negative ? -1 : 1, kMaxDenominator);
  // Euclid on m / 2^shift, keeping the convergents h / k.
  Wide a = m, b = Wide{1} << shift;
  Wide h = 1, hBefore = 0, k = 0, kBefore = 1;
  while (b != 0) {
    const Wide term = a / b;
    const Wide hNext = term * h + hBefore;
    const Wide kNext = term * k + kBefore;
    if (kNext > kMaxDenominator) break;
    hBefore = h;
    kBefore = k;
    h = hNext;
    k = kNext;
    const long double approx = static_cast<long double>(h) / static_cast<long double>(k);
    if (std::fabs(approx - magnitude) <= magnitude * kCloseEnough) break;
    const Wide rest = a - term * b;
    a = b;
    b = rest;
  }
  // A value too small for the largest denominator keeps the smallest step there is.
  if (h == 0) return TExactRatio(negative ? -1 : 1, kMaxDenominator);
  return TExactRatio(negative ? -h : h, k);
}

TExactRatio TExactRatio::Inverse() const { return TExactRatio(den_, num_); }

std::int32_t TExactRatio::Saturate(Wide v) {
  constexpr Wide lo = std::numeric_limits<std::int32_t>::min();
  constexpr Wide hi = std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(v < lo ? lo : v > hi ? hi : v);
}

// A quotient and remainder in 64 bits where they fit, which is nearly always: the tables of
// a large zoomed image take one per entry.
void TExactRatio::Divide(Wide num, Wide den, Wide& quotient, Wide& rest) {
  constexpr Wide lo = std::numeric_limits<std::int64_t>::min();
  constexpr Wide hi = std::numeric_limits<std::int64_t>::max();
  if (num > lo && num <= hi && den <= hi) {
    const auto n = static_cast<std::int64_t>(num), d = static_cast<std::int64_t>(den);
    quotient = n / d;
    rest = n % d;
  } else {
    quotient = num / den;
    rest = num % den;
  }
}

std::int32_t TExactRatio::TruncOf(Wide num, Wide den) {
  Wide q = 0, rest = 0;
  Divide(num, den, q, rest);
  return Saturate(q);
}

std::int32_t TExactRatio::RoundOf(Wide num, Wide den) {
  Wide q = 0, rest = 0;
  Divide(num, den, q, rest);
  const Wide twiceRest = Abs(rest) * 2;
  if (twiceRest > den || (twiceRest == den && q % 2 != 0)) q += num < 0 ? -1 : 1;
  return Saturate(q);
}

std::int32_t TExactRatio::TruncTimes(std::int64_t Whole) const { return TruncOf(num_ * Whole, den_); }
std::int32_t TExactRatio::RoundTimes(std::int64_t Whole) const { return RoundOf(num_ * Whole, den_); }
std::int32_t TExactRatio::Trunc() const { return TruncOf(num_, den_); }
std::int32_t TExactRatio::Round() const { return RoundOf(num_, den_); }

TExactRatio operator+(const TExactRatio& a, const TExactRatio& b) {
  return TExactRatio(a.num_ * b.den_ + b.num_ * a.den_, a.den_ * b.den_);
}

TExactRatio operator-(const TExactRatio& a, const TExactRatio& b) {
  return TExactRatio(a.num_ * b.den_ - b.num_ * a.den_, a.den_ * b.den_);
}

TExactRatio operator*(const TExactRatio& a, const TExactRatio& b) {
  return TExactRatio(a.num_ * b.num_, a.den_ * b.den_);
}
