/*
 * Reads the number at the start of a text and ignores whatever follows it, after skipping white
 * space. When either function returns false, the caller's value is left unchanged. ScanDouble uses
 * a fixed "C" locale, so the decimal point does not depend on the process's settings.
 */
#include "platform/rtl/text/CConvert.h"

#include <cstdint>
#include <cstdlib>
#include <locale.h>
#include <string>

namespace {

// Spelled out because isspace depends on the locale and is undefined for negative char values.
bool IsCSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

std::string_view SkipSpace(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && IsCSpace(text[i])) ++i;
  return text.substr(i);
}

locale_t CLocale() {
  // Created once and kept for the life of the process; strtod_l only reads it.
  static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return c;
}

}  // namespace

bool ScanInt(std::string_view text, int& value) {
  text = SkipSpace(text);
  std::size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  const std::size_t firstDigit = i;
  std::uint32_t magnitude = 0;  // unsigned, so that overflow wraps instead of being undefined
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
    magnitude = magnitude * 10u + static_cast<std::uint32_t>(text[i] - '0');
    ++i;
  }
  // A lone sign fails here, while "12ab" gives 12.
  if (i == firstDigit) return false;
  // Negation wraps modulo 2^32: 5 becomes 4294967291, which converts to -5.
  if (negative) magnitude = 0u - magnitude;
  value = static_cast<int>(magnitude);
  return true;
}

bool ScanDouble(std::string_view text, double& value) {
  text = SkipSpace(text);
  if (text.empty()) return false;
  const locale_t c = CLocale();
  if (c == static_cast<locale_t>(nullptr)) return false;
  const std::string copy(text);  // strtod_l needs a terminated string
  char* end = nullptr;
  const double parsed = strtod_l(copy.c_str(), &end, c);
  if (end == copy.c_str()) return false;
  value = parsed;
  return true;
}
