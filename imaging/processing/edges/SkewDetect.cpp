/*
 * Brings a page into the 1-bit form that _rkhough accepts and returns the angle found there.
 * SkewDetect first picks a source of 1 or 24 bits, then either keeps its size or resamples it into
 * a raster of its own, and ReplaceByEdgeMap turns that raster into edges in place. Work is done on
 * local copies, so the caller's page keeps its pixels and format.
 */
#include "imaging/processing/edges/SkewDetect.h"

#include <algorithm>

#include "imaging/model/raster/RKBitmap.h"
#include "imaging/processing/edges/EdgeDetect.h"
#include "imaging/processing/edges/Hough.h"
#include "imaging/processing/geometry/FilteredResample.h"
#include "imaging/processing/geometry/Stretch.h"

namespace {

void ReplaceByEdgeMap(TRKBitmap& Raster) {
  TProgressRec quiet;
  _RKEdgeDetect_ShenCastan(&Raster, &Raster, kSkewEdgeRatio, kSkewEdgeSmoothing, kSkewEdgeWindow, 0, true, quiet);
}

void AssignAs24Bit(TRKBitmap& Dest, TRKBitmap& Source) {
  Dest.Location = rkMemory;
  Dest.AssignImage(&Source);
  Dest.SetPixelFormat(rk24RGB);
}

}  // namespace

double SkewDetect(TRKBitmap& Image, std::int32_t ResampleWidth, std::int32_t AngleRange, double Precision,
                  bool EdgeDetect, TProgressRec& Progress) {
  if (Image.Width <= 0 || Image.Height <= 0 || Image.PixelFormat == rknull) return 0;
  TRKBitmap* source = &Image;
  // The edge detector and the resampler read three bytes a pixel.
  TRKBitmap wide;
  if (Image.PixelFormat != rk1g && Image.PixelFormat != rk24RGB) {
    AssignAs24Bit(wide, Image);
    source = &wide;
  }
  const bool oneBit = source->PixelFormat == rk1g;
  TRKBitmap prepared;
  prepared.Location = rkMemory;
  if (ResampleWidth < 1 || ResampleWidth == Image.Width) {
    // The one path without a copy: the page itself goes to the Hough stage.
    if (oneBit && !EdgeDetect) return _rkhough(source, Progress, AngleRange, Precision);
    if (oneBit) AssignAs24Bit(prepared, *source);
    else prepared.AssignImage(source);
    // At unchanged size a page of more than one bit gets its edge map even when EdgeDetect is
    // false, as this step is what makes it 1-bit.
    ReplaceByEdgeMap(prepared);
    return _rkhough(&prepared, Progress, AngleRange, Precision);
  }
  // A very wide page would otherwise shrink to no rows at all.
  const auto height = static_cast<std::int32_t>(
      std::max<std::int64_t>(1, std::int64_t{ResampleWidth} * source->Height / source->Width));
  if (!oneBit) {
    prepared.Allocate(ResampleWidth, height, rk24RGB);
    _ResampleEx(source, &prepared, rfFastLinear, nullptr, nullptr);
  } else if (EdgeDetect) {
    // The target is 24-bit although the source is 1-bit, because the edge detector takes nothing
    // else.
    prepared.Allocate(ResampleWidth, height, rk24RGB);
    _Resample1bitEx(source, &prepared, rfFastLinear);
  } else {
    prepared.Allocate(ResampleWidth, height, rk1g);
    _RKBmpStretchEx(source, &prepared);
  }
  if (EdgeDetect) ReplaceByEdgeMap(prepared);
  return _rkhough(&prepared, Progress, AngleRange, Precision);
}
