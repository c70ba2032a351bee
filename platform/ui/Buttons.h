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

// A flat tool button with a glyph. A button with a GroupIndex stays down when clicked; with
// AllowAllUp a second click lets it up again.
class TSpeedButton : public TControl {
 public:
  explicit TSpeedButton(TComponent* owner);

  // A single glyph; the colour of its bottom-left pixel is transparent.
  void SetGlyph(TBitmap& glyph);
  void SetFlat(bool value);
  void SetGroupIndex(int value);
  void SetAllowAllUp(bool value) { allowAllUp_ = value; }
  bool Down() const;
  void SetDown(bool value);
  QToolButton* Button() const;

 private:
  bool allowAllUp_ = false;
};
