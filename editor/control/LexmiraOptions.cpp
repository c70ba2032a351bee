// The option set and the delimiters: what changing them does to the text and the view.

#include "editor/control/Lexmira.h"
#include "platform/rtl/Streams.h"

void TLexmira::setOptions(TlxOptions value) {
  const TlxOptions changed = Options ^ value;
  if (changed == 0) return;
  if (value & changed & lxoDiscardTrailingSpaces) {
    // Reloading drops the trailing spaces of every paragraph; the text counts as unchanged.
    Options = value;
    const bool modified = Modified;
    TMemoryStream stream;
    SaveToStream(stream);
    stream.Seek(0, soFromBeginning);
    LoadFromStream(stream);
    Modified = modified;
    return;
  }
  Options = value;
  if (!HandleAllocated()) return;
  if (changed & lxoKeepParBackgnd) {
    Invalidate();
  } else if ((changed & (lxoWindowsSelColors | lxoFullLineSelect)) && FSelLength != 0) {
    InvalidateLines(FSelStartNav->GetLineNb(), FSelStopNav->GetLineNb(), false);
  }
}

std::string TLexmira::getSeparators() const {
  std::string chars;
  for (std::size_t c = 0; c < Delimiters.size(); ++c) {
    if (Delimiters.test(c)) chars += static_cast<char>(c);
  }
  return chars;
}

void TLexmira::setSeparators(const std::string& chars) {
  TLexmCharSet set;
  for (char c : chars) set.set(static_cast<unsigned char>(c));
  setDelimiters(set);
}

void TLexmira::setDelimiters(const TLexmCharSet& set) {
  Delimiters = set;
  Delimiters.set('\n');
  Delimiters.set('\r');
  highlight_.separators = Delimiters;
  layout_.separators = Delimiters;
  StartStopKeys.MarkStale();
}
