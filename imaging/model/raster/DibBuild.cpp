/*
 * Builds a packed DIB (header, colour table for 1 bit, rows) in a movable global memory block from
 * a rectangle of a raster. Both entry points reduce their source to a size, a bit count, a row
 * length and a function that yields a row, and BuildDib does the rest. Success hands the caller an
 * unlocked handle to own; null means no source, a rectangle that is empty or leaves it, or a
 * refused allocation.
 */
#include <cstring>
#include <functional>

#include "imaging/model/raster/CopyBits.h"
#include "imaging/model/raster/DibCopy.h"
#include "imaging/model/raster/PixelFormat.h"
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Dib.h"

namespace {

// The block is one DWORD longer than header, colour table and rows.
constexpr std::size_t kBlockSlack = 4;

using TRowSource = std::function<const std::uint8_t*(std::int32_t row)>;

HGLOBAL BuildDib(std::int32_t width, std::int32_t height, std::int32_t bitCount, std::int32_t srcRowLen,
                 const TRowSource& rowOf, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
  if (x2 == 0) x2 = width;
  if (y2 == 0) y2 = height;
  // A right or bottom edge beyond the source is refused, not clamped; zero has already been
  // replaced by the full side.
  if (x1 < 0 || y1 < 0 || x2 > width || y2 > height || x1 >= x2 || y1 >= y2) return nullptr;
  const std::int32_t w = x2 - x1, h = y2 - y1;
  const std::int64_t rowLen = DibRowLength(w, bitCount);
  const std::size_t table = bitCount == 1 ? 2 * sizeof(RGBQUAD) : 0;
  // For 100 by 10 pixels at 1 bit: 40 header + 4 slack + 8 table + 16 * 10 rows = 212 bytes.
  const std::size_t bytes = sizeof(BITMAPINFOHEADER) + kBlockSlack + table + static_cast<std::size_t>(rowLen * h);
  // Zeroed memory matters because the row copies leave the padding alone: 5 pixels at 24 bits fill
  // 15 bytes of a 16-byte row.
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE | GMEM_ZEROINIT, bytes);
  if (!block) return nullptr;
  auto* p = static_cast<std::uint8_t*>(GlobalLock(block));
  BITMAPINFOHEADER header{};
  header.biSize = sizeof(BITMAPINFOHEADER);
  header.biWidth = w;
  header.biHeight = h;
  header.biPlanes = 1;
  header.biBitCount = static_cast<WORD>(bitCount);
  header.biCompression = BI_RGB;
  std::memcpy(p, &header, sizeof header);
  std::uint8_t* out = p + sizeof header;
  if (bitCount == 1) {
    const RGBQUAD colors[2] = {{0, 0, 0, 0}, {kWhite8, kWhite8, kWhite8, kWhite8}};
    std::memcpy(out, colors, sizeof colors);
    out += sizeof colors;
  }
  if (bitCount == 1 || bitCount == 24) {
    // The rows go out bottom first, as the positive biHeight promises; out advances by the padded
    // row length.
    for (std::int32_t y = y2 - 1; y >= y1; --y, out += rowLen) {
      const std::uint8_t* row = rowOf(y);
      if (bitCount == 24)
        std::memcpy(out, row + std::int64_t{x1} * 3, static_cast<std::size_t>(w) * 3);
      else
        _CopyBits(out, row, 0, srcRowLen, w, x1);
    }
  }
  GlobalUnlock(block);
  return block;
}

}  // namespace

HGLOBAL _CopyBitmaptoDIBEx(TRKBaseBitmap* Bitmap, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
  if (!Bitmap) return nullptr;
  const TRKPixelFormat format = Bitmap->GetPixelFormat();
  const std::int32_t bitCount = format == rk24RGB ? 24 : format == rk1g ? 1 : 0;
  return BuildDib(Bitmap->GetWidth(), Bitmap->GetHeight(), bitCount, Bitmap->GetRowLen(),
                  [Bitmap](std::int32_t row) { return Bitmap->GetScanLine(row); }, x1, y1, x2, y2);
}

HGLOBAL _CopyBitmaptoDIB(TBitmap* Bitmap, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
  if (!Bitmap) return nullptr;
  const TPixelFormat format = Bitmap->PixelFormat();
  const std::int32_t bitCount = format == pf24bit ? 24 : format == pf1bit ? 1 : 0;
  // The full source row length, not the rectangle's: BuildDib passes it to _CopyBits as the read
  // limit for 1-bit rows.
  const auto rowLen = static_cast<std::int32_t>(DibRowLength(Bitmap->Width(), bitCount));
  return BuildDib(Bitmap->Width(), Bitmap->Height(), bitCount, rowLen,
                  [Bitmap](std::int32_t row) { return static_cast<const std::uint8_t*>(Bitmap->ScanLine(row)); }, x1,
                  y1, x2, y2);
}
