#pragma once
// Drawing packed DIBs onto a device context: StretchDIBits and the DrawDib functions, both
// as a nearest-neighbour stretch. The DIB is a header of 40 to 124 bytes (biSize) followed
// by its colour table (1, 4 and 8 bits) or its three BI_BITFIELDS masks, and rows
// DWORD-aligned, bottom-up for a positive height.

#include "platform/gfx/DeviceContext.h"
#include "platform/gfx/Dib.h"

struct DrawDibContext;
using HDRAWDIB = DrawDibContext*;

// Combines the source rectangle (its origin the lower-left corner for a bottom-up DIB, as
// on Windows) with the destination rectangle by SRCCOPY or SRCINVERT, one source pixel per
// destination pixel. Uncompressed 1-, 4-, 8-, 16- (5-5-5), 24- and 32-bit DIBs and 16- and
// 32-bit BI_BITFIELDS DIBs are drawn (mask channels by their top 8 bits), with
// DIB_RGB_COLORS and positive sizes; run-length compression is not. Returns the number of rows drawn, 0 on failure.
int StretchDIBits(HDC dc, int xDest, int yDest, int DestWidth, int DestHeight, int xSrc, int ySrc, int SrcWidth,
                  int SrcHeight, const void* bits, const BITMAPINFOHEADER* info, UINT usage, DWORD rop);

HDRAWDIB DrawDibOpen();
BOOL DrawDibClose(HDRAWDIB hdd);
// StretchDIBits with the same rectangles and SRCCOPY; flags are accepted and ignored.
BOOL DrawDibDraw(HDRAWDIB hdd, HDC dc, int xDst, int yDst, int dxDst, int dyDst, const BITMAPINFOHEADER* lpbi,
                 const void* bits, int xSrc, int ySrc, int dxSrc, int dySrc, UINT flags);
// True-colour canvases have no palette to realise: 0 colours changed.
UINT DrawDibRealize(HDRAWDIB hdd, HDC dc, BOOL background);
