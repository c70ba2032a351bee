#pragma once
// The row loop that every colour and tone worker shares: the rows of the rectangle run on
// threads where the raster's storage allows it, and progress still arrives on the calling
// thread once per row, in order, with the workers' usual formula.

#include <cstdint>
#include <functional>

#include "imaging/model/raster/RKBitmap.h"
#include "imaging/model/support/ProgressRec.h"
#include "imaging/model/support/RGB.h"
#include "imaging/processing/component/WorkerRows.h"

using TRowWork = std::function<void(std::uint8_t* Row, std::int32_t y)>;
// Called on the calling thread after each row y, in order.
using TRowReport = std::function<void(std::int32_t y)>;

// Row(y) for every row y of the rectangle, on threads when Concurrent; each row's result
// must depend on that row alone. Report, when assigned, follows every row.
void RunRectRows(const TWorkerRect& Rect, bool Concurrent, const TRowReport& Report,
                 const std::function<void(std::int32_t y)>& Row);
// The workers' usual progress for the rows of the rectangle; null when OnProgress is not
// assigned.
TRowReport RectRowReport(const TRKProgressEvent& OnProgress, TObject* Sender, const TWorkerRect& Rect);

// Work(row, y) for every row y of the rectangle, on threads where the raster allows it.
void ForEachRowReporting(TRKBitmap& Bitmap, const TWorkerRect& Rect, const TRowReport& Report, const TRowWork& Work);
// The same with the workers' usual progress formula for the rectangle.
void ForEachRectRow(TRKBitmap& Bitmap, const TWorkerRect& Rect, const TRKProgressEvent& OnProgress, TObject* Sender,
                    const TRowWork& Work);
// Trunc(y x 100 / Height) after row y: the formula of workers that always take the whole
// raster. Null when OnProgress is not assigned.
TRowReport WholeRasterReport(const TRKProgressEvent& OnProgress, TObject* Sender, std::int32_t Height);

// The rectangle cut to an rk24RGB raster; false for no raster, another format or nothing
// left to do.
bool RectOf24BitRaster(TRKBitmap* Bitmap, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
                       TWorkerRect& Rect);

// Pixel(TRGB&) for every pixel of the rectangle of an rk24RGB raster.
template <class PixelFn>
void ForEachPixel24(TRKBitmap& Bitmap, const TWorkerRect& Rect, const TRKProgressEvent& OnProgress, TObject* Sender,
                    PixelFn Pixel) {
  ForEachRectRow(Bitmap, Rect, OnProgress, Sender, [&](std::uint8_t* Row, std::int32_t) {
    TRGB* p = reinterpret_cast<TRGB*>(Row);
    for (std::int32_t x = Rect.x1; x < Rect.x2; ++x) Pixel(p[x]);
  });
}

// A channel value held to 0..255 from a double: NaN gives 0, infinities the bounds.
std::uint8_t ClampNearestByte(double Value);
