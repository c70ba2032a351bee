/*
 * Builds the upright picture in a separate buffer by asking, for each output pixel, which stored
 * pixel belongs there, then reallocates the bitmap and copies the rows back. The mask follows in
 * the same way once the bitmap is done. A stop seen while a plane is being reordered leaves that
 * plane as it was, so a stop during the mask's turn leaves a turned bitmap beside an unturned
 * mask.
 */
#include "imaging/io/formats/tiff/TIFFOrientation.h"

#include <cstring>
#include <optional>
#include <vector>

#include "imaging/model/support/ProgressRec.h"

namespace {

struct Source {
  std::int32_t x;
  std::int32_t y;
};

// The stored pixel shown at (x, y) of the upright picture of a stored W x H page.
Source StoredPixel(std::int32_t Orientation, std::int32_t x, std::int32_t y, std::int32_t W, std::int32_t H) {
  switch (Orientation) {
    case 2:
      return {W - 1 - x, y};
    case 3:
      return {W - 1 - x, H - 1 - y};
    case 4:
      return {x, H - 1 - y};
    case 5:
      return {y, x};
    case 6:
      // For a stored page of 4 x 3 the upright one is 3 x 4: its (0, 0) comes from stored (0, 2)
      // and its (2, 0) from stored (0, 0).
      return {y, H - 1 - x};
    case 7:
      return {W - 1 - y, H - 1 - x};
    case 8:
      return {W - 1 - y, x};
    default:
      return {x, y};
  }
}

bool Swaps(std::int32_t Orientation) { return Orientation >= 5 && Orientation <= 8; }

// Reorders a plane of Width x Height pixels of BitsPerPixel (1, 8 or 24) given by rows;
// nothing when Stopped says stop.
template <typename RowOf>
std::optional<std::vector<std::uint8_t>> Reordered(RowOf row, std::int32_t W, std::int32_t H, std::int32_t bpp,
                                                   std::int32_t Orientation, std::int32_t outW, std::int32_t outH,
                                                   std::int32_t outRowLen, const std::function<bool()>& Stopped) {
  if (Stopped()) return std::nullopt;
  std::vector<std::uint8_t> out(static_cast<std::size_t>(outRowLen) * static_cast<std::size_t>(outH), 0);
  for (std::int32_t y = 0; y < outH; ++y) {
    if (EndsStopBand(y) && Stopped()) return std::nullopt;
    std::uint8_t* dst = out.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(outRowLen);
    for (std::int32_t x = 0; x < outW; ++x) {
      const Source s = StoredPixel(Orientation, x, y, W, H);
      const std::uint8_t* src = row(s.y);
      if (bpp == 1) {
        // The leftmost pixel is the high bit: x = 10 is byte 1, shift 5, and is written with mask
        // 0x20. Clear bits need no write because the buffer starts zeroed.
        if (src[s.x >> 3] >> (7 - (s.x & 7)) & 1)
          dst[x >> 3] = static_cast<std::uint8_t>(dst[x >> 3] | (0x80 >> (x & 7)));
      } else {
        const std::int32_t n = bpp / 8;
        std::memcpy(dst + x * n, src + s.x * n, static_cast<std::size_t>(n));
      }
    }
  }
  return out;
}

}  // namespace

void TIFFApplyOrientation(TRKBitmap& Bitmap, TRKMask* Mask, std::int32_t Orientation,
                          const std::function<bool()>& Stopped) {
  if (Orientation < 2 || Orientation > 8) return;
  const std::int32_t W = Bitmap.Width;
  const std::int32_t H = Bitmap.Height;
  const std::int32_t outW = Swaps(Orientation) ? H : W;
  const std::int32_t outH = Swaps(Orientation) ? W : H;
  const TRKPixelFormat format = Bitmap.PixelFormat;
  const std::int32_t bpp = format == rk1g ? 1 : 24;
  // Rows in the buffer are packed to whole bytes: 10 pixels take 2 bytes at 1 bit and 30 at 24
  // bits.
  const auto outRowLen = static_cast<std::int32_t>((static_cast<std::int64_t>(outW) * bpp + 7) / 8);
  const auto pixels = Reordered([&](std::int32_t y) { return Bitmap.GetScanLine(y); }, W, H, bpp, Orientation, outW,
                                outH, outRowLen, Stopped);
  if (!pixels) return;
  Bitmap.Allocate(outW, outH, format);
  // Going through the scan lines keeps the copy independent of the bitmap's own row spacing.
  for (std::int32_t y = 0; y < outH; ++y)
    std::memcpy(Bitmap.GetScanLine(y), pixels->data() + static_cast<std::size_t>(y) * outRowLen,
                static_cast<std::size_t>(outRowLen));
  // Compared with the stored size, since the bitmap already has the turned one.
  if (Mask && Mask->Bits && Mask->Width == W && Mask->Height == H && Mask->BitsPerPixel == 8) {
    const auto alpha = Reordered([&](std::int32_t y) { return Mask->GetScanLine(y); }, W, H, 8, Orientation, outW,
                                 outH, outW, Stopped);
    if (!alpha) return;
    // Kept across the rebuilding of the mask, so that the turn does not change it.
    const bool full = Mask->Full;
    Mask->AllocateBits(outW, outH, 8);
    Mask->Fill(255);
    for (std::int32_t y = 0; y < outH; ++y)
      std::memcpy(Mask->GetScanLine(y), alpha->data() + static_cast<std::size_t>(y) * outW,
                  static_cast<std::size_t>(outW));
    Mask->Full = full;
  }
}
