#include <algorithm>

#include "imaging/processing/component/RastekProc.h"
#include "imaging/processing/geometry/Stretch.h"

namespace {

// A transform of no pixels is refused before the working raster is touched: written into
// it, it would leave the image with none.
bool HoldsPixels(const TRKFtImage* FTImage) {
  return FTImage && FTImage->OrigWidth > 0 && FTImage->OrigHeight > 0 && FTImage->ImageSize > 0;
}

}  // namespace

std::unique_ptr<TRKFtImage> TRastekProc::FTCreateImage(TRKFtImageType ImageType, std::int32_t NewWidth,
                                                       std::int32_t NewHeight) {
  if (!PrepareOperation({rk24RGB})) return nullptr;
  auto ft = std::make_unique<TRKFtImage>();
  ft->OnProgress = OnProgress;
  if (NewWidth < 0 && NewHeight < 0) {
    ft->BuildFT(raster_, ImageType);
  } else {
    const std::int64_t w = raster_->Width, h = raster_->Height;
    std::int64_t width = NewWidth, height = NewHeight;
    if (width < 0) width = h > 0 ? height * w / h : 0;
    if (height < 0) height = w > 0 ? width * h / w : 0;
    if (width <= 0 || height <= 0 || std::max(width, height) > kMaxFtImageSize) return nullptr;
    TRKBitmap copy;
    copy.Location = rkMemory;
    copy.Allocate(static_cast<std::int32_t>(width), static_cast<std::int32_t>(height), rk24RGB);
    _RKBmpStretchEx(raster_, &copy);
    ft->BuildFT(&copy, ImageType);
  }
  // An image too large for the square, or one of no pixels, gives no transform.
  if (!HoldsPixels(ft.get())) return nullptr;
  return ft;
}

void TRastekProc::FTConvertFrom(const TRKFtImage* FTImage) {
  if (!HoldsPixels(FTImage) || !PrepareOperation({})) return;
  FTImage->BuildBitmap(raster_);
  Update();
}

void TRastekProc::FTDisplayFrom(const TRKFtImage* FTImage) {
  if (!HoldsPixels(FTImage) || !PrepareOperation({})) return;
  FTImage->GetFTImage(raster_);
  Update();
}
