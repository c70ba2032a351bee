#pragma once
// Applying a dynamic attribute to a range of the text, so that whatever was in force before
// the range resumes after it.

#include "editor/document/Navigator.h"

// Applies rec (apply set) or plain text (apply clear) between the two navigators, in either
// order. Records inside the range go; the last attribute in force in it resumes at its end.
// With extendMods the range is added to the store's range to repaint.
void SetDynStyleP(TParagraphsList& store, TLexmNavigator& nav1, TLexmNavigator& nav2, const DynInfoRec& rec,
                  bool apply, bool extendMods);
