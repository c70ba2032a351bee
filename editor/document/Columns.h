#pragma once
// Text columns of a paragraph: each character takes one column, a tab advances to the next
// multiple of the tab width, and with codesOff (the store's StaticFormat) the style codes
// take none. Meant for positive tab widths; a width below 1 counts as 1.

#include <cstdint>

#include "editor/document/ParInfo.h"

// The offset of the character at a column: a column inside a tab gives the tab's offset,
// a column beyond the end gives the length.
std::int32_t ColToOffset(const ParInfo* par, std::int32_t column, std::int32_t tabWidth, bool codesOff);
std::int32_t OffsetToCol(const ParInfo* par, std::int32_t offset, std::int32_t tabWidth, bool codesOff);
// The columns by which a column lies beyond the character ColToOffset gives (virtual space
// after the end of the text or inside a tab).
std::int32_t ColToExtra(const ParInfo* par, std::int32_t column, std::int32_t tabWidth, bool codesOff);

// The distance in pixels between two tab stops: tab stops > 0 count columns of the character
// width, < 0 pixels, and 0 one column, as in the column functions above. At least 1.
std::int32_t TabStepPixels(std::int32_t tabStops, std::int32_t avgCharWidth);
// The first tab stop right of x, both measured from the text's left edge.
std::int32_t NextTabStopPixels(std::int32_t x, std::int32_t tabStops, std::int32_t avgCharWidth);
