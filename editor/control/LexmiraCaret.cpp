// The system caret of the memo: it exists while the memo has the focus and is not display
// only, and takes its shape from the mode (see GetCaretWidth).

#include <algorithm>

#include "editor/control/Lexmira.h"
#include "platform/ui/controls/Caret.h"

void TLexmira::FocusChanged(bool focused) {
  if (focused) {
    CreateFocusCaret();
  } else {
    DestroyFocusCaret();
  }
  // A selection hidden without the focus shows or hides with it.
  RepaintSelectionChange();
}

void TLexmira::CreateFocusCaret() {
  if (DisplayOnly) return;
  CreateCaret(Handle(), nullptr, std::max(GetCaretWidth(), 1), lineHeight_);
  PlaceCaret();
  ShowCaret(Handle());
}

void TLexmira::DestroyFocusCaret() { DestroyCaret(); }

void TLexmira::ReshapeOverwriteCaret() {
  // Inside an update the caret is placed, and shaped, when the update ends.
  if (FUpdateCount > 0 || !Focused() || DisplayOnly || !Overwrite || !(Options & lxoWideOverwriteCaret)) return;
  DestroyFocusCaret();
  CreateFocusCaret();
}

std::int32_t TLexmira::GetCaretWidth() {
  if (FSelLength == 0 && Overwrite && (Options & lxoWideOverwriteCaret)) return FCaretNav->getDisplayWidth();
  return autoCaretWidth_ ? lineHeight_ / 14 + 1 : CaretWidth;
}

void TLexmira::setCaretWidth(std::int32_t width) {
  autoCaretWidth_ = width == 0;
  CaretWidth = width;
  if (!Focused()) return;
  DestroyFocusCaret();
  CreateFocusCaret();
}

void TLexmira::ReapplyCaretWidth() { setCaretWidth(autoCaretWidth_ ? 0 : CaretWidth); }

void TLexmira::setOverwrite(bool value) {
  Overwrite = value;
  if (Focused() && !DisplayOnly) UpdateCaret(true);
}

void TLexmira::setDisplayOnly(bool value) {
  if (value == DisplayOnly) return;
  DisplayOnly = value;
  if (!Focused()) return;
  if (value) {
    DestroyFocusCaret();
  } else {
    CreateFocusCaret();
  }
}
