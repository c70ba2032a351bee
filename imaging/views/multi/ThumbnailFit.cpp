#include "imaging/views/multi/ThumbnailFit.h"

#include <algorithm>

#include "imaging/model/raster/OneBitBoxReduction.h"
#include "imaging/model/raster/RKBitmap.h"
#include "imaging/model/support/ProgressRec.h"
#include "imaging/processing/geometry/FilteredResample.h"
#include "imaging/processing/geometry/Stretch.h"
#include "platform/gfx/Color.h"

void FitIntoBox(std::int32_t Width, std::int32_t Height, std::int32_t BoxWidth, std::int32_t BoxHeight,
                std::int32_t& FitWidth, std::int32_t& FitHeight) {
  const double scale = std::min(static_cast<double>(BoxHeight) / Height, static_cast<double>(BoxWidth) / Width);
  FitWidth = std::max<std::int32_t>(1, static_cast<std::int32_t>(Width * scale));
  FitHeight = std::max<std::int32_t>(1, static_cast<std::int32_t>(Height * scale));
}

namespace {

// Thrown by a look at the stop that finds it asked, out of the resampler that looked, whose
// progress reports are the only places between its bands of rows.
struct TReductionStopped {};

class TStopLooks {
 public:
  explicit TStopLooks(const std::function<bool()>& Stopped) : stopped_(Stopped) {}

  const std::function<bool()>& Stopped() const { return stopped_; }
  void Look() const {
    if (stopped_()) throw TReductionStopped{};
  }
  // Looks at the stop at each progress report.
  TRKProgressEvent AtProgress() const {
    return [this](TObject*, std::int32_t) { Look(); };
  }
  // Source's rows, with a look at the stop after each band of them.
  std::function<const std::uint8_t*(std::int32_t)> RowsOf(TRKBaseBitmap* Source) const {
    return [this, Source](std::int32_t y) {
      if (y > 0 && EndsStopBand(y - 1)) Look();
      return Source->GetScanLine(y);
    };
  }

 private:
  const std::function<bool()>& stopped_;
};

void Resample24(TRKBaseBitmap* Source, TRKBitmap* Dest, TResampleFilter Filter, const TStopLooks& Stop) {
  // The filtered resampler needs two pixels each way; smaller pictures are stretched, as
  // all are without a filter. A stretch reads no more than the thumbnail's pixels: it has
  // no stop to look at.
  if (Filter != rfNone && Source->GetWidth() > 1 && Source->GetHeight() > 1)
    _ResampleEx(Source, Dest, Filter, Stop.AtProgress(), nullptr);
  else
    _RKBmpStretchEx(Source, Dest);
}

void Reduce(TRKBaseBitmap* Source, TRKBitmap* Thumb, TResampleFilter Filter, const TStopLooks& Stop) {
  const std::int32_t width = Source->GetWidth();
  const std::int32_t height = Source->GetHeight();
  switch (Source->GetPixelFormat()) {
    case rk1g:
      ReduceOneBitBoxes(width, height, Stop.RowsOf(Source), 0, 0, width - 1, height - 1, Thumb->Width, Thumb->Height,
                        [Thumb](std::int32_t y) { return Thumb->GetScanLine(y); });
      break;
    case rk24RGB:
      Resample24(Source, Thumb, Filter, Stop);
      break;
    default: {
      // Palette and grey formats, which only TRKBitmap holds (the DIB-section raster is 1- or
      // 24-bit), are resampled as 24-bit colour. The source's rows are converted straight
      // into it: a whole copy of a large picture first would take seconds without a look
      // at the stop.
      TRKBitmap rgb;
      if (!dynamic_cast<TRKBitmap&>(*Source).ConvertIntoUnlessStopped(rgb, rk24RGB, Stop.Stopped()))
        throw TReductionStopped{};
      Resample24(&rgb, Thumb, Filter, Stop);
      break;
    }
  }
}

}  // namespace

TThumbReduction ReduceToThumbnail(const TRKThumbSettings& Settings, TRKBaseBitmap* Source,
                                  const std::function<bool()>& Stopped) {
  const std::int32_t width = Source->GetWidth();
  const std::int32_t height = Source->GetHeight();
  TThumbReduction reduced;
  if (width <= 0 || height <= 0) {
    reduced.Picture = std::make_unique<TRKBitmap>();
    reduced.Picture->Allocate(std::max(Settings.ThumbWidth, 1), std::max(Settings.ThumbHeight, 1), rk24RGB);
    reduced.Picture->Fill(static_cast<std::int32_t>(clWhite));
    return reduced;
  }
  if (!Settings.ReduceToThumb) return reduced;
  if (!Settings.EnableResamplingOnMinor && width <= Settings.ThumbWidth && height <= Settings.ThumbHeight)
    return reduced;
  std::int32_t fitWidth = 0;
  std::int32_t fitHeight = 0;
  FitIntoBox(width, height, Settings.ThumbWidth, Settings.ThumbHeight, fitWidth, fitHeight);
  if (fitWidth == width && fitHeight == height) return reduced;
  reduced.Picture = std::make_unique<TRKBitmap>();
  reduced.Picture->Allocate(fitWidth, fitHeight, rk24RGB);
  try {
    Reduce(Source, reduced.Picture.get(), Settings.ZoomFilter, TStopLooks(Stopped));
  } catch (const TReductionStopped&) {
    reduced.Picture.reset();
    reduced.Stopped = true;
  }
  return reduced;
}
