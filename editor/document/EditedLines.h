#pragma once
// The display lines of a paragraph follow its text through a batch of edits: an edit in place
// moves them, a split or a join carries them into the new paragraphs, and formatting after the
// batch re-breaks only near the change and splices the new lines in, instead of breaking a long
// paragraph whole again.

#include <cstdint>
#include <span>

#include "editor/document/ParagraphsList.h"

// Whether the paragraph's lines were formatted for its text before the batch's edits began and
// moved with each of them since.
bool LinesFollowEdits(const TParagraphsList& store, const ParInfo* par);
// Notes whether the lines follow this batch's edits: they may when they described the text before
// the edit about to be made (formatted, or followed an earlier edit of the batch).
void NoteLinesFollowEdits(const TParagraphsList& store, ParInfo* par, bool follow);
// Whether the lines describe the text before an edit of the current batch.
bool LinesDescribeText(const TParagraphsList& store, const ParInfo* par);

// An edit moves the lines after it by what it added: lines from k (at least 1) on move by
// shift, each when it is next reached, so that the edits of a long paragraph with many lines
// do not each walk all the lines after them.
void ShiftLinesFrom(ParInfo* par, std::int32_t k, std::int32_t shift);
// Brings the lines through k up to date; every reader of a line reaches it through here.
void SettleLines(ParInfo* par, std::int32_t k);
void SettleAllLines(ParInfo* par);

// Line k of the paragraph (0 <= k < its line count), up to date.
LineInfo LineAt(ParInfo* par, std::int32_t k);
// The same, where it is kept, in a paragraph with extras: the lines through k are brought up to
// date first.
LineInfo& SettledLine(ParInfo* par, std::int32_t k);
// Where line k starts and stops, read without bringing the lines before it up to date, so that
// a search over the lines costs what it reads.
std::int32_t LineStartAt(const ParInfo* par, std::int32_t k);
std::int32_t LineStopAt(const ParInfo* par, std::int32_t k);
// Replaces lines from..through (within the count) by the fresh ones (at least one), moving only
// the lines after them, and those only when the count changes.
void SpliceLines(ParInfo* par, std::int32_t from, std::int32_t through, std::span<const LineInfo> fresh);

// Gives the new paragraphs of a split or a join (with their texts and start styles) the lines of
// the pieces they keep of the old ones: head takes first's lines up to headEnd, and tail takes
// last's lines from tailFrom, moved by shift, their attribute counts by dynShift; for a join
// head and tail are one paragraph, and the two lines at the seam one. Any of them nil: nothing
// kept there. The line holding a seam is for formatting to break again. The old paragraphs'
// lines are taken rather than copied where they can be: the old records are freed afterwards.
void CarryLines(ParInfo* head, ParInfo* first, std::int32_t headEnd, ParInfo* tail, ParInfo* last,
                std::int32_t tailFrom, std::int32_t shift, std::int32_t dynShift);
