#pragma once
// The area around and under the image of a single-image view, drawn into a 24-bit or 32-bit
// bitmap (the view's back buffer or a transition picture). Every style writes the bitmap's pixels
// itself, limited to a clip rectangle, so that a partial repaint leaves the image drawn
// outside it untouched.

#include <cstdint>

#include "platform/gfx/Color.h"
#include "platform/gfx/Rect.h"

class TBitmap;

enum TRKBackgroundStyle : std::uint8_t {
  rkbsSolid,
  rkbsHorizontal,
  rkbsVertical,
  rkbsFDiagonal,
  rkbsBDiagonal,
  rkbsCross,
  rkbsDiagCross,
  rkbsChessboard,
  rkbsDiagonals,
  rkbsCropped,
  rkbsCropShadow,
  rkbsGradient
};

// How a brush fills: solid, or one-pixel lines every 8 pixels counted from the bitmap's
// top-left corner. The gaps between hatch lines take the complement of the brush colour,
// so that a hatched area looks the same whatever was drawn there before.
enum TRKFillPattern : std::uint8_t { fpSolid, fpHorizontal, fpVertical, fpFDiagonal, fpBDiagonal, fpCross, fpDiagCross };

struct TRKBackgroundParams {
  TRKBackgroundStyle Style = rkbsSolid;
  TColor Background = clBtnFace;
  TColor GradientEndColor = 0xFF0000;  // blue
  // At 0 or below the squares are 1 pixel wide.
  std::int32_t ChessboardSize = 16;
  TRKFillPattern ChessboardPattern = fpSolid;
};

// Draws the style over the whole pf24bit or pf32bit bitmap, or only inside Clip (Right and Bottom
// excluded) when Clip is given. ImageArea (Right and Bottom excluded) is where the image
// lies; the cropped styles frame it.
void DrawViewBackground(TBitmap& Target, const TRKBackgroundParams& Params, const TRect& ImageArea, const TRect* Clip);
