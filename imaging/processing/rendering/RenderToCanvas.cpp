/*
 * Scales the image as a whole in memory and then sends it to the canvas band by band. Each band's
 * rows are copied into a bitmap, passed through a gamma table when one applies, and handed over as
 * a device-independent bitmap. The scaled raster must end up as 1 bit or 24 bit, because the band
 * bitmap takes one of these two formats. MemoryThreshold limits the band alone, not the scaled
 * raster.
 */
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

#include "imaging/model/raster/RKBitmap.h"
#include "imaging/model/support/PixelFunctions.h"
#include "imaging/processing/geometry/FilteredResample.h"
#include "imaging/processing/geometry/Stretch.h"
#include "imaging/processing/rendering/RasterRendering.h"
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Canvas.h"
#include "platform/gfx/DibBits.h"
#include "platform/gfx/DrawDib.h"

namespace {

bool OneBytePerPixelOrGrey16(TRKPixelFormat Format) { return Format == rk8p || Format == rk8g || Format == rk16g; }

// The image at the target size, in a format whose rows a band bitmap shows: 1-bit or 24-bit.
void ScaleForCanvas(TRKBitmap& Image, std::int32_t Width, std::int32_t Height, TResampleFilter Filter,
                    TRKBitmap& Scaled) {
  if (Filter == rfNone) {
    Scaled.Allocate(Width, Height, Image.PixelFormat);
    _RKBmpStretchEx(&Image, &Scaled);
    if (OneBytePerPixelOrGrey16(Image.PixelFormat)) {
      // The stretch keeps the source format, so the palette has to be in place before the
      // conversion to colours.
      for (std::int32_t i = 0; i < Image.GetPaletteLength(); ++i) Scaled.SetPalette(i, Image.GetPalette(i));
      Scaled.ConvertToPixelFormat(rk24RGB);
    }
    return;
  }
  Scaled.Allocate(Width, Height, rk24RGB);
  if (Image.PixelFormat == rk1g) {
    _Resample1bitEx(&Image, &Scaled, Filter);
  } else if (OneBytePerPixelOrGrey16(Image.PixelFormat)) {
    // The filters read 24-bit pixels only.
    TRKBitmap colors;
    // The conversion works on a copy, which leaves the caller's image in its own format.
    colors.AssignImage(&Image);
    colors.ConvertToPixelFormat(rk24RGB);
    _ResampleEx(&colors, &Scaled, Filter, {}, nullptr);
  } else {
    _ResampleEx(&Image, &Scaled, Filter, {}, nullptr);
  }
}

// Gamma must not be 0. With Gamma 2 the byte 64 becomes 255 x sqrt(64 / 255) = 127.7, rounded to
// 128, while 0 and 255 stay as they are.
std::array<std::uint8_t, 256> DisplayGammaTable(double Gamma) {
  std::array<std::uint8_t, 256> table{};
  for (std::int32_t v = 0; v < 256; ++v)
    table[static_cast<std::size_t>(v)] =
        static_cast<std::uint8_t>(blimit(static_cast<std::int32_t>(std::nearbyint(255 * std::pow(v / 255.0, 1 / Gamma)))));
  return table;
}

// Unlocks on every way out of the scope, the early return of DrawBand included. It cannot be
// copied, as a copy would unlock a second time.
class CanvasLock {
 public:
  explicit CanvasLock(TCanvas& Canvas) : canvas_(Canvas) { canvas_.Lock(); }
  ~CanvasLock() { canvas_.Unlock(); }
  CanvasLock(const CanvasLock&) = delete;
  CanvasLock& operator=(const CanvasLock&) = delete;

 private:
  TCanvas& canvas_;
};

void DrawBand(TCanvas& Canvas, TBitmap& Band, std::int32_t x, std::int32_t y) {
  const CanvasLock lock(Canvas);
  DWORD infoSize = 0, imageSize = 0;
  GetDIBSizes(Band, infoSize, imageSize);
  std::vector<std::uint8_t> info(infoSize), bits(imageSize);
  // A band whose bits cannot be had is skipped without a report, and the caller goes on with the
  // next one.
  if (!GetDIB(Band, info.data(), bits.data())) return;
  StretchDIBits(Canvas.Handle(), x, y, Band.Width(), Band.Height(), 0, 0, Band.Width(), Band.Height(), bits.data(),
                reinterpret_cast<const BITMAPINFOHEADER*>(info.data()), DIB_RGB_COLORS, SRCCOPY);
  // Pending drawing is carried out while the canvas is still locked.
  GdiFlush();
}

}  // namespace

std::int32_t RenderBandHeight(std::int32_t MemoryThreshold, std::int32_t dxDst, std::int32_t dyDst) {
  // Rows are counted as 24-bit ones even when the band turns out to be 1 bit. A width of 100 takes
  // 300 bytes a row, so a threshold of 10000 gives 33 rows.
  const std::int64_t rowBytes = DibRowLength(dxDst, 24);
  // A threshold of 0, below 0 or below one row would give bands of no rows, which never end.
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(MemoryThreshold / rowBytes, 1, std::max(dyDst, 1)));
}

void RenderToCanvas(TRKBitmap* Image, TCanvas* ACanvas, std::int32_t xDst, std::int32_t yDst, std::int32_t dxDst,
                    std::int32_t dyDst, TResampleFilter Filter, double Gamma) {
  if (Image->PixelFormat == rknull || Image->Width <= 0 || Image->Height <= 0 || dxDst <= 0 || dyDst <= 0) return;
  const std::int32_t bandHeight = RenderBandHeight(Image->MemoryThreshold, dxDst, dyDst);
  TRKBitmap scaled;
  ScaleForCanvas(*Image, dxDst, dyDst, Filter, scaled);
  TBitmap band;
  band.SetPixelFormat(scaled.PixelFormat == rk1g ? pf1bit : pf24bit);
  band.SetSize(dxDst, bandHeight);
  // A byte of a 1-bit row holds eight pixels, which a mapping of byte values would scramble.
  const bool gamma = band.PixelFormat() == pf24bit && Gamma != 1 && Gamma > 0;
  const std::array<std::uint8_t, 256> table = gamma ? DisplayGammaTable(Gamma) : std::array<std::uint8_t, 256>{};
  // The two row lengths may differ, and taking the smaller one keeps the copy inside both rows.
  const auto rowBytes = static_cast<std::size_t>(std::min<std::int64_t>(scaled.GetRowLen(), DibRowLength(dxDst, BitmapBitsPerPixel(band.PixelFormat()))));
  std::int32_t y = 0;
  while (y < dyDst) {
    const std::int32_t rows = std::min(bandHeight, dyDst - y);
    // The last band shrinks, since DrawBand sends the full height of the bitmap and would repeat
    // old rows below the image. A height of 100 in bands of 33 is drawn as 33, 33, 33 and 1.
    if (rows < band.Height()) band.SetHeight(rows);
    for (std::int32_t r = 0; r < rows; ++r) {
      auto* out = static_cast<std::uint8_t*>(band.ScanLine(r));
      std::memcpy(out, scaled.GetScanLine(y + r), rowBytes);
      if (gamma)
        for (std::size_t i = 0; i < rowBytes; ++i) out[i] = table[out[i]];
    }
    DrawBand(*ACanvas, band, xDst, yDst + y);
    y += rows;
  }
}
