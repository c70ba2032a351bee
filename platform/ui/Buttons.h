#pragma once
// Bitmap buttons: a caption with a glyph above it. A glyph image may hold two equal-sized
// images side by side (NumGlyphs 2): the first for the enabled, the second for the
// disabled button.

#include <QImage>

#include "platform/ui/Controls.h"

class QToolButton;

enum TBitBtnKind { bkCustom, bkOK };

class TBitBtn : public TControl {
 public:
  explicit TBitBtn(TComponent* owner);

  void SetGlyph(const QImage& glyph, int numGlyphs);
  // bkOK gives the stock OK glyph.
  void SetKind(TBitBtnKind kind);
  QToolButton* Button() const;

 protected:
  void CaptionChanged() override;
};
