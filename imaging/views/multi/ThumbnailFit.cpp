#include "imaging/views/multi/ThumbnailFit.h"

#include <algorithm>

#include "imaging/model/raster/RKBitmap.h"
#include "imaging/processing/geometry/FilteredResample.h"
#include "imaging/processing/geometry/OneBitReduce.h"
#include "imaging/processing/geometry/Stretch.h"
#include "platform/gfx/Color.h"

void FitIntoBox(std::int32_t Width, std::int32_t Height, std::int32_t BoxWidth, std::int32_t BoxHeight,
                std::int32_t& FitWidth, std::int32_t& FitHeight) {
  const double scale = std::min(static_cast<double>(BoxHeight) / Height, static_cast<double>(BoxWidth) / Width);
  FitWidth = std::max<std::int32_t>(1, static_cast<std::int32_t>(Width * scale));
  FitHeight = std::max<std::int32_t>(1, static_cast<std::int32_t>(Height * scale));
}

namespace {

void Resample24(TRKBaseBitmap* Source, TRKBitmap* Dest, TResampleFilter Filter) {
  // The filtered resampler needs two pixels each way; smaller pictures are stretched.
  if (Filter != rfNone && Source->GetWidth() > 1 && Source->GetHeight() > 1)
    _ResampleEx(Source, Dest, Filter, nullptr, nullptr);
  else
    _RKBmpStretchEx(Source, Dest);
}

}  // namespace

std::unique_ptr<TRKBitmap> ReduceToThumbnail(const TRKThumbSettings& Settings, TRKBaseBitmap* Source) {
  const std::int32_t width = Source->GetWidth();
  const std::int32_t height = Source->GetHeight();
  if (width <= 0 || height <= 0) {
    auto blank = std::make_unique<TRKBitmap>();
    blank->Allocate(std::max(Settings.ThumbWidth, 1), std::max(Settings.ThumbHeight, 1), rk24RGB);
    blank->Fill(static_cast<std::int32_t>(clWhite));
    return blank;
  }
  if (!Settings.ReduceToThumb) return nullptr;
  if (!Settings.EnableResamplingOnMinor && width <= Settings.ThumbWidth && height <= Settings.ThumbHeight)
    return nullptr;
  std::int32_t fitWidth = 0;
  std::int32_t fitHeight = 0;
  FitIntoBox(width, height, Settings.ThumbWidth, Settings.ThumbHeight, fitWidth, fitHeight);
  if (fitWidth == width && fitHeight == height) return nullptr;
  auto thumb = std::make_unique<TRKBitmap>();
  thumb->Allocate(fitWidth, fitHeight, rk24RGB);
  switch (Source->GetPixelFormat()) {
    case rk1g:
      _SubResample1bitFilteredEx(Source, 0, 0, width - 1, height - 1, thumb.get());
      break;
    case rk24RGB:
      Resample24(Source, thumb.get(), Settings.ZoomFilter);
      break;
    default: {
      // Palette and grey formats are resampled as 24-bit colour.
      TRKBitmap rgb;
      rgb.Assign(Source);
      rgb.ConvertToPixelFormat(rk24RGB);
      if (rgb.PixelFormat == rk24RGB) Resample24(&rgb, thumb.get(), Settings.ZoomFilter);
      break;
    }
  }
  return thumb;
}
