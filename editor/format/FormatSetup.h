#pragma once
// The control's settings and metrics that paragraph formatting reads and keeps.

#include <cstdint>

#include "editor/document/Navigator.h"
#include "editor/highlight/HighlightContext.h"

struct TLexmFormatSetup {
  bool wordWrap = true;
  TLexmAlignment alignment = lxaLeft;
  // > 0: lines hold at most this many characters; < 0: at most -columnWrap pixels.
  std::int32_t columnWrap = 0;
  // > 0: tab stops every tabStops character widths (the measure's CharWidth); < 0: every
  // -tabStops pixels.
  std::int32_t tabStops = 8;
  std::int32_t leftMargin = 0;
  std::int32_t rightMargin = 0;
  TLexmCharSet wordWrapChars;  // a line may break right after any of them
  TLexmFontStyles fontStyle = 0;
  std::int32_t maxRun = 4096;  // characters per measuring call
  // Keywords are applied to paragraphs not yet done before they are measured.
  TLexmHighlightContext* highlight = nullptr;
  // The widest line seen, and the first display line of its paragraph when lines are not
  // word-wrapped (for the horizontal scroll range).
  std::int32_t widestLine = 0;
  std::int32_t widestLineFirst = 0;

  // Lines break only where paragraphs end: word wrap off and left aligned. Any other alignment
  // breaks them to fit, as word wrap does.
  bool Unbroken() const { return !wordWrap && alignment == lxaLeft; }
  // Lines break to fit the view's width, rather than a fixed count of characters or pixels.
  bool BreaksAtViewWidth() const { return !Unbroken() && columnWrap == 0; }
};

// The advance of one blank, and how much a measured run exceeds its advance.
struct TLexmSpaceMetrics {
  std::int32_t spaceWidth = 1;
  std::int32_t overhang = 0;
};

struct TLexmReformat {
  std::int32_t firstLine = 0;  // in: the display line to reformat from; out: the first that changed
  std::int32_t lastLine = 0;   // out: the last of the new lines that replaced old ones
  std::int32_t lineDelta = 0;  // out: new line count minus old
  std::int32_t lineCount = 1;  // out: the paragraph's display lines
  // in, when known: the edits since the paragraph's marks were taken changed its text from
  // changedFrom on and left it as it was from keptFrom (both in today's offsets) on.
  std::int32_t changedFrom = -1;
  std::int32_t keptFrom = 0;
};
