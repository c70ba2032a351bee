#pragma once
// Finding a text forwards or backwards in the paragraphs and selecting it. An occurrence
// never spans a paragraph break.

#include <cstdint>
#include <string>

#include "editor/document/Navigator.h"
#include "editor/document/ParagraphsList.h"
#include "editor/keywords/CaseFolding.h"

// The control's selection: a negative length puts the caret at the selection's start
// position and the anchor before it.
struct TLexmSelection {
  std::int32_t start = 0;
  std::int32_t length = 0;
};

struct TLexmSearchSetup {
  TlxUpperCase upperCaseType = lxuAscii;
  TLexmCharSet separators;
};

// How many candidate starts the first window of a paragraph folded for a search holds; the
// windows after it double.
constexpr std::int32_t kFirstSearchWindow = 4096;

// Searches from the selection start (or, fromEdge, from the text's start going forward or
// its end going backward). On success selects the occurrence with the caret after it
// (forward) or before it (backward) and returns true; otherwise leaves the selection.
bool FindTextP(TParagraphsList& store, const TLexmSearchSetup& setup, TLexmSelection& selection,
               const std::string& text, bool forward, bool matchCase, bool wholeWords, bool fromEdge);
