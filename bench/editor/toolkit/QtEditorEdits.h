#pragma once
// QScintilla making the edit benchmark's edits.

#include "bench/editor/EditScript.h"

EditTimes ScintillaEdits(const EditScript& script);
