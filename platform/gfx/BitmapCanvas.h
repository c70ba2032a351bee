#pragma once
// The canvas of a framework bitmap: it paints into the bitmap's own pixels.

#include "platform/gfx/Canvas.h"

class TBitmap;

class TBitmapCanvas final : public TCanvas {
 public:
  explicit TBitmapCanvas(TBitmap& bitmap) : bitmap_(bitmap) {}

 protected:
  TDibSurface DrawingSurface() override;

 private:
  TBitmap& bitmap_;
};
