#pragma once
// What the three drawing functions share: the source rectangle cut to the raster, the
// lookup tables, reading source pixels of any format as blue-green-red, and the filtered
// pre-pass.

#include <array>
#include <cstdint>

#include "imaging/model/raster/PixelFormat.h"
#include "imaging/model/support/RGB.h"
#include "imaging/processing/rendering/RasterRendering.h"

class TBitmap;
class TRKBitmap;

// One destination pixel per source pixel, in 14-bit fixed point.
constexpr std::int64_t kUnitStep = 16384;

struct SourceRect {
  std::int32_t x = 0, y = 0, dx = 0, dy = 0;
};

// The rectangle cut to the raster; false when nothing of it lies inside.
bool ClampSourceRect(TRKBitmap& Image, SourceRect& Rect);
// Trunc(SourceExtent / DestExtent x 16384).
std::int64_t RenderStep(std::int32_t SourceExtent, std::int32_t DestExtent);
// Entries for destination coordinates First .. Last: (d - DestOrigin) x Step div 16384 +
// SourceOrigin, cut to 0 .. SourceLimit - 1.
TRenderLookup BuildLookup(std::int32_t First, std::int32_t Last, std::int32_t DestOrigin, std::int64_t Step,
                          std::int32_t SourceOrigin, std::int32_t SourceLimit);

// Bytes per pixel of a bitmap the renderers draw into: 3 for pf24bit, 4 for pf32bit (its
// fourth byte written 255, as a screen surface wants it), 0 for any other format.
int RenderPixelBytes(const TBitmap& Bitmap);
// Blue-green-red pixels to 4-byte ones with the fourth byte 255.
void WidenBgrRow(const std::uint8_t* In, std::uint8_t* Out, std::int32_t Count);
// The pixels of the given source columns of a blue-green-red row, as 4-byte pixels with the
// fourth byte 255.
void GatherBgrToBgra(const std::uint8_t* Row, const std::int32_t* Columns, std::int32_t Count, std::uint8_t* Out);

// The colours of pixels of a row of the image, as 3 bytes blue, green, red each: 1 bit as
// black and white whatever the palette, rk8p through the palette, grey bytes (the high byte
// of rk16g) in all three.
class SourceColors {
 public:
  explicit SourceColors(TRKBitmap& Image);
  void Read(const std::uint8_t* Row, const std::int32_t* Columns, std::int32_t Count, std::uint8_t* Out) const;

 private:
  TRKPixelFormat format_;
  std::array<TRGB, 256> palette_{};
};

// The pre-pass runs for a filter other than rfNone on a 1-bit or 24-bit image whose
// rectangle changes size.
bool FilterPrePassApplies(TRKBitmap& Image, const SourceRect& Rect, std::int32_t dxDst, std::int32_t dyDst,
                          TResampleFilter Filter);
// Scales the rectangle with the filter into an rk24RGB raster of dxDst x dyDst, with the
// rectangle of the alpha channel (and its Full flag) when WithAlpha and the image has one.
// A 1-bit image that is not enlarged horizontally, without alpha in use, is boxed down to
// grey instead. False when there is nothing to draw.
bool ScaleWithFilter(TRKBitmap& Image, const SourceRect& Rect, std::int32_t dxDst, std::int32_t dyDst,
                     TResampleFilter Filter, bool WithAlpha, TRKBitmap& Scaled);
