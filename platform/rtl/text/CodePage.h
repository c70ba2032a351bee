#pragma once
// The system's 8-bit texts are Windows-1251 byte strings (its ANSI code page). They stay
// bytes everywhere and are converted only where text meets the toolkit (UTF-8/UTF-16).

#include <cstddef>
#include <string>
#include <string_view>

using AnsiString = std::string;  // Windows-1251 bytes

std::string AnsiToUtf8(std::string_view ansi);
std::u16string AnsiToUtf16(std::string_view ansi);
// Characters outside Windows-1251 become '?'; invalid UTF-8 bytes become '?'.
AnsiString Utf8ToAnsi(std::string_view utf8);
AnsiString Utf16ToAnsi(std::u16string_view utf16);

namespace codepage_detail {
// Unicode of the Windows-1251 bytes 0x80..0xBF (0xC0..0xFF are U+0410..U+044F in order).
// 0x98 is unassigned: it decodes to U+FFFD and nothing encodes to it.
inline constexpr char16_t kAnsi80ToBF[64] = {
    u'\u0402', u'\u0403', u'\u201A', u'\u0453', u'\u201E', u'\u2026', u'\u2020', u'\u2021',  // 0x80
    u'\u20AC', u'\u2030', u'\u0409', u'\u2039', u'\u040A', u'\u040C', u'\u040B', u'\u040F',  // 0x88
    u'\u0452', u'\u2018', u'\u2019', u'\u201C', u'\u201D', u'\u2022', u'\u2013', u'\u2014',  // 0x90
    u'\uFFFD', u'\u2122', u'\u0459', u'\u203A', u'\u045A', u'\u045C', u'\u045B', u'\u045F',  // 0x98
    u'\u00A0', u'\u040E', u'\u045E', u'\u0408', u'\u00A4', u'\u0490', u'\u00A6', u'\u00A7',  // 0xA0
    u'\u0401', u'\u00A9', u'\u0404', u'\u00AB', u'\u00AC', u'\u00AD', u'\u00AE', u'\u0407',  // 0xA8
    u'\u00B0', u'\u00B1', u'\u0406', u'\u0456', u'\u0491', u'\u00B5', u'\u00B6', u'\u00B7',  // 0xB0
    u'\u0451', u'\u2116', u'\u0454', u'\u00BB', u'\u0458', u'\u0405', u'\u0455', u'\u0457',  // 0xB8
};

// Unicode code point of one Windows-1251 byte (U+FFFD for the unassigned 0x98).
constexpr char16_t UnicodeOfAnsiByte(unsigned char byte) {
  if (byte < 0x80) return byte;
  if (byte >= 0xC0) return static_cast<char16_t>(0x0410 + (byte - 0xC0));
  return kAnsi80ToBF[byte - 0x80];
}

// Windows-1251 byte of one Unicode code point, or -1 when the code page lacks it.
constexpr int AnsiByteOf(char32_t cp) {
  if (cp < 0x80) return static_cast<int>(cp);
  if (cp >= 0x0410 && cp <= 0x044F) return static_cast<int>(cp - 0x0410 + 0xC0);
  if (cp == 0xFFFD) return -1;  // the stand-in for 0x98 is no character of the code page
  for (int i = 0; i < 64; ++i) {
    if (kAnsi80ToBF[i] == cp) return 0x80 + i;
  }
  return -1;
}

// Whether the units at i and i + 1 are a surrogate pair: one code point, and one character
// that no 8-bit code page holds.
constexpr bool IsSurrogatePairAt(std::u16string_view s, std::size_t i) {
  return s[i] >= 0xD800 && s[i] <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF;
}

constexpr bool IsUtf8Continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

template <std::size_t N>
struct AnsiLiteral {
  char bytes[N]{};
  std::size_t size = 0;

  // Compile-time conversion of a UTF-8 source literal; a character outside the code page
  // (or a malformed sequence) makes the literal ill-formed.
  consteval AnsiLiteral(const char (&utf8)[N]) {
    std::size_t i = 0;
    while (i + 1 < N) {
      const auto b0 = static_cast<unsigned char>(utf8[i]);
      char32_t cp = 0;
      if (b0 < 0x80) {
        cp = b0;
        i += 1;
      } else if ((b0 & 0xE0) == 0xC0 && i + 2 < N && IsUtf8Continuation(utf8[i + 1])) {
        cp = (char32_t(b0 & 0x1F) << 6) | (static_cast<unsigned char>(utf8[i + 1]) & 0x3F);
        i += 2;
      } else if ((b0 & 0xF0) == 0xE0 && i + 3 < N && IsUtf8Continuation(utf8[i + 1]) &&
                 IsUtf8Continuation(utf8[i + 2])) {
        cp = (char32_t(b0 & 0x0F) << 12) | (char32_t(static_cast<unsigned char>(utf8[i + 1]) & 0x3F) << 6) |
             (static_cast<unsigned char>(utf8[i + 2]) & 0x3F);
        i += 3;
      } else {
        throw "malformed UTF-8 in a Windows-1251 literal";
      }
      const int byte = AnsiByteOf(cp);
      if (byte < 0) throw "character outside Windows-1251";
      bytes[size++] = static_cast<char>(byte);
    }
  }
};
}  // namespace codepage_detail

// "Старт"_ansi is the Windows-1251 byte string of a UTF-8 source literal, made at compile time.
template <codepage_detail::AnsiLiteral L>
constexpr std::string_view operator""_ansi() {
  return std::string_view(L.bytes, L.size);
}
