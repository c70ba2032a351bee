/*
 * Converts text between UTF-16 and four 8-bit Windows code pages. Windows-1251 goes to the shared
 * conversions of CodePage; each other page has a table of its upper 128 characters, because the
 * lower 128 are ASCII in all of them. Decoding indexes the table by byte, and encoding searches
 * the same table for the character, so the two directions cannot disagree. The tables are
 * constant, so calls share no mutable state.
 */
#include "platform/rtl/text/WinCodePages.h"

#include "platform/rtl/core/SysUtils.h"
#include "platform/rtl/text/CodePage.h"

namespace {

using UpperHalf = char16_t[128];

// Unicode of the bytes 0x80..0xFF; U+FFFD marks an unassigned byte.
constexpr UpperHalf k1250 = {
    u'\u20AC', u'\uFFFD', u'\u201A', u'\uFFFD', u'\u201E', u'\u2026', u'\u2020', u'\u2021',  // 0x80
    u'\uFFFD', u'\u2030', u'\u0160', u'\u2039', u'\u015A', u'\u0164', u'\u017D', u'\u0179',  // 0x88
    u'\uFFFD', u'\u2018', u'\u2019', u'\u201C', u'\u201D', u'\u2022', u'\u2013', u'\u2014',  // 0x90
    u'\uFFFD', u'\u2122', u'\u0161', u'\u203A', u'\u015B', u'\u0165', u'\u017E', u'\u017A',  // 0x98
    u'\u00A0', u'\u02C7', u'\u02D8', u'\u0141', u'\u00A4', u'\u0104', u'\u00A6', u'\u00A7',  // 0xA0
    u'\u00A8', u'\u00A9', u'\u015E', u'\u00AB', u'\u00AC', u'\u00AD', u'\u00AE', u'\u017B',  // 0xA8
    u'\u00B0', u'\u00B1', u'\u02DB', u'\u0142', u'\u00B4', u'\u00B5', u'\u00B6', u'\u00B7',  // 0xB0
    u'\u00B8', u'\u0105', u'\u015F', u'\u00BB', u'\u013D', u'\u02DD', u'\u013E', u'\u017C',  // 0xB8
    u'\u0154', u'\u00C1', u'\u00C2', u'\u0102', u'\u00C4', u'\u0139', u'\u0106', u'\u00C7',  // 0xC0
    u'\u010C', u'\u00C9', u'\u0118', u'\u00CB', u'\u011A', u'\u00CD', u'\u00CE', u'\u010E',  // 0xC8
    u'\u0110', u'\u0143', u'\u0147', u'\u00D3', u'\u00D4', u'\u0150', u'\u00D6', u'\u00D7',  // 0xD0
    u'\u0158', u'\u016E', u'\u00DA', u'\u0170', u'\u00DC', u'\u00DD', u'\u0162', u'\u00DF',  // 0xD8
    u'\u0155', u'\u00E1', u'\u00E2', u'\u0103', u'\u00E4', u'\u013A', u'\u0107', u'\u00E7',  // 0xE0
    u'\u010D', u'\u00E9', u'\u0119', u'\u00EB', u'\u011B', u'\u00ED', u'\u00EE', u'\u010F',  // 0xE8
    u'\u0111', u'\u0144', u'\u0148', u'\u00F3', u'\u00F4', u'\u0151', u'\u00F6', u'\u00F7',  // 0xF0
    u'\u0159', u'\u016F', u'\u00FA', u'\u0171', u'\u00FC', u'\u00FD', u'\u0163', u'\u02D9',  // 0xF8
};

// From 0xA0 on, each entry equals its own byte value, as in Latin-1. Only 0x80..0x9F differ, with
// five unassigned bytes among them.
constexpr UpperHalf k1252 = {
    u'\u20AC', u'\uFFFD', u'\u201A', u'\u0192', u'\u201E', u'\u2026', u'\u2020', u'\u2021',  // 0x80
    u'\u02C6', u'\u2030', u'\u0160', u'\u2039', u'\u0152', u'\uFFFD', u'\u017D', u'\uFFFD',  // 0x88
    u'\uFFFD', u'\u2018', u'\u2019', u'\u201C', u'\u201D', u'\u2022', u'\u2013', u'\u2014',  // 0x90
    u'\u02DC', u'\u2122', u'\u0161', u'\u203A', u'\u0153', u'\uFFFD', u'\u017E', u'\u0178',  // 0x98
    u'\u00A0', u'\u00A1', u'\u00A2', u'\u00A3', u'\u00A4', u'\u00A5', u'\u00A6', u'\u00A7',  // 0xA0
    u'\u00A8', u'\u00A9', u'\u00AA', u'\u00AB', u'\u00AC', u'\u00AD', u'\u00AE', u'\u00AF',  // 0xA8
    u'\u00B0', u'\u00B1', u'\u00B2', u'\u00B3', u'\u00B4', u'\u00B5', u'\u00B6', u'\u00B7',  // 0xB0
    u'\u00B8', u'\u00B9', u'\u00BA', u'\u00BB', u'\u00BC', u'\u00BD', u'\u00BE', u'\u00BF',  // 0xB8
    u'\u00C0', u'\u00C1', u'\u00C2', u'\u00C3', u'\u00C4', u'\u00C5', u'\u00C6', u'\u00C7',  // 0xC0
    u'\u00C8', u'\u00C9', u'\u00CA', u'\u00CB', u'\u00CC', u'\u00CD', u'\u00CE', u'\u00CF',  // 0xC8
    u'\u00D0', u'\u00D1', u'\u00D2', u'\u00D3', u'\u00D4', u'\u00D5', u'\u00D6', u'\u00D7',  // 0xD0
    u'\u00D8', u'\u00D9', u'\u00DA', u'\u00DB', u'\u00DC', u'\u00DD', u'\u00DE', u'\u00DF',  // 0xD8
    u'\u00E0', u'\u00E1', u'\u00E2', u'\u00E3', u'\u00E4', u'\u00E5', u'\u00E6', u'\u00E7',  // 0xE0
    u'\u00E8', u'\u00E9', u'\u00EA', u'\u00EB', u'\u00EC', u'\u00ED', u'\u00EE', u'\u00EF',  // 0xE8
    u'\u00F0', u'\u00F1', u'\u00F2', u'\u00F3', u'\u00F4', u'\u00F5', u'\u00F6', u'\u00F7',  // 0xF0
    u'\u00F8', u'\u00F9', u'\u00FA', u'\u00FB', u'\u00FC', u'\u00FD', u'\u00FE', u'\u00FF',  // 0xF8
};

// Most Greek letters lie at byte + 0x2D0, for example 0xE1 at U+03B1, but signs such as 0xBB and
// gaps such as 0xD2 break the run, so a full table is used rather than a formula.
constexpr UpperHalf k1253 = {
    u'\u20AC', u'\uFFFD', u'\u201A', u'\u0192', u'\u201E', u'\u2026', u'\u2020', u'\u2021',  // 0x80
    u'\uFFFD', u'\u2030', u'\uFFFD', u'\u2039', u'\uFFFD', u'\uFFFD', u'\uFFFD', u'\uFFFD',  // 0x88
    u'\uFFFD', u'\u2018', u'\u2019', u'\u201C', u'\u201D', u'\u2022', u'\u2013', u'\u2014',  // 0x90
    u'\uFFFD', u'\u2122', u'\uFFFD', u'\u203A', u'\uFFFD', u'\uFFFD', u'\uFFFD', u'\uFFFD',  // 0x98
    u'\u00A0', u'\u0385', u'\u0386', u'\u00A3', u'\u00A4', u'\u00A5', u'\u00A6', u'\u00A7',  // 0xA0
    u'\u00A8', u'\u00A9', u'\uFFFD', u'\u00AB', u'\u00AC', u'\u00AD', u'\u00AE', u'\u2015',  // 0xA8
    u'\u00B0', u'\u00B1', u'\u00B2', u'\u00B3', u'\u0384', u'\u00B5', u'\u00B6', u'\u00B7',  // 0xB0
    u'\u0388', u'\u0389', u'\u038A', u'\u00BB', u'\u038C', u'\u00BD', u'\u038E', u'\u038F',  // 0xB8
    u'\u0390', u'\u0391', u'\u0392', u'\u0393', u'\u0394', u'\u0395', u'\u0396', u'\u0397',  // 0xC0
    u'\u0398', u'\u0399', u'\u039A', u'\u039B', u'\u039C', u'\u039D', u'\u039E', u'\u039F',  // 0xC8
    u'\u03A0', u'\u03A1', u'\uFFFD', u'\u03A3', u'\u03A4', u'\u03A5', u'\u03A6', u'\u03A7',  // 0xD0
    u'\u03A8', u'\u03A9', u'\u03AA', u'\u03AB', u'\u03AC', u'\u03AD', u'\u03AE', u'\u03AF',  // 0xD8
    u'\u03B0', u'\u03B1', u'\u03B2', u'\u03B3', u'\u03B4', u'\u03B5', u'\u03B6', u'\u03B7',  // 0xE0
    u'\u03B8', u'\u03B9', u'\u03BA', u'\u03BB', u'\u03BC', u'\u03BD', u'\u03BE', u'\u03BF',  // 0xE8
    u'\u03C0', u'\u03C1', u'\u03C2', u'\u03C3', u'\u03C4', u'\u03C5', u'\u03C6', u'\u03C7',  // 0xF0
    u'\u03C8', u'\u03C9', u'\u03CA', u'\u03CB', u'\u03CC', u'\u03CD', u'\u03CE', u'\uFFFD',  // 0xF8
};

// Picks the table for a page and returns a reference to static data, so nothing is copied and the
// reference stays valid. CP_CYRILLIC has no table here and would raise like an unknown page; both
// callers must branch it off first.
const UpperHalf& UpperHalfOf(int codePage) {
  switch (codePage) {
    case CP_CENTRAL_EUROPEAN:
      return k1250;
    case CP_WESTERN:
      return k1252;
    case CP_GREEK:
      return k1253;
    default:
      throw Exception("Code page " + std::to_string(codePage) + " is not supported");
  }
}

// Encodes one UTF-16 unit by linear search of the table. For U+03B1 in k1253 the match is at index
// 97, giving 0x80 + 97 = 0xE1. The position in the table is the byte, so entries must never be
// reordered or left out.
char ByteOf(const UpperHalf& upper, char16_t u) {
  if (u < 0x80) return static_cast<char>(u);
  // U+FFFD fills the unassigned slots, so without this test the search would match the first gap
  // and turn a replacement character into an unassigned byte, 0x81 in all three tables.
  if (u == 0xFFFD) return '?';
  for (int i = 0; i < 128; ++i) {
    if (upper[i] == u) return static_cast<char>(0x80 + i);
  }
  return '?';
}

}  // namespace

