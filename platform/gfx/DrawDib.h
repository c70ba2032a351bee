#pragma once
// Drawing packed DIBs onto a canvas: StretchDIBits and the DrawDib functions, both as a
// nearest-neighbour stretch. The DIB is a BITMAPINFOHEADER followed by its colour table
// (1- and 8-bit) and rows DWORD-aligned, bottom-up for a positive height.

#include <cstdint>

#include "platform/gfx/Canvas.h"
#include "platform/rtl/WinTypes.h"

#pragma pack(push, 1)
struct BITMAPINFOHEADER {
  DWORD biSize;
  std::int32_t biWidth;
  std::int32_t biHeight;
  WORD biPlanes;
  WORD biBitCount;
  DWORD biCompression;
  DWORD biSizeImage;
  std::int32_t biXPelsPerMeter;
  std::int32_t biYPelsPerMeter;
  DWORD biClrUsed;
  DWORD biClrImportant;
};
struct RGBQUAD {
  BYTE rgbBlue;
  BYTE rgbGreen;
  BYTE rgbRed;
  BYTE rgbReserved;
};
#pragma pack(pop)
static_assert(sizeof(BITMAPINFOHEADER) == 40);

constexpr DWORD BI_RGB = 0;
constexpr UINT DIB_RGB_COLORS = 0;
constexpr DWORD SRCCOPY = 0x00CC0020;

// A device context is the canvas it paints on.
using HDC = TCanvas*;
struct DrawDibContext;
using HDRAWDIB = DrawDibContext*;

// Copies the source rectangle (its origin the lower-left corner for a bottom-up DIB, as
// on Windows) into the destination rectangle, one source pixel per destination pixel.
// Only uncompressed 1-, 8-, 24- and 32-bit DIBs, DIB_RGB_COLORS, SRCCOPY and positive
// sizes are supported. Returns the number of rows drawn, 0 on failure.
int StretchDIBits(HDC dc, int xDest, int yDest, int DestWidth, int DestHeight, int xSrc, int ySrc, int SrcWidth,
                  int SrcHeight, const void* bits, const BITMAPINFOHEADER* info, UINT usage, DWORD rop);

HDRAWDIB DrawDibOpen();
BOOL DrawDibClose(HDRAWDIB hdd);
// StretchDIBits with the same rectangles; flags are accepted and ignored.
BOOL DrawDibDraw(HDRAWDIB hdd, HDC dc, int xDst, int yDst, int dxDst, int dyDst, const BITMAPINFOHEADER* lpbi,
                 const void* bits, int xSrc, int ySrc, int dxSrc, int dySrc, UINT flags);
// True-colour canvases have no palette to realise: 0 colours changed.
UINT DrawDibRealize(HDRAWDIB hdd, HDC dc, BOOL background);
