#pragma once
// What the paragraph formatter measures text through: a canvas with the font of an
// effective style selected.

#include <cstdint>

#include "editor/document/StyleCodes.h"

class TLexmTextMeasure {
 public:
  virtual ~TLexmTextMeasure() = default;
  // Selects the font of an effective style: bits 0..3 the font styles, bit 5 the alternate font.
  virtual void SelectStyle(TLexmFontStyles style) = 0;
  // The extent of a run in the selected font.
  virtual std::int32_t TextExtent(const char* text, std::int32_t count) = 0;
  // The width of one blank in the control's own font, whatever style is selected: the unit of
  // text columns and tab stops, so that neither the style of the text before a tab nor the
  // style measured last moves a stop.
  virtual std::int32_t CharWidth() = 0;
  // The advances of the 256 characters in the selected font when the extent of every run is
  // the sum of its characters' advances, so that long lines are measured by table look-ups;
  // nil when runs must be measured whole.
  virtual const std::int32_t* Advances() { return nullptr; }
};

// The width of a run measured in pieces of at most maxRun characters (the most one
// measuring call of the platform takes).
std::int32_t GetTextWidth(TLexmTextMeasure& measure, const char* text, std::int32_t count, std::int32_t maxRun);
