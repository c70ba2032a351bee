/*
 * Adds up the extents of consecutive pieces; a count of zero gives zero, and a maxRun below one
 * measures single characters.
 */
#include "editor/format/TextMeasure.h"

#include <algorithm>

std::int32_t GetTextWidth(TLexmTextMeasure& measure, const char* text, std::int32_t count, std::int32_t maxRun) {
  const std::int32_t piece = std::max(maxRun, 1);
  std::int32_t width = 0;
  for (std::int32_t done = 0; done < count; done += piece) {
    width += measure.TextExtent(text + done, std::min(piece, count - done));
  }
  return width;
}
