/*
 * Walks a paragraph's text from its start, adding up columns with ColumnAfter, to turn columns
 * into offsets and back; nothing is cached, so the cost grows with the distance walked. The pixel
 * functions do the same kind of tab arithmetic with a step from TabStepPixels.
 */
#include "editor/document/Columns.h"

#include <algorithm>

#include "editor/document/ParAccessors.h"

namespace {

std::int32_t ColumnAfter(std::int32_t column, unsigned char c, std::int32_t tabWidth, bool codesOff) {
  if (codesOff && IsStyleCode(c)) return column;
  if (c == '\t') {
    const std::int32_t width = std::max(tabWidth, 1);
    // With width 8, columns 0 to 7 go to 8 and column 8 goes to 16.
    return (column / width + 1) * width;
  }
  return column + 1;
}

struct ColumnWalk {
  std::int32_t offset = 0;
  std::int32_t column = 0;
};

ColumnWalk WalkToColumn(const ParInfo* par, std::int32_t wanted, std::int32_t tabWidth, bool codesOff) {
  const std::int32_t length = GetParLength(par);
  ColumnWalk at;
  while (at.offset < length && at.column < wanted) {
    const std::int32_t next =
        ColumnAfter(at.column, static_cast<unsigned char>(par->text[at.offset]), tabWidth, codesOff);
    // A tab reaching past the wanted column is not entered: for "a\tb", width 8 and column 5, the
    // walk stops at offset 1, column 1, and ColToExtra gives 4.
    if (next > wanted) break;
    at.column = next;
    ++at.offset;
  }
  return at;
}

}  // namespace

std::int32_t ColToOffset(const ParInfo* par, std::int32_t column, std::int32_t tabWidth, bool codesOff) {
  return WalkToColumn(par, column, tabWidth, codesOff).offset;
}

std::int32_t OffsetToCol(const ParInfo* par, std::int32_t offset, std::int32_t tabWidth, bool codesOff) {
  const std::int32_t end = std::clamp(offset, 0, GetParLength(par));
  std::int32_t column = 0;
  for (std::int32_t i = 0; i < end; ++i) {
    column = ColumnAfter(column, static_cast<unsigned char>(par->text[i]), tabWidth, codesOff);
  }
  return column;
}

std::int32_t ColToExtra(const ParInfo* par, std::int32_t column, std::int32_t tabWidth, bool codesOff) {
  return column - WalkToColumn(par, column, tabWidth, codesOff).column;
}

std::int32_t TabStepPixels(std::int32_t tabStops, std::int32_t avgCharWidth) {
  if (tabStops < 0) return -tabStops;
  return std::max(tabStops, 1) * std::max(avgCharWidth, 1);
}

std::int32_t NextTabStopPixels(std::int32_t x, std::int32_t tabStops, std::int32_t avgCharWidth) {
  const std::int32_t step = TabStepPixels(tabStops, avgCharWidth);
  // Floor division: a line scrolled or aligned left of its edge still meets the stops.
  const std::int32_t index = x >= 0 ? x / step : -((-x + step - 1) / step);
  // With step 20, x = 20 gives 40, while x = -5 has index -1 and gives 0.
  return (index + 1) * step;
}
