/*
 * Converts numbers to text and back through to_chars and from_chars, so the process's locale has
 * no influence on either direction. StrToInt accepts the whole text or raises EConvertError.
 */
#include "platform/rtl/core/SysUtils.h"

#include <charconv>
#include <climits>
#include <cmath>

std::string FloatToStr(double value) {
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
  // Same digits as printf's "%.15G", but locale-independent.
  char buffer[64];
  // Fifteen digits hide binary rounding: 0.1 + 0.2 gives "0.3".
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
  const std::string text(buffer, result.ptr);
  const auto e = text.find('e');
  if (e == std::string::npos) return text;
  // The framework writes the exponent as "E20" / "E-5": no '+' and no leading zeros.
  std::string out = text.substr(0, e) + 'E';
  // "1e+20" becomes "1E20" and "1e-05" becomes "1E-5"; the loop below stops before the last digit.
  std::size_t i = e + 1;
  if (text[i] == '-') out += '-';
  if (text[i] == '-' || text[i] == '+') ++i;
  while (i + 1 < text.size() && text[i] == '0') ++i;
  out.append(text, i, std::string::npos);
  return out;
}

std::int32_t StrToInt(const std::string& text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  const bool negative = i < text.size() && text[i] == '-';
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
  int base = 10;
  if (i < text.size() && text[i] == '$') {
    base = 16;
    ++i;
  }
  // 64 bits leave room to negate before the range check, so "-2147483648" passes while
  // "2147483648" is refused.
  std::int64_t value = 0;
  const char* first = text.data() + i;
  const char* last = text.data() + text.size();
  const auto result = std::from_chars(first, last, value, base);
  // from_chars takes a minus itself, so without the test for '-' "--5" would be read as 5. The
  // test for an empty rest comes first because it guards the read of *first.
  if (first == last || *first == '-' || result.ec != std::errc() || result.ptr != last) {
    throw EConvertError("'" + text + "' is not a valid integer value");
  }
  if (negative) value = -value;
  if (value < INT32_MIN || value > INT32_MAX) throw EConvertError("'" + text + "' is not a valid integer value");
  return static_cast<std::int32_t>(value);
}
