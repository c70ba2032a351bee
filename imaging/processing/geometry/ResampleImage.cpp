/*
 * Resizes an image in place by way of a temporary raster. The requested sides are first resolved
 * to a real size, then the pixels are resampled by a routine chosen from the filter and pixel
 * format, and the result is assigned back. An alpha channel takes its own path as a mask: copied
 * out, resampled to the same size and stored again.
 */
#include "imaging/processing/geometry/ResampleImage.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <optional>

#include "imaging/model/raster/Mask.h"
#include "imaging/model/raster/RKBitmap.h"
#include "imaging/processing/geometry/FilteredResample.h"
#include "imaging/processing/geometry/Stretch.h"

namespace {

struct TTargetSize {
  std::int32_t Width;
  std::int32_t Height;
};

// A side given as 0 keeps the current one; -1 is left to the other side.
std::int64_t GivenSide(std::int32_t Given, std::int32_t Current) {
  return Given > 0 ? Given : Given == 0 ? Current : std::abs(std::int64_t{Given});
}

// Settles the width first, then lets a height of -1 follow from it. A 400 x 300 image asked for -1
// x 150 gets the width 400 * 150 / 300 = 200. The divisions need both current sides above 0, which
// ResampleImage checks beforehand.
std::optional<TTargetSize> TargetSize(std::int32_t NewWidth, std::int32_t NewHeight, std::int32_t Width,
                                      std::int32_t Height) {
  if (NewWidth < 0 && NewHeight < 0) return std::nullopt;
  // For a height of -1 this yields a mere 1, which the width never uses: the width is not negative
  // then, and the height is replaced below.
  std::int64_t h = GivenSide(NewHeight, Height);
  std::int64_t w = NewWidth == -1 ? Width * h / Height : GivenSide(NewWidth, Width);
  // The division can round down to 0: 2 x 300 at height 100 gives 200 / 300, so a side is kept at
  // 1 or more.
  w = std::max<std::int64_t>(w, 1);
  if (NewHeight == -1) h = std::max<std::int64_t>(w * Height / Width, 1);
  constexpr std::int64_t kLargest = std::numeric_limits<std::int32_t>::max();
  if (w > kLargest || h > kLargest) return std::nullopt;
  return TTargetSize{static_cast<std::int32_t>(w), static_cast<std::int32_t>(h)};
}

void ResamplePixels(TRKBitmap* Image, TRKBitmap& Resized, const TTargetSize& Size, TResampleFilter FilterType,
                    const TRKProgressEvent& OnProgress, TObject* Sender) {
  if (FilterType == rfNone) {
    Resized.Allocate(Size.Width, Size.Height, Image->PixelFormat);
    _RKBmpStretchEx(Image, &Resized);
    return;
  }
  Resized.Allocate(Size.Width, Size.Height, rk24RGB);
  if (Image->PixelFormat == rk1g) {
    _Resample1bitEx(Image, &Resized, FilterType);
  } else if (Image->PixelFormat == rk24RGB) {
    _ResampleEx(Image, &Resized, FilterType, OnProgress, Sender);
  } else {
    // The filters work on 24 bits: palette and grey images are made 24-bit first rather
    // than left with pixels nobody wrote.
    TRKBitmap converted;
    // The conversion is done on a copy, so the caller's image keeps its format until the result is
    // assigned.
    converted.AssignImage(Image);
    converted.SetPixelFormat(rk24RGB);
    _ResampleEx(&converted, &Resized, FilterType, OnProgress, Sender);
  }
}

}  // namespace

std::string ResampleCaption(std::int32_t NewWidth, std::int32_t NewHeight) {
  return "Resample " + std::to_string(NewWidth) + "," + std::to_string(NewHeight);
}

void ResampleImage(TRKBitmap* Image, std::int32_t NewWidth, std::int32_t NewHeight, TResampleFilter FilterType,
                   const TRKProgressEvent& OnProgress, TObject* Sender) {
  if (Image->Width <= 0 || Image->Height <= 0) return;
  const std::optional<TTargetSize> size = TargetSize(NewWidth, NewHeight, Image->Width, Image->Height);
  if (!size) return;
  TRKBitmap resized;
  ResamplePixels(Image, resized, *size, FilterType, OnProgress, Sender);
  std::optional<TRKMask> alpha;
  // The alpha is copied at the old size before the assignment below overwrites the image.
  if (Image->GetHasAlphaChannel()) Image->GetAlphaChannel()->CopyToTRKMask(&alpha.emplace());
  Image->AssignImage(&resized);
  if (!alpha) return;
  TRKMask resizedAlpha;
  resizedAlpha.AllocateBits(size->Width, size->Height, 8);
  _ResampleAlpha(&*alpha, &resizedAlpha, FilterType == rfNone ? rfFastLinear : FilterType);
  Image->GetAlphaChannel()->CopyFromTRKMask(&resizedAlpha);
}
