/*
 * Keeps one table of message texts per language and word, filled from the built-in words on first
 * use and changeable at run time. rkmsg reads it and RKSetTranslationWord writes it, both through
 * WordEntry. Texts are stored as bytes in the code page that RKMsgCodePage names for their
 * language.
 */
#include "imaging/model/support/MsgWords.h"

#include <array>

#include "imaging/model/support/MsgWordsBuiltIn.h"
#include "platform/rtl/text/SysLocale.h"
#include "platform/rtl/text/WinCodePages.h"

namespace {

constexpr int kRowCount = msUser - msEnglish + 1;
using TRKMessages = std::array<std::array<AnsiString, kRKMsgWordCount>, kRowCount>;

void FillBuiltIn(TRKMessages& table) {
  // Rows past the built-in languages keep what they hold.
  for (int l = 0; l < kRKBuiltInLanguageCount; ++l) {
    const int codePage = RKMsgCodePage(static_cast<TMsgLanguage>(msEnglish + l));
    for (int w = 0; w < kRKMsgWordCount; ++w) {
      const char16_t* text = kRKBuiltInWords[w][l];
      table[static_cast<std::size_t>(l)][static_cast<std::size_t>(w)] =
          text ? Utf16ToCodePage(codePage, text) : AnsiString();
    }
  }
}

// Filled with the built-in texts before first use.
TRKMessages& rkMessages() {
  // The initialiser runs once, and returning a reference lets later changes stay in the table.
  static TRKMessages table = [] {
    TRKMessages filled;
    FillBuiltIn(filled);
    return filled;
  }();
  return table;
}

AnsiString& WordEntry(TMsgLanguage language, TMsgLanguageWords word) {
  // There is no range check: msSystem must be resolved or turned away before this call.
  return rkMessages()[static_cast<std::size_t>(language - msEnglish)][word];
}

TMsgLanguage SystemLanguage() {
  switch (SysLocale.PriLangID) {
    case LANG_GERMAN:
      return msGerman;
    case LANG_GREEK:
      return msGreek;
    case LANG_SPANISH:
      return msSpanish;
    case LANG_FRENCH:
      return msFrench;
    case LANG_ITALIAN:
      return msItalian;
    case LANG_DUTCH:
      return msDutch;
    case LANG_PORTUGUESE:
      return msPortuguese;
    case LANG_RUSSIAN:
      return msRussian;
    default:
      return msEnglish;
  }
}

}  // namespace

AnsiString rkmsg(TMsgLanguageWords Word, TMsgLanguage Language) {
  if (Language == msSystem) return WordEntry(SystemLanguage(), Word);
  const AnsiString& own = WordEntry(Language, Word);
  // An empty entry falls back to English, so storing an empty text with RKSetTranslationWord
  // brings the English one back.
  return own.empty() ? WordEntry(msEnglish, Word) : own;
}

void RKSetTranslationWord(TMsgLanguage Language, TMsgLanguageWords Word, const AnsiString& Text) {
  if (Language == msSystem) return;
  WordEntry(Language, Word) = Text;
}

// Overwrites changed words in the built-in rows.
void RKSetDefaultTranslationWords() { FillBuiltIn(rkMessages()); }

int RKMsgCodePage(TMsgLanguage Language) {
  // msSystem is resolved as in rkmsg, so the code page belongs to the language whose row is read.
  switch (Language == msSystem ? SystemLanguage() : Language) {
    case msGreek:
      return CP_GREEK;
    case msRussian:
    case msUser:
      return CP_CYRILLIC;
    case msPolish:
      return CP_CENTRAL_EUROPEAN;
    default:
      return CP_WESTERN;
  }
}
