#include "platform/gfx/DrawDib.h"

struct DrawDibContext {};

namespace {

TColor ColorOf(const RGBQUAD& q) { return q.rgbRed | q.rgbGreen << 8 | q.rgbBlue << 16; }

// Entry index of the colour table; indices beyond the table's biClrUsed entries are black.
TColor TableColor(const BITMAPINFOHEADER& info, unsigned index) {
  const DWORD entries = info.biClrUsed == 0 ? 1u << info.biBitCount : info.biClrUsed;
  if (index >= entries) return 0;
  const auto* table = reinterpret_cast<const RGBQUAD*>(reinterpret_cast<const std::uint8_t*>(&info) + info.biSize);
  return ColorOf(table[index]);
}

// The colour of pixel x of a DIB row.
TColor DibPixel(const BITMAPINFOHEADER& info, const std::uint8_t* row, int x) {
  switch (info.biBitCount) {
    case 1:
      return TableColor(info, (row[x / 8] >> (7 - x % 8)) & 1);
    case 8:
      return TableColor(info, row[x]);
    case 24:
      return row[3 * x + 2] | row[3 * x + 1] << 8 | row[3 * x] << 16;
    default:  // 32
      return row[4 * x + 2] | row[4 * x + 1] << 8 | row[4 * x] << 16;
  }
}

bool Supported(const BITMAPINFOHEADER* info) {
  if (!info || info->biCompression != BI_RGB || info->biWidth <= 0 || info->biHeight == 0) return false;
  const WORD b = info->biBitCount;
  return b == 1 || b == 8 || b == 24 || b == 32;
}

}  // namespace

int StretchDIBits(HDC dc, int xDest, int yDest, int DestWidth, int DestHeight, int xSrc, int ySrc, int SrcWidth,
                  int SrcHeight, const void* bits, const BITMAPINFOHEADER* info, UINT usage, DWORD rop) {
  if (!dc || !bits || !Supported(info) || usage != DIB_RGB_COLORS || (rop != SRCCOPY && rop != SRCINVERT)) return 0;
  if (DestWidth <= 0 || DestHeight <= 0 || SrcWidth <= 0 || SrcHeight <= 0) return 0;
  const std::int64_t width = info->biWidth;
  const bool bottomUp = info->biHeight > 0;
  const std::int64_t height = bottomUp ? info->biHeight : -static_cast<std::int64_t>(info->biHeight);
  const std::int64_t rowBytes = ((width * info->biBitCount + 31) / 32) * 4;
  const auto* base = static_cast<const std::uint8_t*>(bits);
  const TDibSurface surface = dc->Surface();
  for (int r = 0; r < DestHeight; ++r) {
    const std::int64_t fromTop = static_cast<std::int64_t>(r) * SrcHeight / DestHeight;
    // Stored row index: bottom-up DIBs count their source rectangle from the bottom.
    const std::int64_t stored = bottomUp ? ySrc + SrcHeight - 1 - fromTop : ySrc + fromTop;
    if (stored < 0 || stored >= height) continue;
    const std::uint8_t* row = base + stored * rowBytes;
    for (int c = 0; c < DestWidth; ++c) {
      const std::int64_t x = xSrc + static_cast<std::int64_t>(c) * SrcWidth / DestWidth;
      if (x < 0 || x >= width) continue;
      CombineSurfacePixel(surface, xDest + c, yDest + r, DibPixel(*info, row, static_cast<int>(x)), rop);
    }
  }
  return DestHeight;
}

HDRAWDIB DrawDibOpen() { return new DrawDibContext; }

BOOL DrawDibClose(HDRAWDIB hdd) {
  if (!hdd) return 0;
  delete hdd;
  return 1;
}

BOOL DrawDibDraw(HDRAWDIB hdd, HDC dc, int xDst, int yDst, int dxDst, int dyDst, const BITMAPINFOHEADER* lpbi,
                 const void* bits, int xSrc, int ySrc, int dxSrc, int dySrc, UINT /*flags*/) {
  if (!hdd) return 0;
  return StretchDIBits(dc, xDst, yDst, dxDst, dyDst, xSrc, ySrc, dxSrc, dySrc, bits, lpbi, DIB_RGB_COLORS, SRCCOPY) >
         0;
}

UINT DrawDibRealize(HDRAWDIB /*hdd*/, HDC /*dc*/, BOOL /*background*/) { return 0; }
