#pragma once
// Bitmap buttons: a caption with a glyph above it. A glyph bitmap may hold two equal-sized
// images side by side (NumGlyphs 2): the first for the enabled, the second for the
// disabled button. The colour of the glyph's bottom-left pixel is transparent.

#include "platform/ui/Controls.h"

class QImage;
class QToolButton;
class TBitmap;

enum TBitBtnKind { bkCustom, bkOK };

class TBitBtn : public TControl {
 public:
  explicit TBitBtn(TComponent* owner);

  void SetGlyph(TBitmap& glyph, int numGlyphs);
  // bkOK gives the stock OK glyph.
  void SetKind(TBitBtnKind kind);
  QToolButton* Button() const;

 protected:
  void CaptionChanged() override;

 private:
  void SetGlyphImage(const QImage& glyph, int numGlyphs);
};
