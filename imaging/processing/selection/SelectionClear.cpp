#include "imaging/processing/selection/SelectionClear.h"

#include <algorithm>

#include "imaging/model/raster/Mask.h"

void _ClearSelMaskEx(TRKBitmap* Bitmap, TRKMask* Mask, TColor Color) {
  if (!Bitmap || !Mask || Mask->IsEmpty()) return;
  const std::int32_t x1 = std::max(Mask->X1, 0), y1 = std::max(Mask->Y1, 0);
  if (x1 >= Bitmap->Width || y1 >= Bitmap->Height) return;
  // A box of Color in the raster's format goes back through the mask.
  TRKBitmap box;
  box.Allocate(Mask->X2 - Mask->X1 + 1, Mask->Y2 - Mask->Y1 + 1, Bitmap->PixelFormat);
  box.Fill(Color);
  Mask->CopyRKBitmap(Bitmap, &box, false, true, false);
}
