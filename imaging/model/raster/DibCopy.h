#pragma once
// Packed DIBs (a BITMAPINFOHEADER, its colour table or bit-field masks, then the rows):
// built from rasters for the clipboard and AVI files, and decoded back into rasters.
//
// A DIB arrives either as a global memory block, whose size bounds every read, or as bytes
// with their count. Video frames may keep their pixel data elsewhere (Bits, BitsSize);
// every other DIB then takes its rows from Bits too.

#include <cstddef>
#include <cstdint>

#include "imaging/model/raster/BaseBitmap.h"
#include "platform/rtl/memory/GlobalMemory.h"

class TBitmap;
class TRKDibbitmap;

// A new movable, shareable block with the packed DIB of columns x1 .. x2 - 1 and rows
// y1 .. y2 - 1 (x2 = 0 means the width, y2 = 0 the height) of an rk24RGB or rk1g raster:
// 44 + (8 for the 1-bit colour table) + RowLen x H bytes, bottom row first. Other pixel
// formats give the bare header with biBitCount 0. The caller owns the block. Null when the
// rectangle is empty or reaches outside the raster, or memory runs out.
HGLOBAL _CopyBitmaptoDIBEx(TRKBaseBitmap* Bitmap, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2);
// The same for a pf24bit or pf1bit framework bitmap.
HGLOBAL _CopyBitmaptoDIB(TBitmap* Bitmap, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2);

// Decodes a packed DIB into the raster (rk1g for 1 bit, rk24RGB otherwise) and returns its
// biBitCount. 0, with the raster untouched, for a DIB this cannot decode: a header, colour
// table, mask block or pixel data that the bytes do not hold, a size of 0 or less, more
// colours than the bit count indexes, or a bit count and compression without a decoder.
std::int32_t _CopyDIB2BitmapEx(HGLOBAL DIB, TRKBaseBitmap* Bitmap, const void* Bits = nullptr,
                               std::size_t BitsSize = 0);
std::int32_t _CopyDIB2BitmapEx(const void* DIB, std::size_t DIBSize, TRKBaseBitmap* Bitmap, const void* Bits = nullptr,
                               std::size_t BitsSize = 0);
// The same into a framework bitmap, which becomes pf1bit or pf24bit.
std::int32_t _CopyDIB2Bitmap(HGLOBAL DIB, TBitmap* Bitmap, const void* Bits = nullptr, std::size_t BitsSize = 0);
std::int32_t _CopyDIB2Bitmap(const void* DIB, std::size_t DIBSize, TBitmap* Bitmap, const void* Bits = nullptr,
                             std::size_t BitsSize = 0);

// Draws the DIB through DrawDib into the DIB section (1 bit for 1-bit DIBs, 24 bits
// otherwise) and returns biBitCount; 0, with the section untouched, when the bytes do not
// hold what the header describes.
std::int32_t _RKCopyDIB2Bitmap2Ex(HGLOBAL DIB, TRKDibbitmap* Bitmap, const void* Bits = nullptr,
                                  std::size_t BitsSize = 0);
std::int32_t _RKCopyDIB2Bitmap2Ex(const void* DIB, std::size_t DIBSize, TRKDibbitmap* Bitmap,
                                  const void* Bits = nullptr, std::size_t BitsSize = 0);
