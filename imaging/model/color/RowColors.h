#pragma once
// Reads the colour of any pixel of a raster's rows, whatever the pixel format: rk1g black
// or white, rk8p through the palette, rk8g and rk16g (its high byte) as grey, rk24RGB as
// stored, rknull black.

#include <cstdint>
#include <vector>

#include "imaging/model/raster/PixelFormat.h"
#include "imaging/model/support/RGB.h"

class TRKBitmap;

class TRowColors {
 public:
  explicit TRowColors(TRKBitmap& Bitmap);

  TRGB At(const std::uint8_t* Row, std::int32_t x) const;

 private:
  TRKPixelFormat format_;
  std::vector<TRGB> palette_;
};
