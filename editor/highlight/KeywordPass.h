#pragma once
// Marking keywords between two positions, paragraph by paragraph, outside ranges whose
// attribute forbids them (a context other than 0). An earlier keyword of the list wins over a
// later one on the same text.

#include "editor/highlight/HighlightContext.h"

// The navigators are pushed right when a keyword ends beyond them.
void ApplyKeywordsListP(TLexmHighlightContext& ctx, TLexmNavigator& startNav, TLexmNavigator& stopNav);
