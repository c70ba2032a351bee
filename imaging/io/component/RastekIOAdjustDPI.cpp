#include "imaging/io/component/SquareDpi.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "imaging/io/component/RastekIO.h"
#include "imaging/processing/geometry/FilteredResample.h"
#include "imaging/processing/geometry/Stretch.h"

namespace {

// Rasters address their rows and their whole block with 32-bit lengths.
constexpr long double kMaxRasterBytes = 2147483647.0L;
// The most a side grows by.
constexpr std::int64_t kMaxStretch = 16;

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

bool MakeDpiSquare(TRKBitmap& Raster, TIOParamsVals& Params, bool Filtered) {
  if (Params.DpiX == Params.DpiY || Params.DpiX <= 0 || Params.DpiY <= 0) return false;
  if (Raster.Width <= 0 || Raster.Height <= 0) return false;
  std::int64_t width = Raster.Width;
  std::int64_t height = Raster.Height;
  const bool shortHeight = height < width;
  if (shortHeight) {
    height = ScaledSide(Raster.Height, Params.DpiY, Params.DpiX);
  } else {
    width = ScaledSide(Raster.Width, Params.DpiX, Params.DpiY);
  }
  const TRKPixelFormat format = Filtered ? rk24RGB : Raster.PixelFormat;
  // A resolution pair such as 1000000 x 1 would ask for gigabytes, or leave no pixels; no
  // real pixel is more than kMaxStretch times as long as it is wide.
  if (!FitsRaster(width, height, std::max(RKBitCountOf(format), 1))) return false;
  if (width * height / kMaxStretch > static_cast<std::int64_t>(Raster.Width) * Raster.Height) return false;
  if (shortHeight) {
    Params.DpiY = Params.DpiX;
  } else {
    Params.DpiX = Params.DpiY;
  }
  Params.Width = static_cast<std::int32_t>(width);
  Params.Height = static_cast<std::int32_t>(height);

  std::unique_ptr<TRKBitmap> alpha;
  if (Raster.GetHasAlphaChannel()) {
    alpha = std::make_unique<TRKBitmap>();
    alpha->Assign(Raster.GetAlphaChannel());
  }
  TRKBitmap scratch;
  scratch.Allocate(Params.Width, Params.Height, format);
  if (Filtered) {
    Raster.SetPixelFormat(rk24RGB);
    _ResampleEx(&Raster, &scratch, rfFastLinear, nullptr, nullptr);
  } else {
    _RKBmpStretchEx(&Raster, &scratch);
    // The stretch copies pixels only; palette indexes mean nothing without their colours.
    for (std::int32_t i = 0; i < Raster.GetPaletteLength(); ++i) scratch.SetPalette(i, Raster.GetPalette(i));
  }
  Raster.Assign(&scratch);
  if (alpha) _RKBmpStretchEx(alpha.get(), Raster.GetAlphaChannel());
  return true;
}

void TRastekIO::AdjustDPI() {
  if (TRKBitmap* raster = PreparedRaster()) MakeDpiSquare(*raster, *IOParams, FilteredAdjustDPI);
}
