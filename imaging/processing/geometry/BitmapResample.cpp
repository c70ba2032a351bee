/*
 * Resizes framework bitmaps by wrapping them as row sources and sinks for the linear or kernel row
 * resamplers. _Resample and _Resample1bit pick the method from the filter: fast filters go to the
 * linear functions, which copy at equal size, and filters with a kernel go to ResampleKernelRows.
 * A filter that is neither leaves the destination pixels unwritten.
 */
#include "imaging/processing/geometry/BitmapResample.h"

#include "imaging/model/raster/BitmapCopy.h"
#include "imaging/processing/geometry/OneBitReduce.h"
#include "imaging/processing/geometry/RowResamplers.h"
#include "platform/gfx/Bitmap.h"

namespace {

bool SameBitmapSize(TBitmap* Source, TBitmap* Dest) {
  return Source->Width() == Dest->Width() && Source->Height() == Dest->Height();
}

}  // namespace

void _ResampleLinear(TBitmap* Source, TBitmap* Dest, const TRKProgressEvent& OnProgress, TObject* Sender) {
  if (SameBitmapSize(Source, Dest)) {
    RKCopyBitmap(Source, Dest);
    return;
  }
  if (Source->PixelFormat() != pf24bit || Dest->PixelFormat() != pf24bit) return;
  ResampleLinearRows(BitmapRows(Source), BitmapSink(Dest), false, OnProgress, Sender);
}

void _ResampleLinear1Bit(TBitmap* Source, TBitmap* Dest, const TRKProgressEvent& OnProgress, TObject* Sender) {
  if (SameBitmapSize(Source, Dest)) {
    RKCopyBitmap(Source, Dest);
    return;
  }
  if (Source->PixelFormat() != pf1bit || Dest->PixelFormat() != pf24bit) return;
  // One direction that grows or keeps its size is enough to interpolate both: 100 x 100 to 50 x
  // 200 comes here, while 100 x 100 to 50 x 50 is reduced.
  if (Dest->Width() >= Source->Width() || Dest->Height() >= Source->Height())
    ResampleLinearRows(BitmapOneBitRows(Source), BitmapGreyRows(Dest), true, OnProgress, Sender);
  else
    _SubResample1bitFiltered(Source, 0, 0, Source->Width() - 1, Source->Height() - 1, Dest);
}

void _Resample(TBitmap* Source, TBitmap* Dest, TResampleFilter Filter, const TRKProgressEvent& OnProgress,
               TObject* Sender) {
  // The caller's own source is converted, not a copy, so it stays pf24bit after the call.
  Source->SetPixelFormat(pf24bit);
  Dest->SetPixelFormat(pf24bit);
  if (IsFastFilter(Filter))
    _ResampleLinear(Source, Dest, OnProgress, Sender);
  else if (HasFilterKernel(Filter))
    ResampleKernelRows(BitmapRows(Source), BitmapSink(Dest), FilterKernel(Filter), OnProgress, Sender);
}

void _Resample1bit(TBitmap* Source, TBitmap* Dest, TResampleFilter Filter) {
  if (IsFastFilter(Filter))
    _ResampleLinear1Bit(Source, Dest, {}, nullptr);
  else if (HasFilterKernel(Filter) && Source->PixelFormat() == pf1bit && Dest->PixelFormat() == pf24bit)
    ResampleKernelRows(BitmapOneBitRows(Source), BitmapGreyRows(Dest), FilterKernel(Filter), {}, nullptr);
}
