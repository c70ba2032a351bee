#include "platform/rtl/text/CodePage.h"

#include <cstdint>

namespace {

using codepage_detail::AnsiByteOf;
using codepage_detail::UnicodeOfAnsiByte;

char AnsiCharOf(char32_t cp) {
  const int byte = AnsiByteOf(cp);
  return byte < 0 ? '?' : static_cast<char>(byte);
}

void AppendUtf8(std::string& out, char16_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// Decodes one well-formed UTF-8 sequence at `i` and advances past it. On an ill-formed one,
// returns false and advances past its longest valid-looking prefix (at least one byte), so
// that each ill-formed piece becomes exactly one replacement character.
bool DecodeUtf8(std::string_view s, std::size_t& i, char32_t& cp) {
  const auto b0 = static_cast<unsigned char>(s[i]);
  if (b0 < 0x80) {
    cp = b0;
    ++i;
    return true;
  }
  int length = 0;
  // Bounds of the second byte exclude overlong forms, surrogates and code points past U+10FFFF.
  unsigned char lo = 0x80, hi = 0xBF;
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    length = 2;
    cp = b0 & 0x1F;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    length = 3;
    cp = b0 & 0x0F;
    if (b0 == 0xE0) lo = 0xA0;
    if (b0 == 0xED) hi = 0x9F;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    length = 4;
    cp = b0 & 0x07;
    if (b0 == 0xF0) lo = 0x90;
    if (b0 == 0xF4) hi = 0x8F;
  } else {
    ++i;
    return false;
  }
  ++i;
  for (int k = 1; k < length; ++k) {
    if (i >= s.size()) return false;
    const auto b = static_cast<unsigned char>(s[i]);
    if (b < lo || b > hi) return false;
    lo = 0x80;
    hi = 0xBF;
    cp = (cp << 6) | (b & 0x3F);
    ++i;
  }
  return true;
}

}  // namespace

std::string AnsiToUtf8(std::string_view ansi) {
  std::string out;
  out.reserve(ansi.size());
  for (char c : ansi) AppendUtf8(out, UnicodeOfAnsiByte(static_cast<unsigned char>(c)));
  return out;
}

std::u16string AnsiToUtf16(std::string_view ansi) {
  std::u16string out;
  out.reserve(ansi.size());
  for (char c : ansi) out += UnicodeOfAnsiByte(static_cast<unsigned char>(c));
  return out;
}

AnsiString Utf8ToAnsi(std::string_view utf8) {
  AnsiString out;
  out.reserve(utf8.size());
  std::size_t i = 0;
  while (i < utf8.size()) {
    char32_t cp = 0;
    out += DecodeUtf8(utf8, i, cp) ? AnsiCharOf(cp) : '?';
  }
  return out;
}

AnsiString Utf16ToAnsi(std::u16string_view utf16) {
  AnsiString out;
  out.reserve(utf16.size());
  for (std::size_t i = 0; i < utf16.size(); ++i) {
    if (codepage_detail::IsSurrogatePairAt(utf16, i)) {
      ++i;  // a pair encodes a code point beyond the code page
      out += '?';
    } else {
      out += AnsiCharOf(utf16[i]);  // a lone surrogate maps to no byte, hence '?'
    }
  }
  return out;
}
