#include "platform/rtl/SysUtils.h"

#include <charconv>
#include <cmath>

std::string FloatToStr(double value) {
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
  // Same digits as printf's "%.15G", but locale-independent.
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
  const std::string text(buffer, result.ptr);
  const auto e = text.find('e');
  if (e == std::string::npos) return text;
  // The framework writes the exponent as "E20" / "E-5": no '+' and no leading zeros.
  std::string out = text.substr(0, e) + 'E';
  std::size_t i = e + 1;
  if (text[i] == '-') out += '-';
  if (text[i] == '-' || text[i] == '+') ++i;
  while (i + 1 < text.size() && text[i] == '0') ++i;
  out.append(text, i, std::string::npos);
  return out;
}
