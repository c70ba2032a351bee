// Square resolution: the image is resized along one side so that both resolutions equal
// the one of the side that is kept.

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "imaging/io/component/RastekIO.h"
#include "imaging/processing/geometry/FilteredResample.h"
#include "imaging/processing/geometry/Stretch.h"

namespace {

// Rasters address their rows and their whole block with 32-bit lengths.
constexpr long double kMaxRasterBytes = 2147483647.0L;

bool FitsRaster(std::int64_t Width, std::int64_t Height, std::int32_t BitCount) {
  if (Width < 1 || Height < 1) return false;
  const long double rowBytes = std::floor((static_cast<long double>(Width) * BitCount + 31) / 32) * 4;
  return rowBytes * static_cast<long double>(Height) <= kMaxRasterBytes;
}

// Trunc(Side / From x To) in floating point, as a 64-bit value so that a side far beyond
// any raster is still compared, not wrapped.
std::int64_t ScaledSide(std::int32_t Side, std::int32_t From, std::int32_t To) {
  const double scaled = static_cast<double>(Side) / From * To;
  return scaled >= 9.0e18 ? INT64_MAX : static_cast<std::int64_t>(scaled);
}

}  // namespace

void TRastekIO::AdjustDPI() {
  TIOParamsVals& params = *IOParams;
  if (params.DpiX == params.DpiY || params.DpiX <= 0 || params.DpiY <= 0) return;
  TRKBitmap* raster = PreparedRaster();
  if (!raster) return;
  std::int64_t width = params.Width;
  std::int64_t height = params.Height;
  const bool shortHeight = params.Height < params.Width;
  if (shortHeight) {
    height = ScaledSide(params.Height, params.DpiY, params.DpiX);
  } else {
    width = ScaledSide(params.Width, params.DpiX, params.DpiY);
  }
  const TRKPixelFormat format = FilteredAdjustDPI ? rk24RGB : raster->PixelFormat;
  // A resolution pair such as 1000000 x 1 would ask for gigabytes, or leave no pixels.
  if (!FitsRaster(width, height, std::max(RKBitCountOf(format), 1))) return;
  if (shortHeight) {
    params.DpiY = params.DpiX;
    params.Height = static_cast<std::int32_t>(height);
  } else {
    params.DpiX = params.DpiY;
    params.Width = static_cast<std::int32_t>(width);
  }

  std::unique_ptr<TRKBitmap> alpha;
  if (raster->GetHasAlphaChannel()) {
    alpha = std::make_unique<TRKBitmap>();
    alpha->Assign(raster->GetAlphaChannel());
  }
  TRKBitmap scratch;
  scratch.Allocate(params.Width, params.Height, format);
  if (FilteredAdjustDPI) {
    raster->SetPixelFormat(rk24RGB);
    _ResampleEx(raster, &scratch, rfFastLinear, nullptr, nullptr);
  } else {
    _RKBmpStretchEx(raster, &scratch);
    // The stretch copies pixels only; palette indexes mean nothing without their colours.
    for (std::int32_t i = 0; i < raster->GetPaletteLength(); ++i) scratch.SetPalette(i, raster->GetPalette(i));
  }
  raster->Assign(&scratch);
  if (alpha) _RKBmpStretchEx(alpha.get(), raster->GetAlphaChannel());
}
