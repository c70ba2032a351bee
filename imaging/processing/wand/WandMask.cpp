/*
 * Both functions add pixels to a mask and clear none. The first takes the connected region from
 * TWandRegion and sets its pixels, with their neighbours if wanted; the second tests the whole
 * image row by row against the seed's colour. Either one leaves the mask untouched when its input
 * selects nothing.
 */
#include <algorithm>

#include "imaging/processing/wand/MagicWand.h"
#include "imaging/processing/wand/WandRegion.h"

void _MakeMagicWandPointsEx(TRKBitmap* Bitmap, std::int32_t X, std::int32_t Y, bool Grow, std::int32_t Tolerance,
                            TRKMask* Mask) {
  if (!Bitmap || !Mask) return;
  const TWandRegion region(*Bitmap, X, Y, Tolerance);
  if (region.Empty()) return;
  const std::int32_t ring = Grow ? 1 : 0;
  for (std::int32_t y = region.MinY(); y <= region.MaxY(); ++y) {
    for (std::int32_t x = region.MinX(); x <= region.MaxX(); ++x) {
      if (!region.Contains(x, y)) continue;
      // With ring 1 a pixel sets its 3 x 3 block, cut at the image's edges: at x = 0, nx runs from
      // 0 to 1.
      for (std::int32_t ny = std::max(y - ring, 0); ny <= std::min(y + ring, Bitmap->Height - 1); ++ny)
        for (std::int32_t nx = std::max(x - ring, 0); nx <= std::min(x + ring, Bitmap->Width - 1); ++nx)
          Mask->SetPixel(nx, ny, 1);
    }
  }
}

void _MakeMagicWandPointsEx2(TRKBitmap* Bitmap, std::int32_t X, std::int32_t Y, std::int32_t Tolerance, TRKMask* Mask) {
  if (!Bitmap || !Mask || Bitmap->PixelFormat != rk24RGB || Tolerance < 0) return;
  if (X < 0 || Y < 0 || X >= Bitmap->Width || Y >= Bitmap->Height) return;
  std::uint8_t seed[3];
  std::copy_n(Bitmap->GetScanLine(Y) + 3 * X, 3, seed);
  for (std::int32_t y = 0; y < Bitmap->Height; ++y) {
    const std::uint8_t* row = Bitmap->GetScanLine(y);
    for (std::int32_t x = 0; x < Bitmap->Width; ++x)
      if (WandMatches(row + 3 * x, seed, Tolerance)) Mask->SetPixel(x, y, 1);
  }
}
