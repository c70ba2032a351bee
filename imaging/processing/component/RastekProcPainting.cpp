/*
 * Fills the image, paints marks and draws with a pen marker. Fill and PaintMark go through
 * RunOperation, while the pen paints straight into the raster and then refreshes a small part of
 * the view.
 */
#include <cmath>

#include "imaging/model/support/PixelFunctions.h"
#include "imaging/processing/component/RastekProc.h"
#include "imaging/processing/painting/Painting.h"
#include "imaging/views/single/RastekView.h"

void TRastekProc::Fill(TRGB Color) {
  RunOperation("Fill", {}, [&](TRKBitmap* Bitmap, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
    _Fill(Bitmap, x1, y1, x2, y2, Color, OnProgress, this);
  });
}

void TRastekProc::PaintMark(std::int32_t Interval, TRGB Color) {
  RunOperation("PaintMark", {},
               [&](TRKBitmap* Bitmap, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
                 _PaintMark(Bitmap, x1, y1, x2, y2, Color, Interval, OnProgress, this);
               });
}

void TRastekProc::PaintPenMarker(std::int32_t x, std::int32_t y, std::int32_t Width, TColor Color, TColor RefColor,
                                 std::int32_t Tolerance) {
  if (!PrepareOperation({rk24RGB})) return;
  if (!_PaintPenMarker(raster_, x, y, Width, TColor2TRGB(Color), TColor2TRGB(RefColor), Tolerance)) return;
  auto* view = dynamic_cast<TRastekView*>(view_);
  // The mark is already in the raster here; without a TRastekView there is just no screen square
  // to refresh.
  if (!view) return;
  // Only the mark's screen square is drawn anew, so that the pen can follow the mouse.
  const std::int32_t sx = view->XBmp2Scr(x), sy = view->YBmp2Scr(y);
  // Half the pen width plus one spare pixel, scaled by the zoom percentage: Width 10 at Zoom 200
  // gives (5 + 1) * 200 / 100 = 12.
  const auto d = static_cast<std::int32_t>(std::nearbyint((Width / 2 + 1) * view->Zoom / 100));
  view->UpdateRect(TRect{sx - d, sy - d, sx + d + 1, sy + d + 1});
}
