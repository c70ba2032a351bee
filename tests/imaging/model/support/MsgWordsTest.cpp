#include "imaging/model/support/MsgWords.h"

#include <gtest/gtest.h>

#include "imaging/model/support/MsgWordsBuiltIn.h"
#include "platform/rtl/text/SysLocale.h"
#include "platform/rtl/text/WinCodePages.h"

namespace {

// Restores the built-in table, an empty user row and the system locale.
class MsgWordsTest : public ::testing::Test {
 protected:
  void TearDown() override {
    RKSetDefaultTranslationWords();
    for (int w = 0; w < kRKMsgWordCount; ++w) RKSetTranslationWord(msUser, static_cast<TMsgLanguageWords>(w), "");
    SysLocale = savedLocale_;
  }
  void SetSystemLanguage(int id) { SysLocale.PriLangID = id; }

 private:
  TSysLocale savedLocale_ = SysLocale;
};

struct WordCase {
  const char* name;
  TMsgLanguage language;
  TMsgLanguageWords word;
  std::string bytes;  // in the language's code page
};

class MsgWordsByLanguageTest : public MsgWordsTest, public ::testing::WithParamInterface<WordCase> {};

TEST_P(MsgWordsByLanguageTest, GivesTheWordInItsCodePage) {
  EXPECT_EQ(rkmsg(GetParam().word, GetParam().language), GetParam().bytes);
}

// Bytes of the non-ASCII rows as `iconv -t CP125x` gives them.
INSTANTIATE_TEST_SUITE_P(
    Rows, MsgWordsByLanguageTest,
    ::testing::Values(
        WordCase{"English", msEnglish, RKMSG_COPYRESULTTOSOURCE, "Copy Result to Original"},
        WordCase{"Italian", msItalian, RKMSG_RATE, "Qualit\xE0"},
        WordCase{"ItalianCancel", msItalian, RKMSG_CANCEL, "Annulla"},
        WordCase{"German", msGerman, RKMSG_INCHES, "Inches"},
        WordCase{"Spanish", msSpanish, RKMSG_PREVIEW, "Vista Previa"},
        WordCase{"French", msFrench, RKMSG_PREVIEW, "Pr\xE9visualisation"},
        WordCase{"Portuguese", msPortuguese, RKMSG_COPYRESULTTOSOURCE, "Copiar Resultado p/Original"},
        WordCase{"Greek", msGreek, RKMSG_CANCEL, "\xA2\xEA\xF5\xF1\xEF"},
        WordCase{"GreekPreview", msGreek, RKMSG_PREVIEW, "\xD0\xF1\xEF\xE5\xF0\xE9\xF3\xEA\xFC\xF0\xE7\xF3\xE7"},
        WordCase{"GreekInches", msGreek, RKMSG_INCHES, "\xBA\xED\xF4\xF3\xE5\xF2"},
        WordCase{"GreekApply", msGreek, RKMSG_APPLY, "Apply"},
        WordCase{"Russian", msRussian, RKMSG_CANCEL, "\xCE\xF2\xEC\xE5\xED\xE0"},
        WordCase{"RussianPrintWordsStayEnglish", msRussian, RKMSG_PRINTSETUP, "Print Setup"},
        WordCase{"Dutch", msDutch, RKMSG_INCHES, "inch"},
        WordCase{"Swedish", msSwedish, RKMSG_APPLY, "Applicera"},
        WordCase{"Polish", msPolish, RKMSG_PREVIEW, "Podgl\xB9" "d"},
        WordCase{"PolishCopy", msPolish, RKMSG_COPYRESULTTOSOURCE, "skopiuj efekty do \x9Fr\xF3" "d\xB3" "a"},
        WordCase{"PolishRateFallsBackToEnglish", msPolish, RKMSG_RATE, "Rate"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MsgWordsTest, SystemLanguageChoosesRowByLocale) {
  const struct {
    int id;
    std::string ok;
    std::string cancel;
  } cases[] = {
      {LANG_GERMAN, "OK", "Abbrechen"},     {LANG_SPANISH, "Aceptar", "Cancelar"},
      {LANG_RUSSIAN, "OK", "\xCE\xF2\xEC\xE5\xED\xE0"}, {LANG_ITALIAN, "OK", "Annulla"},
      {LANG_SWEDISH, "OK", "Cancel"},       {LANG_POLISH, "OK", "Cancel"},  // no row of their own
      {LANG_NEUTRAL, "OK", "Cancel"},
  };
  for (const auto& c : cases) {
    SetSystemLanguage(c.id);
    EXPECT_EQ(rkmsg(RKMSG_OK, msSystem), c.ok) << c.id;
    EXPECT_EQ(rkmsg(RKMSG_CANCEL, msSystem), c.cancel) << c.id;
  }
}

TEST_F(MsgWordsTest, UserRowFallsBackToEnglish) {
  RKSetTranslationWord(msUser, RKMSG_CANCEL, "Quit");
  EXPECT_EQ(rkmsg(RKMSG_CANCEL, msUser), "Quit");
  EXPECT_EQ(rkmsg(RKMSG_PREVIEW, msUser), "Preview");
}

TEST_F(MsgWordsTest, EmptyEntryFallsBackExceptForTheSystemLanguage) {
  RKSetTranslationWord(msGerman, RKMSG_OK, "");
  EXPECT_EQ(rkmsg(RKMSG_OK, msGerman), "OK");
  SetSystemLanguage(LANG_GERMAN);
  EXPECT_EQ(rkmsg(RKMSG_OK, msSystem), "");
}

TEST_F(MsgWordsTest, DefaultsRestoreBuiltInRowsButNotTheUserRow) {
  RKSetTranslationWord(msFrench, RKMSG_SAVE, "x");
  RKSetTranslationWord(msUser, RKMSG_SAVE, "y");
  RKSetDefaultTranslationWords();
  EXPECT_EQ(rkmsg(RKMSG_SAVE, msFrench), "Enregistrer");
  EXPECT_EQ(rkmsg(RKMSG_SAVE, msUser), "y");
}

TEST_F(MsgWordsTest, CodePagePerLanguage) {
  EXPECT_EQ(RKMsgCodePage(msGreek), 1253);
  EXPECT_EQ(RKMsgCodePage(msRussian), 1251);
  EXPECT_EQ(RKMsgCodePage(msPolish), 1250);
  EXPECT_EQ(RKMsgCodePage(msSwedish), 1252);
  EXPECT_EQ(RKMsgCodePage(msUser), 1251);
  SetSystemLanguage(LANG_GREEK);
  EXPECT_EQ(RKMsgCodePage(msSystem), 1253);
}

// Every language has all 124 words, each representable in its code page, with the
// documented exceptions.
TEST_F(MsgWordsTest, EveryLanguageColumnIsComplete) {
  for (int l = 0; l < kRKBuiltInLanguageCount; ++l) {
    const auto language = static_cast<TMsgLanguage>(msEnglish + l);
    for (int w = 0; w < kRKMsgWordCount; ++w) {
      const char16_t* text = kRKBuiltInWords[w][l];
      SCOPED_TRACE(::testing::Message() << "language " << int(language) << " word " << w);
      if (language == msPolish && w == RKMSG_RATE) {
        EXPECT_EQ(text, nullptr);
        continue;
      }
      ASSERT_NE(text, nullptr);
      const std::u16string unicode(text);
      EXPECT_FALSE(unicode.empty());
      const std::string bytes = rkmsg(static_cast<TMsgLanguageWords>(w), language);
      EXPECT_EQ(CodePageToUtf16(RKMsgCodePage(language), bytes), unicode);
      if (language == msRussian && w >= RKMSG_PRINT) {
        EXPECT_EQ(bytes, rkmsg(static_cast<TMsgLanguageWords>(w), msEnglish));
      }
      if (w == RKMSG_RATE && language != msItalian) {
        EXPECT_EQ(unicode, u"Rate");
      }
    }
  }
}

}  // namespace
