#pragma once
// The languages a dialog speaks, and how the layout tests name them: in test names, in the
// names of the pictures they save and wherever the test framework prints a test's parameter.

#include <array>
#include <ostream>
#include <string>

#include "imaging/model/support/MsgWords.h"

// Every language with words of its own, the user's row aside.
inline constexpr std::array<TMsgLanguage, 11> kLayoutLanguages = {
    msEnglish, msItalian, msGerman, msSpanish, msFrench, msPortuguese,
    msGreek,   msRussian, msDutch,  msSwedish, msPolish};

inline std::string LanguageName(TMsgLanguage Language) {
  switch (Language) {
    case msEnglish: return "English";
    case msItalian: return "Italian";
    case msGerman: return "German";
    case msSpanish: return "Spanish";
    case msFrench: return "French";
    case msPortuguese: return "Portuguese";
    case msGreek: return "Greek";
    case msRussian: return "Russian";
    case msDutch: return "Dutch";
    case msSwedish: return "Swedish";
    case msPolish: return "Polish";
    default: return "Other";
  }
}

// Found by the framework through the language's own namespace.
inline void PrintTo(TMsgLanguage Language, std::ostream* Out) { *Out << LanguageName(Language); }
