#pragma once
// Long lines formatted unbroken (no wrap) keep marks of where formatting stood every few
// thousand characters, so that an edit re-measures from the mark before it only until the
// widths behind it agree with the old ones again (shifted by what the edit added, until a
// tab absorbs the shift), instead of measuring the whole line again.

#include <optional>

#include "editor/format/FormatSetup.h"
#include "editor/format/LineBreaker.h"

// A fresh format marks the first gap a stride or more past the mark before it (or the line's
// start); the marks an edit leaves keep at least that distance too.
constexpr std::int32_t kFormatMarkStride = 4096;

// Whether the paragraph's lines are formatted with marks: long, unbroken, without attribute
// records (records may change anywhere along the line without an edit there).
bool KeepsFormatMarks(const LineBreaker& breaker, ParInfo* par);

// Formats the whole paragraph from its start, recording its marks; the breaker holds the lines.
void FormatMarked(LineBreaker& breaker, ParInfo* par, bool setUpFont, FormatMarks& marks);

// The paragraph's line after the edit the reformat request describes, re-measured from the old
// marks (which it brings up to date); none when the old marks cannot tell.
std::optional<LineInfo> RemeasureUnbroken(LineBreaker& breaker, ParInfo* par, const TLexmReformat& edit);
