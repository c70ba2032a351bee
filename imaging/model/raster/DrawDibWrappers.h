#pragma once
// The library's one wrapping of the DrawDib functions, and DIB stretching onto a canvas.

#include "platform/gfx/DrawDib.h"

HDRAWDIB RKDrawDibOpen();
void RKDrawDibClose(HDRAWDIB hdd);
BOOL RKDrawDibDraw(HDRAWDIB hdd, HDC dc, int xDst, int yDst, int dxDst, int dyDst, const BITMAPINFOHEADER* lpbi,
                   const void* bits, int xSrc, int ySrc, int dxSrc, int dySrc, UINT flags);
UINT RKDrawDibRealize(HDRAWDIB hdd, HDC dc, BOOL background);

// Stretches the DIB's source rectangle into the destination rectangle.
void DrawDib(HDC dc, int xDst, int yDst, int dxDst, int dyDst, const BITMAPINFOHEADER* lpbi, const void* bits,
             int xSrc, int ySrc, int dxSrc, int dySrc);
// Draws through DrawDibDraw when there is a handle (a 24-bit DIB gets one for the call when
// hdd is null), otherwise through StretchDIBits.
BOOL DrawDibDrawEmu(HDRAWDIB hdd, HDC dc, int xDst, int yDst, int dxDst, int dyDst, const BITMAPINFOHEADER* lpbi,
                    const void* bits, int xSrc, int ySrc, int dxSrc, int dySrc, UINT flags);
