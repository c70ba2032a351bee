/*
 * Copies framework bitmaps, whole or by rectangle, and swaps blue and red in colour arrays. Both
 * bitmap copies set Dest's format at a size of 1 by 1, then its final size, then move the pixels:
 * the rectangle row by row, the whole bitmap as one block. The colour routines share a single swap
 * loop.
 */
#include "imaging/model/raster/BitmapCopy.h"

#include <cstring>
#include <utility>

#include "imaging/model/raster/CopyBits.h"
#include "imaging/model/raster/PixelFormat.h"
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Dib.h"

void _CopyBitmapRect(TBitmap* Source, TBitmap* Dest, std::int32_t x1, std::int32_t y1, std::int32_t x2,
                     std::int32_t y2) {
  if (!Source || !Dest || Source == Dest) return;
  const std::int32_t width = Source->Width(), height = Source->Height();
  // With a width of 100, x1 = 40 and x2 = 0 or 250 both give columns 40 to 99.
  if (x2 == 0 || x2 > width) x2 = width;
  if (y2 == 0 || y2 > height) y2 = height;
  if (x1 < 0 || y1 < 0 || x1 >= x2 || y1 >= y2) return;
  const TPixelFormat format = Source->PixelFormat();
  // Shrinking first means the format change meets a single pixel, not the whole old picture.
  Dest->SetSize(1, 1);
  Dest->SetPixelFormat(format);
  Dest->SetSize(x2 - x1, y2 - y1);
  if (format != pf24bit && format != pf1bit) return;
  const std::int32_t srcRowLen = _PixelFormat2RowLen(width, format);
  for (std::int32_t y = y1; y < y2; ++y) {
    const auto* from = static_cast<const std::uint8_t*>(Source->ScanLine(y));
    auto* to = static_cast<std::uint8_t*>(Dest->ScanLine(y - y1));
    // A 24-bit pixel starts on a byte, a 1-bit one may not: x1 = 10 is bit 2 of byte 1, and
    // _CopyBits shifts it to bit 0 of the new row.
    if (format == pf24bit)
      std::memcpy(to, from + std::int64_t{x1} * 3, static_cast<std::size_t>(x2 - x1) * 3);
    else
      _CopyBits(to, from, 0, srcRowLen, x2 - x1, x1);
  }
}

void RKCopyBitmap(TBitmap* Source, TBitmap* Dest) {
  if (!Source || !Dest || Source == Dest) return;
  Dest->SetSize(1, 1);
  Dest->SetPixelFormat(Source->PixelFormat());
  if (!Source->Palette().empty()) Dest->SetPalette(Source->Palette());
  if (Source->Width() < 1 || Source->Height() < 1) return;
  Dest->SetSize(Source->Width(), Source->Height());
  // The row length the bitmap stores, in 64 bits: pf15bit and pfDevice pixels take 16 and
  // 32 bits there, and a 32-bit bit count of a wide row would wrap to a few bytes.
  const std::int64_t rowLen = DibRowLength(Source->Width(), BitmapBitsPerPixel(Source->PixelFormat()));
  // Rows are stored bottom-up, so the last row has the lowest address and one copy from there
  // covers the whole picture, padding included.
  std::memcpy(Dest->ScanLine(Dest->Height() - 1), Source->ScanLine(Source->Height() - 1),
              static_cast<std::size_t>(rowLen) * static_cast<std::size_t>(Source->Height()));
}

TBitmap* RKCloneBitmap(TBitmap* Source) {
  auto* copy = new TBitmap;
  RKCopyBitmap(Source, copy);
  return copy;
}

void _RGB2BGR(TRGB* Colors, std::int32_t N) {
  for (std::int32_t i = 0; i < N; ++i) std::swap(Colors[i].b, Colors[i].r);
}

// The swap is its own inverse, so both directions share it.
void _BGR2RGB(TRGB* Colors, std::int32_t N) { _RGB2BGR(Colors, N); }

void _CopyBGR_RGB(TRGB* Dest, const TRGB* Src, std::int32_t N) {
  if (N <= 0) return;
  // memmove lets Dest and Src overlap or be the same array.
  std::memmove(Dest, Src, static_cast<std::size_t>(N) * sizeof(TRGB));
  _RGB2BGR(Dest, N);
}
