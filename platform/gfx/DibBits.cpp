/*
 * Exports a bitmap as a DIB in two buffers supplied by the caller, one for the header with its
 * colour table and one for the rows. GetDIBSizes comes first, to size the buffers; GetDIB repeats
 * that calculation and writes nothing when the bitmap cannot be exported.
 */
#include "platform/gfx/DibBits.h"

#include <cstring>

#include "platform/gfx/Bitmap.h"

namespace {

constexpr DWORD kHeaderBytes = sizeof(BITMAPINFOHEADER);

bool Exportable(TBitmap& Bitmap) {
  const TPixelFormat f = Bitmap.PixelFormat();
  return !Bitmap.Empty() && (f == pf1bit || f == pf8bit || f == pf24bit || f == pf32bit);
}

DWORD RowBytes(TBitmap& Bitmap) {
  // Padding counts: 5 pixels of 24 bits fill 15 bytes but take a row of 16.
  return static_cast<DWORD>(DibRowLength(Bitmap.Width(), BitmapBitsPerPixel(Bitmap.PixelFormat())));
}

}  // namespace

void GetDIBSizes(TBitmap& Bitmap, DWORD& InfoHeaderSize, DWORD& ImageSize) {
  InfoHeaderSize = 0;
  ImageSize = 0;
  if (!Exportable(Bitmap)) return;
  InfoHeaderSize = kHeaderBytes + static_cast<DWORD>(Bitmap.Palette().size() * sizeof(RGBQUAD));
  ImageSize = RowBytes(Bitmap) * static_cast<DWORD>(Bitmap.Height());
}

bool GetDIB(TBitmap& Bitmap, void* BitmapInfo, void* Bits) {
  DWORD infoSize = 0, imageSize = 0;
  GetDIBSizes(Bitmap, infoSize, imageSize);
  if (infoSize == 0) return false;
  BITMAPINFOHEADER header{};
  header.biSize = kHeaderBytes;
  header.biWidth = Bitmap.Width();
  header.biHeight = Bitmap.Height();
  header.biPlanes = 1;
  header.biBitCount = static_cast<WORD>(BitmapBitsPerPixel(Bitmap.PixelFormat()));
  header.biCompression = BI_RGB;
  header.biSizeImage = imageSize;
  header.biClrUsed = static_cast<DWORD>(Bitmap.Palette().size());
  auto* out = static_cast<std::uint8_t*>(BitmapInfo);
  // Copied bytewise, so the caller's buffer needs no particular alignment.
  std::memcpy(out, &header, kHeaderBytes);
  out += kHeaderBytes;
  for (const PALETTEENTRY& e : Bitmap.Palette()) {
    // RGBQUAD starts with blue, so the palette's channels are picked by name rather than copied as
    // a block.
    const RGBQUAD q{e.peBlue, e.peGreen, e.peRed, 0};
    std::memcpy(out, &q, sizeof q);
    out += sizeof q;
  }
  // The bottom row lies first in the buffer, as in a DIB.
  std::memcpy(Bits, Bitmap.ScanLine(Bitmap.Height() - 1), imageSize);
  return true;
}

BOOL GdiFlush() { return 1; }
