/*
 * Forwards the DrawDib calls one to one and offers two ways to paint a packed DIB onto a device
 * context. DrawDib goes straight to StretchDIBits, while DrawDibDrawEmu prefers a DrawDib handle
 * and falls back to StretchDIBits without one.
 */
#include "imaging/model/raster/DrawDibWrappers.h"

HDRAWDIB RKDrawDibOpen() { return DrawDibOpen(); }

void RKDrawDibClose(HDRAWDIB hdd) { DrawDibClose(hdd); }

BOOL RKDrawDibDraw(HDRAWDIB hdd, HDC dc, int xDst, int yDst, int dxDst, int dyDst, const BITMAPINFOHEADER* lpbi,
                   const void* bits, int xSrc, int ySrc, int dxSrc, int dySrc, UINT flags) {
  return DrawDibDraw(hdd, dc, xDst, yDst, dxDst, dyDst, lpbi, bits, xSrc, ySrc, dxSrc, dySrc, flags);
}

UINT RKDrawDibRealize(HDRAWDIB hdd, HDC dc, BOOL background) { return DrawDibRealize(hdd, dc, background); }

void DrawDib(HDC dc, int xDst, int yDst, int dxDst, int dyDst, const BITMAPINFOHEADER* lpbi, const void* bits,
             int xSrc, int ySrc, int dxSrc, int dySrc) {
  StretchDIBits(dc, xDst, yDst, dxDst, dyDst, xSrc, ySrc, dxSrc, dySrc, bits, lpbi, DIB_RGB_COLORS, SRCCOPY);
}

BOOL DrawDibDrawEmu(HDRAWDIB hdd, HDC dc, int xDst, int yDst, int dxDst, int dyDst, const BITMAPINFOHEADER* lpbi,
                    const void* bits, int xSrc, int ySrc, int dxSrc, int dySrc, UINT flags) {
  constexpr WORD kTrueColour = 24;
  // Only a handle opened here is closed here; one passed in stays the caller's. A 24-bit DIB still
  // reaches StretchDIBits if the open returns null.
  const bool ownHandle = !hdd && lpbi && lpbi->biBitCount == kTrueColour;
  if (ownHandle) hdd = DrawDibOpen();
  // StretchDIBits returns a count of scan lines, so the comparison turns it into the BOOL that
  // DrawDibDraw gives. This path ignores flags.
  const BOOL drawn =
      hdd ? DrawDibDraw(hdd, dc, xDst, yDst, dxDst, dyDst, lpbi, bits, xSrc, ySrc, dxSrc, dySrc, flags)
          : StretchDIBits(dc, xDst, yDst, dxDst, dyDst, xSrc, ySrc, dxSrc, dySrc, bits, lpbi, DIB_RGB_COLORS, SRCCOPY) > 0;
  if (ownHandle) DrawDibClose(hdd);
  return drawn;
}
