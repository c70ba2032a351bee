#pragma once
// Re-parsing start/stop ranges after an edit: from the edit on, paragraph by paragraph, until
// the attribute reached at the end is the one that stood there before the edit.

#include "editor/highlight/HighlightContext.h"

// endAttr is the attribute that stood at the end of the changed text before the change; the
// parse keeps it up to date as its end moves. Afterwards stopNav stands where parsing ended.
// When the state at the end of a paragraph changed, the next paragraph is left unparsed
// (without its parse and format flags) for the control's parsing step.
void ApplyStartStopKeyListP(TLexmHighlightContext& ctx, TLexmNavigator& startNav, TLexmNavigator& stopNav,
                            DynInfoRec& endAttr);

// The control's parsing step: parses every paragraph after ParsedUpTo through last that is
// not parsed yet, whole; nothing while there is nothing to parse with.
void ParseStartStopNow(TLexmHighlightContext& ctx, std::int32_t last, DynInfoRec& endAttr);
