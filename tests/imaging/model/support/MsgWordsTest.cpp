/*
 * Exercises the lookup of interface words by language: the built-in rows, changes to them, the
 * fallback to English and the choice of a row from the system locale. A word comes back from rkmsg
 * as bytes in its language's code page, and RKMsgCodePage names that page, so the bytes can be
 * turned back and compared with the UTF-16 table. The words and SysLocale are shared by the whole
 * process, so the tests rely on the fixture to restore both.
 */
#include "imaging/model/support/MsgWords.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "imaging/model/support/MsgWordsBuiltIn.h"
#include "platform/rtl/text/SysLocale.h"
#include "platform/rtl/text/WinCodePages.h"

namespace {

// Restores the built-in table, an empty user row and the system locale.
class MsgWordsTest : public ::testing::Test {
 protected:
  void TearDown() override {
    RKSetDefaultTranslationWords();
    // Resetting the defaults does not touch the user row, so it is emptied word by word. A word
    // left in it would show up in later tests that expect the English fallback.
    for (int w = 0; w < kRKMsgWordCount; ++w) RKSetTranslationWord(msUser, static_cast<TMsgLanguageWords>(w), "");
    SysLocale = savedLocale_;
  }
  // Stands in for running on a system in another language. It affects lookups made with msSystem.
  void SetSystemLanguage(int id) { SysLocale.PriLangID = id; }

 private:
  // Copied when the fixture object is built, before the test body can change the locale. A new
  // object is built for each test.
  TSysLocale savedLocale_ = SysLocale;
};

struct WordCase {
  // Becomes part of the test's name, so it must be unique in the list and hold only letters,
  // digits or underscores.
  const char* name;
  TMsgLanguage language;
  TMsgLanguageWords word;
  // A literal is split after an escape when the next letter is a hex digit, as in "Podgl\xB9" "d";
  // joined, the d would be read as part of the escape.
  std::string bytes;  // in the language's code page
};

// Deriving from MsgWordsTest gives each case the same clean-up as the other tests.
class MsgWordsByLanguageTest : public MsgWordsTest, public ::testing::WithParamInterface<WordCase> {};

// Compares raw bytes, so a word returned as UTF-8 would fail: the last letter of the Italian
// RKMSG_RATE must be the single byte E0.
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
        WordCase{"German", msGerman, RKMSG_INCHES, "Zoll"},
        WordCase{"Spanish", msSpanish, RKMSG_PREVIEW, "Vista Previa"},
        WordCase{"French", msFrench, RKMSG_PREVIEW, "Pr\xE9visualisation"},
        WordCase{"Portuguese", msPortuguese, RKMSG_COPYRESULTTOSOURCE, "Copiar Resultado p/Original"},
        WordCase{"Greek", msGreek, RKMSG_CANCEL, "\xA2\xEA\xF5\xF1\xEF"},
        WordCase{"GreekPreview", msGreek, RKMSG_PREVIEW, "\xD0\xF1\xEF\xE5\xF0\xE9\xF3\xEA\xFC\xF0\xE7\xF3\xE7"},
        WordCase{"GreekInches", msGreek, RKMSG_INCHES, "\xBA\xED\xF4\xF3\xE5\xF2"},
        WordCase{"GreekApply", msGreek, RKMSG_APPLY, "\xC5\xF6\xE1\xF1\xEC\xEF\xE3\xDE"},
        WordCase{"Russian", msRussian, RKMSG_CANCEL, "\xCE\xF2\xEC\xE5\xED\xE0"},
        WordCase{"RussianPrintSetup", msRussian, RKMSG_PRINTSETUP, "\xCD\xE0\xF1\xF2\xF0\xEE\xE9\xEA\xE0 \xEF\xE5\xF7\xE0\xF2\xE8"},
        WordCase{"RussianRate", msRussian, RKMSG_RATE, "\xD1\xF2\xE5\xEF\xE5\xED\xFC \xF1\xE6\xE0\xF2\xE8\xFF"},
        WordCase{"Dutch", msDutch, RKMSG_INCHES, "inch"},
        WordCase{"Swedish", msSwedish, RKMSG_APPLY, "Applicera"},
        WordCase{"Polish", msPolish, RKMSG_PREVIEW, "Podgl\xB9" "d"},
        WordCase{"PolishCopy", msPolish, RKMSG_COPYRESULTTOSOURCE, "skopiuj efekty do \x9Fr\xF3" "d\xB3" "a"},
        WordCase{"PolishRateFallsBackToEnglish", msPolish, RKMSG_RATE, "Rate"}),
    [](const auto& info) { return std::string(info.param.name); });

