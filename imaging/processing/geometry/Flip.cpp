/*
 * Mirrors a raster in place, either by exchanging whole rows or by reversing the pixels within
 * each row. _FlipEx applies the same direction to the colour raster and then to its alpha channel,
 * each by its own pixel format and size. Empty rasters are left alone.
 */
#include "imaging/processing/geometry/Flip.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "imaging/model/raster/RKBitmap.h"
#include "imaging/model/support/PixelFunctions.h"

namespace {

// Rows go through copies: on file storage a row pointer lasts only until the next one.
void SwapRows(TRKBitmap* Bitmap) {
  const auto bytes = static_cast<std::size_t>(Bitmap->GetRowLen());
  std::vector<std::uint8_t> upper(bytes), lower(bytes);
  // The two indices meet in the middle: of 5 rows, 0 and 4, then 1 and 3 change places, and row 2
  // stays.
  for (std::int32_t y = 0, z = Bitmap->Height - 1; y < z; ++y, --z) {
    std::memcpy(upper.data(), Bitmap->GetScanLine(y), bytes);
    std::memcpy(lower.data(), Bitmap->GetScanLine(z), bytes);
    std::memcpy(Bitmap->GetScanLine(y), lower.data(), bytes);
    std::memcpy(Bitmap->GetScanLine(z), upper.data(), bytes);
  }
}

void MirrorRows(TRKBitmap* Bitmap) {
  const std::int32_t w = Bitmap->Width;
  const std::int32_t bitCount = Bitmap->GetBitCount();
  std::vector<std::uint8_t> mirrored(static_cast<std::size_t>(Bitmap->GetRowLen()));
  for (std::int32_t y = 0; y < Bitmap->Height; ++y) {
    std::uint8_t* row = Bitmap->GetScanLine(y);
    if (bitCount == 1) {
      // Clearing first leaves the padding bits after the last pixel zero: with 10 pixels, pixel 0
      // moves to 9 and nothing is written beyond it.
      std::fill(mirrored.begin(), mirrored.end(), std::uint8_t{0});
      for (std::int32_t x = 0; x < w; ++x)
        _SetPixelbw(mirrored.data(), static_cast<std::uint32_t>(w - 1 - x), _GetPixelbw(row, static_cast<std::uint32_t>(x)));
      std::memcpy(row, mirrored.data(), mirrored.size());
      continue;
    }
    const std::int32_t bytes = bitCount / 8;
    // Whole pixels change places, so the bytes within each keep their order.
    for (std::int32_t x = 0, z = w - 1; x < z; ++x, --z)
      std::swap_ranges(row + x * bytes, row + (x + 1) * bytes, row + z * bytes);
  }
}

void Mirror(TRKBitmap* Bitmap, TFlipDir Dir) {
  if (Bitmap->PixelFormat == rknull || Bitmap->Width <= 0 || Bitmap->Height <= 0) return;
  if (Dir == fdVertical)
    SwapRows(Bitmap);
  else
    MirrorRows(Bitmap);
}

}  // namespace

void _FlipEx(TRKBitmap* Bitmap, TFlipDir Dir) {
  Mirror(Bitmap, Dir);
  if (Bitmap->GetHasAlphaChannel()) Mirror(Bitmap->GetAlphaChannel(), Dir);
}
