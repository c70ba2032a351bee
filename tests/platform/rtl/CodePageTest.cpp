/*
 * Checks conversion between a single-byte Cyrillic code page and UTF-8 or UTF-16, once at compile
 * time and again at run time. The byte 0x98 is the one with no character. Each other byte must
 * come back unchanged from a round trip, and what cannot be converted becomes '?' going to bytes
 * or U+FFFD coming from them.
 */
#include "platform/rtl/text/CodePage.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

using namespace std::string_literals;
using namespace std::string_view_literals;

namespace {

// Returns false at the first byte that does not come back. The last line asks for -1, the answer
// for a character without a byte, since 0x98 decodes to the replacement character.
constexpr bool EveryAssignedByteRoundTripsAtCompileTime() {
  for (int b = 0; b < 256; ++b) {
    if (b == 0x98) continue;
    if (codepage_detail::AnsiByteOf(codepage_detail::UnicodeOfAnsiByte(static_cast<unsigned char>(b))) != b)
      return false;
  }
  return codepage_detail::AnsiByteOf(codepage_detail::UnicodeOfAnsiByte(0x98)) == -1;
}
// A wrong entry in the conversion tables stops the build here, before any test runs.
static_assert(EveryAssignedByteRoundTripsAtCompileTime());
static_assert("Старт"_ansi == "\xD1\xF2\xE0\xF0\xF2"sv);
static_assert("Ђ€№ЁёЎ«»–—"_ansi == "\x80\x88\xB9\xA8\xB8\xA1\xAB\xBB\x96\x97"sv);
static_assert("TX 48000"_ansi == "TX 48000"sv);

TEST(CodePage, EveryAssignedByteRoundTripsThroughUtf8AndUtf16) {
  // Round trips alone do not show how many characters are used, so they are counted: 256 bytes
  // less 0x98 leaves 255.
  std::set<char32_t> codePoints;
  for (int b = 0; b < 256; ++b) {
    if (b == 0x98) continue;
    const std::string byte(1, static_cast<char>(b));
    EXPECT_EQ(Utf8ToAnsi(AnsiToUtf8(byte)), byte) << "byte " << b;
    const std::u16string utf16 = AnsiToUtf16(byte);
    ASSERT_EQ(utf16.size(), 1u);
    EXPECT_NE(utf16[0], u'\uFFFD') << "byte " << b;
    EXPECT_EQ(Utf16ToAnsi(utf16), byte) << "byte " << b;
    codePoints.insert(utf16[0]);
  }
  EXPECT_EQ(codePoints.size(), 255u);  // no two bytes share a character
}

// Some of these only look Latin: 0xB2 and 0xBD are Cyrillic letters. The no-break space and soft
// hyphen are written as escapes because they can't be seen.
TEST(CodePage, KnownBytesDecodeToTheirCharacters) {
  const struct {
    unsigned char byte;
    const char* utf8;
  } rows[] = {
      {0x80, "Ђ"}, {0x82, "‚"}, {0x88, "€"}, {0x8F, "Џ"}, {0x99, "™"}, {0xA0, "\u00A0"}, {0xA5, "Ґ"},
      {0xAD, "\u00AD"}, {0xB2, "І"}, {0xB9, "№"}, {0xBD, "Ѕ"}, {0xBF, "ї"}, {0xC0, "А"}, {0xFF, "я"},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(AnsiToUtf8(std::string(1, static_cast<char>(row.byte))), row.utf8) << int(row.byte);
  }
}

TEST(CodePage, ConvertsCyrillicWords) {
  EXPECT_EQ(Utf8ToAnsi("Старт"), "\xD1\xF2\xE0\xF0\xF2");
  EXPECT_EQ(AnsiToUtf8("\xD1\xF2\xE0\xF0\xF2"), "Старт");
  EXPECT_EQ(AnsiToUtf16("\xD1\xF2\xE0\xF0\xF2"), u"Старт");
  EXPECT_EQ(Utf16ToAnsi(u"Старт"), "\xD1\xF2\xE0\xF0\xF2");
}

TEST(CodePage, UnassignedByteDecodesToReplacementCharacter) {
  EXPECT_EQ(AnsiToUtf8("a\x98z"), "a\uFFFDz");
  EXPECT_EQ(AnsiToUtf16("a\x98z"), u"a\uFFFDz");
  EXPECT_EQ(Utf8ToAnsi("\uFFFD"), "?");
}

TEST(CodePage, CharactersOutsideTheCodePageBecomeQuestionMarks) {
  EXPECT_EQ(Utf8ToAnsi("日本 €"), "?? \x88");
  EXPECT_EQ(Utf8ToAnsi("x\U0001F600y"), "x?y");
  // The character takes two UTF-16 units but gives one '?', whereas half a pair, as in the next
  // two checks, gives one of its own.
  EXPECT_EQ(Utf16ToAnsi(u"x\U0001F600y"), "x?y");
  EXPECT_EQ(Utf16ToAnsi(u"a"s + char16_t(0xD800) + u"b"), "a?b");
  EXPECT_EQ(Utf16ToAnsi(u"a"s + char16_t(0xDC00)), "a?");
}

// A sequence cut short costs one '?', and the byte that broke it is read afresh, so 'A' survives.
// Bytes that can't begin or continue a valid sequence cost one each, hence three for the encoded
// surrogate. The last row shows decoding resumes after a bad byte.
TEST(CodePage, InvalidUtf8BecomesQuestionMarks) {
  const struct {
    std::string utf8;
    std::string ansi;
  } rows[] = {
      {"\xFF", "?"},
      {"a\xD0", "a?"},              // truncated at the end
      {"\xE2\x82" "A", "?A"},       // truncated before an ASCII byte
      {"\x80" "b", "?b"},           // stray continuation byte
      {"\xC0\xAF", "??"},           // overlong form of '/'
      {"\xED\xA0\x80", "???"},      // encoded surrogate
      {"\xF4\x90\x80\x80", "????"}, // beyond U+10FFFF
      {"\xD0\xA1\xFE\xD1\x82", "\xD1?\xF2"},
  };
  for (const auto& row : rows) EXPECT_EQ(Utf8ToAnsi(row.utf8), row.ansi) << row.utf8;
}

}  // namespace