// Two words are checked because OK alone would not tell a German row from the English one. Swedish
// and Polish get English words here, although msSwedish and msPolish have rows of their own when
// asked for directly.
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
    // The locale changes between lookups within one test, so the row has to be chosen at each call
    // and not remembered from the first.
    SetSystemLanguage(c.id);
    EXPECT_EQ(rkmsg(RKMSG_OK, msSystem), c.ok) << c.id;
    EXPECT_EQ(rkmsg(RKMSG_CANCEL, msSystem), c.cancel) << c.id;
  }
}

// The fallback works word by word: setting one entry leaves the rest of the row empty, and those
// still give English.
TEST_F(MsgWordsTest, UserRowFallsBackToEnglish) {
  RKSetTranslationWord(msUser, RKMSG_CANCEL, "Quit");
  EXPECT_EQ(rkmsg(RKMSG_CANCEL, msUser), "Quit");
  EXPECT_EQ(rkmsg(RKMSG_PREVIEW, msUser), "Preview");
}

// Both lookups read the same emptied German entry. Asked for by language it falls back to English,
// but through msSystem the empty text is returned as it is.
TEST_F(MsgWordsTest, EmptyEntryFallsBackExceptForTheSystemLanguage) {
  RKSetTranslationWord(msGerman, RKMSG_OK, "");
  EXPECT_EQ(rkmsg(RKMSG_OK, msGerman), "OK");
  SetSystemLanguage(LANG_GERMAN);
  EXPECT_EQ(rkmsg(RKMSG_OK, msSystem), "");
}

// Both rows are changed before the reset, so the test shows that the French word is replaced while
// the user's survives.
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
  // msSystem takes the page of the language the locale selects, so the Greek locale gives the same
  // 1253 as msGreek.
  SetSystemLanguage(LANG_GREEK);
  EXPECT_EQ(RKMsgCodePage(msSystem), 1253);
}

// Every language has all 124 words, each representable in its code page, with the
// documented exceptions.
TEST_F(MsgWordsTest, EveryLanguageColumnIsComplete) {
  for (int l = 0; l < kRKBuiltInLanguageCount; ++l) {
    // Relies on the table's columns following the order of TMsgLanguage without gaps, starting at
    // msEnglish.
    const auto language = static_cast<TMsgLanguage>(msEnglish + l);
    for (int w = 0; w < kRKMsgWordCount; ++w) {
      const char16_t* text = kRKBuiltInWords[w][l];
      SCOPED_TRACE(::testing::Message() << "language " << int(language) << " word " << w);
      // This entry is null in the table, and a lookup gives the English word instead. It is
      // skipped because there is no text to compare.
      if (language == msPolish && w == RKMSG_RATE) {
        EXPECT_EQ(text, nullptr);
        continue;
      }
      // Has to stop the test on a null entry, since the next line builds a string from the
      // pointer.
      ASSERT_NE(text, nullptr);
      const std::u16string unicode(text);
      EXPECT_FALSE(unicode.empty());
      const std::string bytes = rkmsg(static_cast<TMsgLanguageWords>(w), language);
      // Converting back proves that the page can hold each character: one it lacks would be lost
      // or replaced on the way to bytes and would not return as the same text.
      EXPECT_EQ(CodePageToUtf16(RKMsgCodePage(language), bytes), unicode);
    }
  }
}

