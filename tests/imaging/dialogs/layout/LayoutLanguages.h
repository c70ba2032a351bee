#pragma once
// How the layout tests name the language a dialog speaks: in test names, in the names of the
// pictures they save and wherever the test framework prints a test's parameter.

#include <ostream>
#include <string>

#include "imaging/model/support/MsgWords.h"

inline std::string LanguageName(TMsgLanguage Language) { return Language == msGerman ? "German" : "English"; }

// Found by the framework through the language's own namespace.
inline void PrintTo(TMsgLanguage Language, std::ostream* Out) { *Out << LanguageName(Language); }
