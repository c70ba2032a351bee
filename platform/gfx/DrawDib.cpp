/*
 * Stretches a packed DIB onto a context's surface. StretchDIBits checks its arguments, clips the
 * destination rectangle, and maps each visible row and column back to a source pixel. A
 * DibPixelReader, built once per call, decodes that pixel to RGB, and CombineSurfacePixel stores
 * it. The DrawDib functions are a thin layer on top: their context object holds no state, and
 * DrawDibDraw only requires the handle to be non-null.
 */
#include "platform/gfx/DrawDib.h"

#include <cstring>

struct DrawDibContext {};

namespace {

TColor ColorOfQuad(const RGBQUAD& q) { return q.rgbRed | q.rgbGreen << 8 | q.rgbBlue << 16; }

// Entry index of the colour table; indices beyond the table's biClrUsed entries are black.
TColor TableColor(const BITMAPINFOHEADER& info, unsigned index) {
  // A zero biClrUsed stands for the full table, 256 entries at 8 bits.
  const DWORD entries = info.biClrUsed == 0 ? 1u << info.biBitCount : info.biClrUsed;
  if (index >= entries) return 0;
  const auto* table = reinterpret_cast<const RGBQUAD*>(reinterpret_cast<const std::uint8_t*>(&info) + info.biSize);
  return ColorOfQuad(table[index]);
}

// One colour channel of a 16- or 32-bit pixel, given by a mask of contiguous bits and
// brought to 8 bits by its top bits.
struct ChannelMask {
  // Counts the zero bits below the mask, then its run of ones: 0x07E0 gives low 5 and width 6. An
  // empty mask must return early, as the search for its lowest set bit would not end; its channel
  // then reads as 0.
  explicit ChannelMask(DWORD mask) : mask(mask) {
    if (mask == 0) return;
    while (!((mask >> low) & 1)) ++low;
    while (low + width < 32 && ((mask >> (low + width)) & 1)) ++width;
  }
  unsigned Of(DWORD pixel) const {
    const DWORD value = (pixel & mask) >> low;
    // Wide channels drop their low bits, narrow ones are filled with zeros: a full 5-bit channel,
    // 31, becomes 248 rather than 255.
    return width >= 8 ? value >> (width - 8) : value << (8 - width);
  }
  DWORD mask;
  int low = 0;
  int width = 0;
};

// Reads pixels of one DIB's rows; its masks are taken once per drawing.
class DibPixelReader {
 public:
  explicit DibPixelReader(const BITMAPINFOHEADER& info)
      : info_(info), red_(Mask(info, 0, 0x7C00)), green_(Mask(info, 1, 0x03E0)), blue_(Mask(info, 2, 0x001F)) {}

  TColor operator()(const std::uint8_t* row, int x) const {
    switch (info_.biBitCount) {
      case 1: return TableColor(info_, (row[x / 8] >> (7 - x % 8)) & 1);
      // The left pixel of each pair lies in the high half of the byte.
      case 4: return TableColor(info_, x % 2 == 0 ? row[x / 2] >> 4 : row[x / 2] & 0x0F);
      case 8: return TableColor(info_, row[x]);
      case 16: return FromMasks(row[2 * x] | row[2 * x + 1] << 8);
      case 24: return row[3 * x + 2] | row[3 * x + 1] << 8 | row[3 * x] << 16;
      default:  // 32
        if (info_.biCompression == BI_BITFIELDS) {
          DWORD pixel;
          // The caller's pixel buffer may not be aligned for a DWORD read, so the bytes are copied
          // out.
          std::memcpy(&pixel, row + 4 * x, sizeof pixel);
          return FromMasks(pixel);
        }
        return row[4 * x + 2] | row[4 * x + 1] << 8 | row[4 * x] << 16;
    }
  }

