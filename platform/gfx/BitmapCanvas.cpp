/*
 * Describes the bitmap's pixels afresh on each call, so that painting follows a bitmap resized or
 * converted since its canvas was made.
 */
#include "platform/gfx/BitmapCanvas.h"

#include "platform/gfx/Bitmap.h"

TDibSurface TBitmapCanvas::DrawingSurface() {
  const TPixelFormat format = bitmap_.PixelFormat();
  const int bitCount = BitmapBitsPerPixel(format);
  if (bitmap_.Empty() || (bitCount != 1 && bitCount != 8 && bitCount != 16 && bitCount != 24 && bitCount != 32))
    return {};
  TDibSurface s;
  s.Bits = static_cast<std::uint8_t*>(bitmap_.ScanLine(bitmap_.Height() - 1));
  s.Width = bitmap_.Width();
  s.Height = bitmap_.Height();
  // 15 tells 5-5-5 pixels from 5-6-5 ones, while the row length still counts 16 stored bits.
  s.BitCount = format == pf15bit ? 15 : bitCount;
  s.RowLen = static_cast<int>(DibRowLength(s.Width, bitCount));
  for (const PALETTEENTRY& e : bitmap_.Palette()) s.Colors.push_back(RGBQUAD{e.peBlue, e.peGreen, e.peRed, 0});
  return s;
}
