#pragma once
// The formatting marks of a long unbroken line (FormatMarks) outlive the edits of a batch: an
// edit of a paragraph whose marks describe its text vouches for them, and a paragraph that a
// split or a join makes takes the marks of the text it keeps from the old ones, so that
// formatting after the batch re-measures it only near the change.

#include <cstdint>

#include "editor/document/ParagraphsList.h"

// Notes, before the paragraph's text changes, that its marks describe the text when they do.
void VouchForMarks(const TParagraphsList& store, ParInfo* par);

// Whether the paragraph's marks described its text in the current batch of edits, so that the
// batch's changed range tells what they still hold.
bool MarksVouchedFor(const TParagraphsList& store, const ParInfo* par);

// Gives a new paragraph, made of first's text up to headEnd, then new text, then last's text
// from tailFrom on (standing at tailAt in the new one), the marks of both kept pieces that
// still tell; first or last nil: nothing kept of it. Called once the new paragraph has its
// text and its start styles.
void CarryMarks(const TParagraphsList& store, ParInfo* target, const ParInfo* first, std::int32_t headEnd,
                const ParInfo* last, std::int32_t tailFrom, std::int32_t tailAt);
