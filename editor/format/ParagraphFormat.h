#pragma once
// Breaking one paragraph into display lines for a width: runs measured in the fonts the style
// codes and attributes select, tabs expanded, blanks hanging at the end of the line they
// follow, lines broken before words that do not fit or after word-wrap characters, and
// over-long words cut. Without fullFormat the work stops as soon as the new breaks rejoin
// the old ones.

#include "editor/document/ParagraphsList.h"
#include "editor/format/FormatSetup.h"
#include "editor/format/TextMeasure.h"

// measure nil: the paragraph becomes one line. setUpFont false: the measure already holds the
// font of the starting style and metrics are current.
void ReformatParP(TLexmFormatSetup& setup, TParagraphsList& store, TLexmTextMeasure* measure, bool setUpFont,
                  std::int32_t width, std::int32_t parNb, TLexmReformat& lines, bool fullFormat,
                  TLexmSpaceMetrics& metrics);

// The display lines paragraph parNb makes at width, counted up to one past limit: whether a
// text fits in so many lines, asked without touching its lines or the setup.
std::int32_t CountLinesUpTo(const TLexmFormatSetup& setup, TParagraphsList& store, TLexmTextMeasure* measure,
                            std::int32_t width, std::int32_t parNb, std::int32_t limit);
