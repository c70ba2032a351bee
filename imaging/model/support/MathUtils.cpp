/*
 * Computes powers, floors and colour counts, and parses numbers leniently. ParseFloat accepts a
 * text only as a whole, which lets RKStrToFloatDef tell a failed reading from a valid one and try
 * again with the comma replaced.
 */
#include "imaging/model/support/MathUtils.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <string>

namespace {
constexpr long double kMaxSquaringExponent = 2147483647.0L;

std::optional<long double> ParseFloat(std::string_view text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return std::nullopt;
  text = text.substr(first, text.find_last_not_of(' ') - first + 1);
  // from_chars takes a minus sign but no plus sign.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  const std::string_view body = !text.empty() && text.front() == '-' ? text.substr(1) : text;
  // Only digits and the decimal point may start a number: no "inf", "nan" or hex.
  if (body.empty() || !(std::isdigit(static_cast<unsigned char>(body.front())) || body.front() == '.')) {
    return std::nullopt;
  }
  long double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Text left over after the number makes it invalid, so "12px" is refused.
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}
}  // namespace

long double RKPower(long double Base, long double Exponent) {
  if (Exponent == 0) return 1;
  if (Base == 0 && Exponent > 0) return 0;
  // Whole exponents avoid the logarithm below, which has no real value for a negative base.
  if (std::trunc(Exponent) == Exponent && std::fabs(Exponent) <= kMaxSquaringExponent) {
    auto n = static_cast<std::int64_t>(std::fabs(Exponent));
    long double result = 1, square = Base;
    // Each bit of n squares the base once: for 3 to the power 5 (binary 101), result becomes 3,
    // then 3 * 81 = 243.
    for (; n > 0; n >>= 1) {
      if (n & 1) result *= square;
      square *= square;
    }
    return Exponent < 0 ? 1 / result : result;
  }
  return std::exp(Exponent * std::log(Base));
}

std::int32_t RKFloor(long double x) {
  constexpr auto lo = static_cast<long double>(std::numeric_limits<std::int32_t>::min());
  constexpr auto hi = static_cast<long double>(std::numeric_limits<std::int32_t>::max());
  // The negated test also sends NaN to the minimum.
  if (!(x > lo)) return std::numeric_limits<std::int32_t>::min();
  if (x >= hi) return std::numeric_limits<std::int32_t>::max();
  const auto t = static_cast<std::int32_t>(x);
  // -2.5 truncates to -2 and leaves -0.5, so the result is -3.
  return x - t < 0 ? t - 1 : t;
}

std::int32_t _GetNumCol(std::int32_t BitsPerSample, std::int32_t SamplesPerPixel) {
  if (SamplesPerPixel <= 0) return 1;
  std::uint32_t levels = 1;
  for (std::int32_t i = 0; i < BitsPerSample; ++i) levels *= 2;
  std::uint32_t colors = 1;
  // 8 bits and 3 samples give 16777216; 4 samples reach 2^32 and wrap to 0.
  for (std::int32_t i = 0; i < SamplesPerPixel; ++i) colors *= levels;
  return static_cast<std::int32_t>(colors);
}

long double RKStrToFloatDef(std::string_view Text, long double Default) {
  if (auto value = ParseFloat(Text)) return *value;
  // The system's decimal separator is ".", so only a comma gives the text a second reading.
  const auto comma = Text.find(',');
  if (comma == std::string_view::npos) return Default;
  std::string retry(Text);
  // "1,5" is read as 1.5, but "1,234.5" turns into "1.234.5" and gives Default.
  retry[comma] = '.';
  return ParseFloat(retry).value_or(Default);
}
