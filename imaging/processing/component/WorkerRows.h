#pragma once
// What every worker does with its rectangle and its progress event: the rectangle is cut
// to the raster (x2 and y2 exclusive), and after each row the worker reports
// Trunc((row - y1 + 1) x 100 / (n - 0.5)) for its n rows, so the last row reports a little
// over 100.

#include <algorithm>
#include <cstdint>

#include "imaging/model/raster/RKBitmap.h"
#include "imaging/model/support/ProgressRec.h"

struct TWorkerRect {
  std::int32_t x1 = 0;
  std::int32_t y1 = 0;
  std::int32_t x2 = 0;
  std::int32_t y2 = 0;
  bool Empty() const { return x2 <= x1 || y2 <= y1; }
};

// Cut to 0 .. Width and 0 .. Height on both sides, so that no row or column outside the
// raster is ever reached whatever the caller hands in.
inline TWorkerRect ClampWorkerRect(const TRKBitmap& Bitmap, std::int32_t x1, std::int32_t y1, std::int32_t x2,
                                   std::int32_t y2) {
  TWorkerRect r;
  r.x1 = std::clamp(x1, 0, Bitmap.Width);
  r.y1 = std::clamp(y1, 0, Bitmap.Height);
  r.x2 = std::clamp(x2, r.x1, Bitmap.Width);
  r.y2 = std::clamp(y2, r.y1, Bitmap.Height);
  return r;
}

class TRowProgress {
 public:
  TRowProgress(const TRKProgressEvent& OnProgress, TObject* Sender, const TWorkerRect& Rect)
      : onProgress_(OnProgress), sender_(Sender), y1_(Rect.y1),
        factor_(100.0 / (Rect.y2 - Rect.y1 - 1 + 0.5)) {}

  void RowDone(std::int32_t Row) const {
    if (onProgress_) onProgress_(sender_, static_cast<std::int32_t>((Row - y1_ + 1) * factor_));
  }

 private:
  const TRKProgressEvent& onProgress_;
  TObject* sender_;
  std::int32_t y1_;
  double factor_;
};
