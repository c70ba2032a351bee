#pragma once
// The sums of red, green and blue over a whole row of a raster, read straight from the row
// in each pixel format rather than a pixel at a time: measurements of whole rasters run at
// the pace memory delivers the rows.

#include <array>
#include <cstdint>

#include "imaging/model/raster/PixelFormat.h"
#include "imaging/model/support/RGB.h"

class TRKBitmap;

struct TChannelSums {
  std::int64_t r = 0;
  std::int64_t g = 0;
  std::int64_t b = 0;
};

// The set pixels among the first Width of a 1-bit row, counted a byte at a time so that
// rasters of billions of pixels are counted quickly; the padding bits are not counted.
std::int64_t SetBitsOfRow(const std::uint8_t* Row, std::int32_t Width);

class TRowChannelSums {
 public:
  explicit TRowChannelSums(TRKBitmap& Bitmap);

  // Pixel values as TRowColors gives them: rk1g 0 or 255, rk8p its palette colour, rk8g
  // and rk16g (its high byte) grey, rk24RGB as stored, rknull black.
  TChannelSums Of(const std::uint8_t* Row) const;

 private:
  TRKPixelFormat format_;
  std::int32_t width_;
  std::array<TRGB, 256> palette_{};
};