 private:
  // BI_BITFIELDS masks lie right after the 40 bytes of the basic header, in every header
  // version; 16-bit BI_RGB pixels are 5-5-5.
  static ChannelMask Mask(const BITMAPINFOHEADER& info, int index, DWORD rgbDefault) {
    if (info.biCompression != BI_BITFIELDS) return ChannelMask(rgbDefault);
    DWORD mask;
    std::memcpy(&mask, reinterpret_cast<const std::uint8_t*>(&info) + sizeof(BITMAPINFOHEADER) + 4 * index,
                sizeof mask);
    return ChannelMask(mask);
  }
  TColor FromMasks(DWORD pixel) const {
    return static_cast<TColor>(red_.Of(pixel) | green_.Of(pixel) << 8 | blue_.Of(pixel) << 16);
  }

  // Must stay a reference to the caller's header: TableColor finds the colour table by its
  // distance from this address, which a copy of the header alone would break. The header must
  // therefore outlive the reader.
  const BITMAPINFOHEADER& info_;
  ChannelMask red_, green_, blue_;
};

bool HeaderSupported(const BITMAPINFOHEADER* info) {
  if (!info || info->biSize < sizeof(BITMAPINFOHEADER) || info->biSize > kMaxInfoHeaderBytes || info->biWidth <= 0 ||
      info->biHeight == 0)
    return false;
  // The reader decodes every depth it does not list as 32-bit, so other depths have to be turned
  // away here.
  const WORD b = info->biBitCount;
  if (info->biCompression == BI_BITFIELDS) return b == 16 || b == 32;
  return info->biCompression == BI_RGB && (b == 1 || b == 4 || b == 8 || b == 16 || b == 24 || b == 32);
}

}  // namespace

int StretchDIBits(HDC dc, int xDest, int yDest, int DestWidth, int DestHeight, int xSrc, int ySrc, int SrcWidth,
                  int SrcHeight, const void* bits, const BITMAPINFOHEADER* info, UINT usage, DWORD rop) {
  TDeviceContext* context = DeviceContextOf(dc);
  if (!context || !bits || !HeaderSupported(info) || usage != DIB_RGB_COLORS || (rop != SRCCOPY && rop != SRCINVERT)) return 0;
  if (DestWidth <= 0 || DestHeight <= 0 || SrcWidth <= 0 || SrcHeight <= 0) return 0;
  const std::int64_t width = info->biWidth;
  const bool bottomUp = info->biHeight > 0;
  // Widened before negation, because the lowest 32-bit height has no positive 32-bit counterpart.
  const std::int64_t height = bottomUp ? info->biHeight : -static_cast<std::int64_t>(info->biHeight);
  const std::int64_t rowBytes = DibRowLength(width, info->biBitCount);
  const auto* base = static_cast<const std::uint8_t*>(bits);
  const TDibSurface surface = context->Surface();
  const DibPixelReader pixel(*info);
  // Offsets count from the rectangle's own corner, even when that lies off the surface, so
  // clipping does not change which source pixel a destination pixel gets.
  const auto [r0, r1] = VisibleRun(yDest, DestHeight, surface.Height);
  const auto [c0, c1] = VisibleRun(xDest, DestWidth, surface.Width);
  for (int r = r0; r < r1; ++r) {
    // Multiplying before dividing keeps the fraction until the end: 2 source rows over 4
    // destination rows give 0, 0, 1, 1. In a bottom-up DIB with ySrc 0 these become stored rows 1,
    // 1, 0, 0.
    const std::int64_t fromTop = static_cast<std::int64_t>(r) * SrcHeight / DestHeight;
    // Stored row index: bottom-up DIBs count their source rectangle from the bottom.
    const std::int64_t stored = bottomUp ? ySrc + SrcHeight - 1 - fromTop : ySrc + fromTop;
    // Destination pixels whose source falls outside the DIB keep their old value; the same holds
    // for columns below.
    if (stored < 0 || stored >= height) continue;
    const std::uint8_t* row = base + stored * rowBytes;
    for (int c = c0; c < c1; ++c) {
      const std::int64_t x = xSrc + static_cast<std::int64_t>(c) * SrcWidth / DestWidth;
      if (x < 0 || x >= width) continue;
      CombineSurfacePixel(surface, xDest + c, yDest + r, pixel(row, static_cast<int>(x)), rop);
    }
  }
  // The whole requested height, clipped or skipped rows included, so DrawDibDraw reports success
  // even when the rectangle lies off the surface.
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
