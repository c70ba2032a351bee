#pragma once
// What the highlighting needs of the control: its document and navigators, its key lists,
// its optional highlighter, and the settings that decide what counts as a word.

#include "editor/document/Navigator.h"
#include "editor/document/ParagraphsList.h"
#include "editor/keywords/CaseFolding.h"
#include "editor/keywords/Highlighter.h"
#include "editor/keywords/KeywordList.h"
#include "editor/keywords/StartStopKeyList.h"

struct TLexmHighlightContext {
  TParagraphsList& store;
  TKeywordList& keywords;
  TStartStopKeyList& pairs;
  TLexmNavigatorList* navigators = nullptr;  // the control's, whose cached indexes edits drop
  TLexmHighlighter* highlighter = nullptr;
  TLexmCharSet separators;
  TlxUpperCase upperCaseType = lxuAscii;
  bool applyStartStopKeys = true;
  bool applyKeyWords = true;
};
