/*
 * Draws solid fills, dot grids and round pen marks straight into a raster's pixels. The fill and
 * the grid first cut their rectangle to the raster and then go row by row, reporting progress
 * after each row on 24-bit rasters. The pen instead walks rings around a centre and tests each
 * pixel's present colour before replacing it.
 */
#include "imaging/processing/painting/Painting.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "imaging/processing/component/WorkerRows.h"

namespace {

// Works bit by bit, so pixels outside x1 .. x2 that share a byte with the range keep their values.
void FillBits(std::uint8_t* Row, std::int32_t x1, std::int32_t x2, bool White) {
  for (std::int32_t x = x1; x < x2; ++x) {
    const auto bit = static_cast<std::uint8_t>(0x80 >> (x & 7));
    if (White) {
      Row[x >> 3] |= bit;
    } else {
      Row[x >> 3] &= static_cast<std::uint8_t>(~bit);
    }
  }
}

// Counts 0, 1, .. Interval, 0, ..: a mark where the counter is 0.
std::int32_t NextMarkCounter(std::int32_t Counter, std::int32_t Interval) {
  // An Interval of 2 counts 0, 1, 2, 0, marking every third pixel; at 0 or below the counter stays
  // 0.
  return Counter + 1 > Interval ? 0 : Counter + 1;
}

// Under the default rounding mode halves go to the even neighbour, so 2.5 gives 2.
std::int32_t Nearest(double v) { return static_cast<std::int32_t>(std::nearbyint(v)); }

// The test reads the pixel as it is now, possibly already painted by an earlier step. Touching it
// again is harmless: it either fails the test or takes the same Color.
void TouchPixel(TRKBitmap& Bitmap, std::int32_t x, std::int32_t y, TRGB Color, TRGB RefColor,
                std::int32_t Tolerance) {
  const TRGB p = Bitmap.GetPixels_rk24RGB(x, y);
  const std::int32_t distance = std::max({std::abs(p.r - RefColor.r), std::abs(p.g - RefColor.g),
                                          std::abs(p.b - RefColor.b)});
  if (distance > Tolerance) return;
  Bitmap.SetPixels_rk24RGB(x, y, Color);
  if (Bitmap.GetHasAlphaChannel()) Bitmap.SetAlpha(x, y, 255);
}

}  // namespace

void _Fill(TRKBitmap* Bitmap, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, TRGB Color,
           const TRKProgressEvent& OnProgress, TObject* Sender) {
  if (!Bitmap) return;
  const TWorkerRect r = ClampWorkerRect(*Bitmap, x1, y1, x2, y2);
  if (r.Empty()) return;
  if (Bitmap->PixelFormat == rk24RGB) {
    const TRowProgress progress(OnProgress, Sender, r);
    for (std::int32_t y = r.y1; y < r.y2; ++y) {
      auto* row = reinterpret_cast<TRGB*>(Bitmap->GetScanLine(y));
      std::fill(row + r.x1, row + r.x2, Color);
      progress.RowDone(y);
    }
  } else if (Bitmap->PixelFormat == rk1g) {
    for (std::int32_t y = r.y1; y < r.y2; ++y) FillBits(Bitmap->GetScanLine(y), r.x1, r.x2, Color.r > 0);
  }
}

void _PaintMark(TRKBitmap* Bitmap, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, TRGB Color,
                std::int32_t Interval, const TRKProgressEvent& OnProgress, TObject* Sender) {
  if (!Bitmap || Bitmap->PixelFormat != rk24RGB) return;
  const TWorkerRect r = ClampWorkerRect(*Bitmap, x1, y1, x2, y2);
  if (r.Empty()) return;
  const TRowProgress progress(OnProgress, Sender, r);
  std::int32_t rowCounter = 0;
  for (std::int32_t y = r.y1; y < r.y2; ++y) {
    // Rows between marks are not fetched, but they still count as progress below.
    if (rowCounter == 0) {
      auto* row = reinterpret_cast<TRGB*>(Bitmap->GetScanLine(y));
      std::int32_t columnCounter = 0;
      for (std::int32_t x = r.x1; x < r.x2; ++x) {
        if (columnCounter == 0) row[x] = Color;
        columnCounter = NextMarkCounter(columnCounter, Interval);
      }
    }
    rowCounter = NextMarkCounter(rowCounter, Interval);
    progress.RowDone(y);
  }
}

bool _PaintPenMarker(TRKBitmap* Bitmap, std::int32_t x, std::int32_t y, std::int32_t Width, TRGB Color,
                     TRGB RefColor, std::int32_t Tolerance) {
  if (!Bitmap || Bitmap->PixelFormat != rk24RGB || x < 0 || y < 0 || x >= Bitmap->Width || y >= Bitmap->Height)
    return false;
  TouchPixel(*Bitmap, x, y, Color, RefColor, Tolerance);
  // A Width of 5 gives rings 1 and 2; a Width of 1 or less leaves just the centre.
  const std::int32_t radius = Width / 2;
  for (std::int32_t b = 1; b <= radius; ++b) {
    // About two steps for each pixel of circumference, so that rounding leaves no gaps along a
    // ring: radius 1 takes 12 steps, 30 degrees apart.
    const std::int32_t steps = 2 * Nearest(2 * std::numbers::pi * b);
    for (std::int32_t k = 0; k < steps; ++k) {
      const double a = k * 2 * std::numbers::pi / steps;
      // Points beyond the image are moved to its nearest edge pixel rather than dropped, so a mark
      // near a border also tests pixels along that border.
      const std::int32_t px = std::clamp(Nearest(b * std::cos(a) + x), 0, Bitmap->Width - 1);
      const std::int32_t py = std::clamp(Nearest(b * std::sin(a) + y), 0, Bitmap->Height - 1);
      TouchPixel(*Bitmap, px, py, Color, RefColor, Tolerance);
    }
  }
  // True means the arguments were accepted, even if no pixel was within Tolerance.
  return true;
}
