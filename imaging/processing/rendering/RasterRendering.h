#pragma once
// Drawing a raster, or a rectangle of it, at any size onto a canvas, a framework bitmap or
// another raster. A filter other than rfNone resamples first when the size changes; pixels
// are then placed by nearest-neighbour lookup tables of 14-bit fixed-point steps, computed
// in 64 bits and cut to the raster, so that no extent or zoom reaches outside it.

#include <cstdint>
#include <vector>

#include "imaging/processing/geometry/ResampleFilters.h"
#include "platform/gfx/Rect.h"

class TBitmap;
class TCanvas;
class TRKBitmap;

// The source column (or row) of every destination column (or row) from First on.
struct TRenderLookup {
  std::int32_t First = 0;
  std::vector<std::int32_t> Entries;
  bool Covers(std::int32_t From, std::int32_t To) const {
    return From >= First && To - First < static_cast<std::int64_t>(Entries.size());
  }
};
// The first byte of every row of the destination bitmap, from the top.
using TRenderRowPointers = std::vector<std::uint8_t*>;

// The rows of one band of RenderToCanvas: the 24-bit rows of dxDst pixels that fit into
// MemoryThreshold bytes, at least 1 and at most dyDst.
std::int32_t RenderBandHeight(std::int32_t MemoryThreshold, std::int32_t dxDst, std::int32_t dyDst);

// Draws the whole image scaled into (xDst, yDst, dxDst, dyDst) of the canvas in bands of
// rows no taller than the image's MemoryThreshold allows for 24-bit rows of that width (at
// least one row). 8-bit and 16-bit images are drawn as their colours. Gamma other than 1
// and above 0 maps every byte v of a 24-bit band to 255 (v / 255)^(1 / Gamma).
void RenderToCanvas(TRKBitmap* Image, TCanvas* ACanvas, std::int32_t xDst, std::int32_t yDst, std::int32_t dxDst,
                    std::int32_t dyDst, TResampleFilter Filter, double Gamma);

// Draws the source rectangle into the destination rectangle of a pf24bit bitmap, or of a
// pf32bit one with the fourth byte of every pixel drawn 255, only inside UpdRect (Right and
// Bottom included; null for no limit). Every pixel format shows
// as RGB (1 bit as black and white). With EnableAlpha an alpha channel that is not Full
// blends the pixels over what lies there, Transparency (0 .. 255) blends every pixel.
// Empty tables are built here and handed back unless FreeTables; filled ones are used as
// they are when they cover the area drawn. SolidBackground lets a row that repeats the
// source row of the one above it copy that row.
void RenderToTBitmap(TRKBitmap* Image, TBitmap* ABitmap, TRenderRowPointers& RowPointers, TRenderLookup& Columns,
                     TRenderLookup& Rows, const TRect* UpdRect, std::int32_t xDst, std::int32_t yDst, std::int32_t dxDst,
                     std::int32_t dyDst, std::int32_t xSrc, std::int32_t ySrc, std::int32_t dxSrc, std::int32_t dySrc,
                     bool EnableAlpha, bool SolidBackground, std::int32_t Transparency, TResampleFilter Filter,
                     bool FreeTables);

// Draws the source rectangle into the destination rectangle of an rk24RGB raster and writes
// Dest's alpha channel there: the image's alpha limited to Transparency, or Transparency
// where the image has none (or a Full one). Every pixel format shows as RGB.
void StretchRectTo(TRKBitmap* Image, TRKBitmap* Dest, std::int32_t xDst, std::int32_t yDst, std::int32_t dxDst,
                   std::int32_t dyDst, std::int32_t xSrc, std::int32_t ySrc, std::int32_t dxSrc, std::int32_t dySrc,
                   TResampleFilter Filter, std::int32_t Transparency);
