/*
 * Checks conversion between UTF-16 and the single-byte Windows code pages, in both directions, and
 * the mapping from locale names to primary languages. Characters or bytes without a counterpart
 * are replaced, whereas a code page the converter does not support raises.
 */
#include "platform/rtl/text/WinCodePages.h"

#include <gtest/gtest.h>

#include "platform/rtl/core/SysUtils.h"
#include "platform/rtl/text/SysLocale.h"

namespace {

// Bytes as `iconv -f UTF-8 -t CP125x` gives them.
TEST(WinCodePagesTest, EncodesAndDecodesEachCodePage) {
  // Literals are split where a hex digit follows an escape, as in "\xDF" "e", since the escape
  // would otherwise swallow the letter.
  const struct {
    int codePage;
    std::u16string text;
    std::string bytes;
  } cases[] = {
      {1250, u"Zażółć gęślą jaźń", "Za\xBF\xF3\xB3\xE6 g\xEA\x9C\x6C\xB9 ja\x9F\xF1"},
      {1250, u"Świat Łódź", "\x8C" "wiat \xA3\xF3" "d\x9F"},
      {1251, u"Отмена", "\xCE\xF2\xEC\xE5\xED\xE0"},
      {1252, u"Größe, Prévisualisation, €", "Gr\xF6\xDF" "e, Pr\xE9visualisation, \x80"},
      {1253, u"Άκυρο Ίντσες", "\xA2\xEA\xF5\xF1\xEF \xBA\xED\xF4\xF3\xE5\xF2"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Utf16ToCodePage(c.codePage, c.text), c.bytes) << c.codePage;
    EXPECT_EQ(CodePageToUtf16(c.codePage, c.bytes), c.text) << c.codePage;
  }
}

TEST(WinCodePagesTest, MissingCharactersAndUnassignedBytes) {
  EXPECT_EQ(Utf16ToCodePage(1252, u"Ω"), "?");
  EXPECT_EQ(Utf16ToCodePage(1253, u"é"), "?");
  EXPECT_EQ(Utf16ToCodePage(1253, u"\uFFFD"), "?");
  // A byte the page leaves unassigned decodes to U+FFFD, which itself encodes to "?", so such
  // bytes do not survive a round trip.
  EXPECT_EQ(CodePageToUtf16(1253, "\xAA"), u"\uFFFD");
  EXPECT_EQ(CodePageToUtf16(1250, "\x81"), u"\uFFFD");
  EXPECT_THROW(CodePageToUtf16(437, "a"), Exception);
  EXPECT_THROW(Utf16ToCodePage(65001, u"a"), Exception);
}

// The part before the underscore decides; territory, encoding and modifier are ignored. "C",
// "POSIX" and an empty name carry no language and give neutral.
TEST(SysLocaleTest, PrimaryLanguageOfLocaleNames) {
  EXPECT_EQ(PrimaryLanguageOfLocale("de_DE.UTF-8"), LANG_GERMAN);
  EXPECT_EQ(PrimaryLanguageOfLocale("el_GR"), LANG_GREEK);
  EXPECT_EQ(PrimaryLanguageOfLocale("sv"), LANG_SWEDISH);
  EXPECT_EQ(PrimaryLanguageOfLocale("pt_BR.UTF-8@x"), LANG_PORTUGUESE);
  EXPECT_EQ(PrimaryLanguageOfLocale("C.UTF-8"), LANG_NEUTRAL);
  EXPECT_EQ(PrimaryLanguageOfLocale("POSIX"), LANG_NEUTRAL);
  EXPECT_EQ(PrimaryLanguageOfLocale(""), LANG_NEUTRAL);
}

}  // namespace
