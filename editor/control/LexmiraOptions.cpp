// The option set, the delimiters and the settings of layout and colour: what changing them
// does to the text and the view.

#include "editor/control/Lexmira.h"
#include "platform/rtl/objects/Streams.h"

// The XOR leaves just the flags that differ, so setting the same options again costs nothing.
// ANDing with value as well singles out a flag being switched on: clearing
// lxoDiscardTrailingSpaces skips the reload, since spaces already dropped cannot come back.
void TLexmira::setOptions(TlxOptions value) {
  const TlxOptions changed = Options ^ value;
  if (changed == 0) return;
  if (value & changed & lxoDiscardTrailingSpaces) {
    // Reloading drops the trailing spaces of every paragraph; the text counts as unchanged.
    Options = value;
    const bool modified = Modified;
    TMemoryStream stream;
    SaveToStream(stream);
    // Saving leaves the position at the end of the stream; without the rewind the load would find
    // nothing to read.
    stream.Seek(0, soFromBeginning);
    LoadFromStream(stream);
    Modified = modified;
    return;
  }
  Options = value;
  if (!HandleAllocated()) return;
  // The paragraph background flag can alter runs on any line, so the whole window is repainted,
  // which covers the selection too. The other two flags only change how selected text looks.
  if (changed & lxoKeepParBackgnd) {
    Invalidate();
  } else if (changed & (lxoWindowsSelColors | lxoFullLineSelect)) {
    InvalidateSelection();
  }
}

// The characters come back in ascending byte order, and after setDelimiters they include line feed
// and carriage return even if the caller never passed them.
std::string TLexmira::getSeparators() const {
  std::string chars;
  for (std::size_t c = 0; c < Delimiters.size(); ++c) {
    if (Delimiters.test(c)) chars += static_cast<char>(c);
  }
  return chars;
}

void TLexmira::setSeparators(const std::string& chars) {
  TLexmCharSet set;
  // Where char is signed, byte 0xE9 is -23 and would turn into a huge index; the cast makes it
  // 233.
  for (char c : chars) set.set(static_cast<unsigned char>(c));
  setDelimiters(set);
}

// The highlighter and the layout each hold their own copy of the set, so all three must change
// together.
void TLexmira::setDelimiters(const TLexmCharSet& set) {
  Delimiters = set;
  Delimiters.set('\n');
  Delimiters.set('\r');
  highlight_.separators = Delimiters;
  layout_.separators = Delimiters;
  StartStopKeys.MarkStale();
}

// ---- Settings of layout and colour ----

void TLexmira::RefreshLayout(bool reformat) {
  SetupLayout();
  if (reformat) Reformat();
  // Without a window the text has still been reformatted; just the caret and the repaint are
  // skipped.
  if (!HandleAllocated()) return;
  UpdateCaret(false);
  Invalidate();
}

void TLexmira::setAlignment(TLexmAlignment value) {
  if (value == formatSetup_.alignment) return;
  SetTopLeft(topOrigin_, 0, 0);
  // Unwrapped lines take their place from the alignment when they are formatted.
  const bool reformat = !formatSetup_.wordWrap;
  formatSetup_.alignment = value;
  layout_.alignment = value;
  RefreshLayout(reformat);
}

void TLexmira::setJustified(bool value) {
  SetTopLeft(topOrigin_, 0, 0);
  layout_.justified = value;
  RefreshLayout(false);
}

// Wrapped lines break at a width that depends on the margin. Unwrapped ones merely shift, which
// DrawLine works out at paint time.
void TLexmira::setLeftMargin(std::int32_t value) {
  formatSetup_.leftMargin = value;
  RefreshLayout(formatSetup_.wordWrap);
}

void TLexmira::setRightMargin(std::int32_t value) {
  formatSetup_.rightMargin = value;
  RefreshLayout(formatSetup_.wordWrap);
}

void TLexmira::setTabStops(std::int32_t value) {
  formatSetup_.tabStops = value;
  RefreshLayout(formatSetup_.wordWrap);
}

void TLexmira::setColumnWrap(std::int32_t value) {
  formatSetup_.columnWrap = value;
  RefreshLayout(formatSetup_.wordWrap);
}

std::string TLexmira::getWordWrapChars() const {
  std::string chars;
  for (std::size_t c = 0; c < formatSetup_.wordWrapChars.size(); ++c) {
    if (formatSetup_.wordWrapChars.test(c)) chars += static_cast<char>(c);
  }
  return chars;
}

void TLexmira::setWordWrapChars(const std::string& chars) {
  TLexmCharSet set;
  for (char c : chars) set.set(static_cast<unsigned char>(c));
  // Sets are compared, not strings: "-/" and "/--" are equal and cause no reformatting.
  if (set == formatSetup_.wordWrapChars) return;
  formatSetup_.wordWrapChars = set;
  if (formatSetup_.wordWrap) Reformat();
}

TScrollStyle TLexmira::getScrollBars() const {
  if (hasHBar_) return hasVBar_ ? ssBoth : ssHorizontal;
  return hasVBar_ ? ssVertical : ssNone;
}

void TLexmira::setHideSelection(bool value) {
  HideSelection = value;
  RepaintSelectionChange();
}

void TLexmira::setSelBackColor(TColor value) {
  SelBackColor = value;
  InvalidateSelection();
}

void TLexmira::setSelTextColor(TColor value) {
  SelTextColor = value;
  InvalidateSelection();
}

// Highlighted runs may stand on any line, selected or not, so repainting the selection would not
// be enough.
void TLexmira::setHighlightColor(TColor value) {
  HighlightColor = value;
  if (HandleAllocated()) Invalidate();
}

void TLexmira::setHighlightBackgnd(TColor value) {
  HighlightBackgnd = value;
  if (HandleAllocated()) Invalidate();
}

void TLexmira::setShowNonPrintChars(TlxNonPrint value) {
  ShowNonPrintChars = value;
  if (HandleAllocated()) Invalidate();
}

void TLexmira::setBorderStyle(TBorderStyle value) {
  if (value == borderStyle_) return;
  borderStyle_ = value;
  SetClientEdge(value == bsSingle);
  // The client area changed size: lay the text out for it as a resize does.
  SetBounds(Left(), Top(), Width(), Height());
}
