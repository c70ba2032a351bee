/*
 * Runs row work over a rectangle and turns finished rows into progress calls. The helpers choose
 * whether rows may run concurrently and which report to attach, then pass everything to
 * RunRectRows, which splits the rows into bands through RunRowBands. Band numbers count from 0, so
 * they are shifted by the rectangle's y1 before they reach the row work or the report.
 */
#include "imaging/processing/color/ColorRows.h"

#include <cmath>

#include "imaging/model/raster/ConcurrentRows.h"
#include "imaging/processing/geometry/RowBands.h"

void RunRectRows(const TWorkerRect& Rect, bool Concurrent, const TRowReport& Report,
                 const std::function<void(std::int32_t y)>& Row) {
  if (Rect.Empty()) return;
  std::int32_t reported = 0;
  std::function<void(std::int32_t)> done;
  if (Report) {
    // The count of finished rows may jump by several, so the loop catches up: with 3 reported and
    // rowsDone 8, rows 3 to 7 follow in order.
    done = [&](std::int32_t rowsDone) {
      for (; reported < rowsDone; ++reported) Report(Rect.y1 + reported);
    };
  }
  RunRowBands(
      Rect.y2 - Rect.y1, Concurrent,
      [&](std::int32_t first, std::int32_t last) {
        for (std::int32_t y = Rect.y1 + first; y < Rect.y1 + last; ++y) Row(y);
      },
      done);
}

TRowReport RectRowReport(const TRKProgressEvent& OnProgress, TObject* Sender, const TWorkerRect& Rect) {
  if (!OnProgress) return nullptr;
  return [progress = TRowProgress(OnProgress, Sender, Rect)](std::int32_t y) { progress.RowDone(y); };
}

void ForEachRowReporting(TRKBitmap& Bitmap, const TWorkerRect& Rect, const TRowReport& Report, const TRowWork& Work) {
  RunRectRows(Rect, RowsReachableConcurrently(&Bitmap), Report, [&](std::int32_t y) { Work(Bitmap.GetScanLine(y), y); });
}

void ForEachRectRow(TRKBitmap& Bitmap, const TWorkerRect& Rect, const TRKProgressEvent& OnProgress, TObject* Sender,
                    const TRowWork& Work) {
  ForEachRowReporting(Bitmap, Rect, RectRowReport(OnProgress, Sender, Rect), Work);
}

// The report refers to OnProgress rather than copying it, so it must not outlive the caller's
// event. At Height 200 the last row, 199, reports 99, not 100.
TRowReport WholeRasterReport(const TRKProgressEvent& OnProgress, TObject* Sender, std::int32_t Height) {
  if (!OnProgress) return nullptr;
  return [&OnProgress, Sender, Height](std::int32_t y) {
    OnProgress(Sender, static_cast<std::int32_t>(static_cast<double>(y) * 100 / Height));
  };
}

bool RectOf24BitRaster(TRKBitmap* Bitmap, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
                       TWorkerRect& Rect) {
  if (!Bitmap || Bitmap->PixelFormat != rk24RGB) return false;
  Rect = ClampWorkerRect(*Bitmap, x1, y1, x2, y2);
  return !Rect.Empty();
}

std::uint8_t ClampNearestByte(double Value) {
  // Written as a negation so that NaN, which fails every comparison, leaves here and never reaches
  // the cast.
  if (!(Value > 0)) return 0;
  if (Value >= 255) return 255;
  return static_cast<std::uint8_t>(std::nearbyint(Value));
}
