#pragma once
// The built-in dialog words, one column per language from msEnglish to msPolish; nullptr
// where a language has no text of its own.

#include "imaging/model/support/MsgWords.h"

constexpr int kRKBuiltInLanguageCount = msPolish - msEnglish + 1;

extern const char16_t* const kRKBuiltInWords[kRKMsgWordCount][kRKBuiltInLanguageCount];
