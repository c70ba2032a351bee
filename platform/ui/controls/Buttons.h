#pragma once
// Bitmap buttons: a caption with a glyph above it. A glyph bitmap may hold two equal-sized
// images side by side (NumGlyphs 2): the first for the enabled, the second for the
// disabled button. The colour of the glyph's bottom-left pixel is transparent.

#include "platform/ui/controls/Controls.h"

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

// A flat tool button with a glyph that may stay pressed. Buttons of one parent with the same
// GroupIndex (not 0) form a group in which at most one is down: a click presses it and
// releases the others; with AllowAllUp a second click lets it up again. GroupIndex 0 gives a
// plain push button, which never stays down.
class TSpeedButton : public TControl {
 public:
  explicit TSpeedButton(TComponent* owner);

  int GroupIndex = 0;
  bool AllowAllUp = false;
  bool Down() const { return down_; }
  void SetDown(bool value);
  // A single glyph; the colour of its bottom-left pixel is transparent.
  void SetGlyph(TBitmap& glyph);
  // Drawn without a frame until the mouse is over it.
  void SetFlat(bool value);
  void Click() override;
  QToolButton* Button() const;

 protected:
  void CaptionChanged() override;

 private:
  bool down_ = false;
};
