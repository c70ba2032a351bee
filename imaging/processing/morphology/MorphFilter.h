#pragma once
// Grey-ranked morphology of 24-bit pictures: maximum, minimum, opening (minimum, then
// maximum) and closing (maximum, then minimum) over a (2 WindowSize + 1)-pixel square
// window. Pixels are ranked by their grey level, and a pixel takes the whole colour of the
// winner, the first pixel in window order (upper rows first, then left columns) with the
// best grey level, so no new colours arise. When no pixel beats the start value (grey 0 for
// the maximum, 255 for the minimum) the pixel keeps its own colour. The window is cut to the
// rectangle, whose edge pixels stand in for everything outside it.

#include <cstdint>

#include "imaging/model/raster/RKBitmap.h"
#include "imaging/model/support/ProgressRec.h"

enum TRKMorphOp : std::int32_t { rkmoMaximum = 0, rkmoMinimum = 1, rkmoOpening = 2, rkmoClosing = 3 };

// rk24RGB only; another MorphOp or a negative WindowSize changes nothing. x2 and y2 are
// exclusive and cut to the raster; a window beyond the rectangle counts as the rectangle.
// Progress after each row r of pass p: Trunc((r + 1 + p x rows) x F), F = 100 / (rows -
// 0.5), halved for two passes.
void _MorphFilter(TRKBitmap* Bitmap, std::int32_t WindowSize, std::int32_t MorphOp, std::int32_t x1, std::int32_t y1,
                  std::int32_t x2, std::int32_t y2, const TRKProgressEvent& OnProgress, TObject* Sender);