// The words a language writes as English does, by the languages that share them. Any other
// English text in a row is a translation left undone.
struct SharedWord {
  TMsgLanguageWords word;
  std::vector<TMsgLanguage> languages;
};

// Each word has one entry at most, because the search stops at the first match and would not see
// the languages of a second one. A new language for a listed word therefore belongs in the
// existing entry.
const SharedWord kSharedWords[] = {
    {RKMSG_SOURCE, {msSpanish, msPortuguese, msSwedish}},
    {RKMSG_OK, {msItalian, msGerman, msFrench, msPortuguese, msGreek, msRussian, msDutch, msSwedish, msPolish}},
    {RKMSG_CONTRAST, {msDutch}},
    {RKMSG_SATURATION, {msFrench}},
    {RKMSG_DIVISOR, {msGerman, msSpanish, msPortuguese, msSwedish}},
    {RKMSG_HISTOGRAM, {msDutch, msSwedish, msPolish}},
    {RKMSG_COLOR, {msSpanish}},
    {RKMSG_LENS, {msDutch}},
    {RKMSG_OPTIMALHUFFMAN, {msSwedish}},
    {RKMSG_COMPRESSION, {msFrench}},
    {RKMSG_NAME, {msGerman}},
    {RKMSG_DESCRIPTION, {msFrench}},
    {RKMSG_TRANSPARENT, {msGerman, msFrench, msSwedish}},
    {RKMSG_HORIZPOSITION, {msGerman}},
    {RKMSG_VERTPOSITION, {msGerman, msSwedish}},
    {RKMSG_FILTER, {msGerman, msDutch, msSwedish}},
    {RKMSG_AMPLITUDE, {msGerman, msFrench, msPortuguese, msDutch}},
    {RKMSG_PHASE, {msGerman, msFrench}},
    {RKMSG_MAXIMUM, {msGerman, msFrench, msDutch, msSwedish}},
    {RKMSG_MINIMUM, {msGerman, msFrench, msDutch, msSwedish, msPolish}},
    {RKMSG_OPEN, {msDutch}},
    {RKMSG_FLIPHOR, {msGerman, msSpanish, msFrench, msPortuguese}},
    {RKMSG_FLIPVER, {msSpanish, msFrench, msPortuguese}},
    {RKMSG_POSITION, {msGerman, msFrench, msSwedish}},
    {RKMSG_NORMAL, {msGerman, msSpanish, msFrench, msPortuguese, msSwedish}},
    // Polish has no word of its own and falls back to the English one.
    {RKMSG_RATE, {msGerman, msPolish}},
};

bool SharesEnglishWord(TMsgLanguage language, int word) {
  for (const SharedWord& shared : kSharedWords) {
    if (shared.word == word) return std::ranges::find(shared.languages, language) != shared.languages.end();
  }
  // A word without an entry is shared by no language, so each translation of it must differ from
  // the English.
  return false;
}

// Changes only A to Z and leaves other bytes alone. The texts are in several code pages, where a
// byte above 127 means different letters, and std::tolower is undefined for negative char values.
std::string AsciiLower(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

// Works in both directions: it fails for English text that is not listed as shared, and also for a
// listed word that has since been given a different translation, so kSharedWords must change along
// with the table.
TEST_F(MsgWordsTest, NoRowKeepsEnglishItDoesNotShare) {
  // Column 0 is English itself, which would match on each word.
  for (int l = 1; l < kRKBuiltInLanguageCount; ++l) {
    const auto language = static_cast<TMsgLanguage>(msEnglish + l);
    for (int w = 0; w < kRKMsgWordCount; ++w) {
      const auto word = static_cast<TMsgLanguageWords>(w);
      // Case is ignored, so a word that differs from the English only in its capitals still counts
      // as English.
      const bool english = AsciiLower(rkmsg(word, language)) == AsciiLower(rkmsg(word, msEnglish));
      EXPECT_EQ(english, SharesEnglishWord(language, w)) << "language " << int(language) << " word " << w << " \""
                                                         << rkmsg(word, language) << '"';
    }
  }
}

}  // namespace