// Each byte yields exactly one UTF-16 unit, so the result has the length of the input and
// positions in the two texts correspond.
std::u16string CodePageToUtf16(int codePage, std::string_view bytes) {
  if (codePage == CP_CYRILLIC) return AnsiToUtf16(bytes);
  // Chosen before the loop, so an unsupported page raises even for an empty text.
  const UpperHalf& upper = UpperHalfOf(codePage);
  std::u16string out;
  out.reserve(bytes.size());
  for (char c : bytes) {
    // char may be signed; without the cast, bytes from 0x80 up could be negative, pass the ASCII
    // test below and come out as wrong characters.
    const auto b = static_cast<unsigned char>(c);
    out += b < 0x80 ? static_cast<char16_t>(b) : upper[b - 0x80];
  }
  return out;
}

// The result is never longer than the input: a unit gives one byte, and a surrogate pair gives one
// byte for two units. Encoding loses information, since a '?' in the result may stand for a real
// question mark or for a character the page lacks.
std::string Utf16ToCodePage(int codePage, std::u16string_view text) {
  if (codePage == CP_CYRILLIC) return Utf16ToAnsi(text);
  const UpperHalf& upper = UpperHalfOf(codePage);
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A pair is one character beyond the code page: one '?', as for Windows-1251.
    if (codepage_detail::IsSurrogatePairAt(text, i)) ++i;
    // After a pair, i points at its low surrogate. No table holds surrogates, so the search fails
    // and gives the single '?'; a lone surrogate ends the same way.
    out += ByteOf(upper, text[i]);
  }
  return out;
}
