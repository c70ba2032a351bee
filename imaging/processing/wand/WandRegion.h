#pragma once
// The wand's region as a plane of one bit per pixel, filled from the seed by scan lines.

#include <cstdint>
#include <vector>

#include "imaging/model/raster/RKBitmap.h"

class TWandRegion {
 public:
  // Fills from (X, Y); Empty when the raster is not rk24RGB, the seed lies outside it or
  // Tolerance is negative.
  TWandRegion(TRKBitmap& Bitmap, std::int32_t X, std::int32_t Y, std::int32_t Tolerance);

  bool Empty() const { return maxX_ < minX_; }
  bool Contains(std::int32_t x, std::int32_t y) const;
  // The bounding box of the region, both corners included.
  std::int32_t MinX() const { return minX_; }
  std::int32_t MinY() const { return minY_; }
  std::int32_t MaxX() const { return maxX_; }
  std::int32_t MaxY() const { return maxY_; }

 private:
  void Set(std::int32_t x, std::int32_t y);

  std::int32_t rowBytes_ = 0;
  std::vector<std::uint8_t> bits_;
  std::int32_t minX_ = 0, minY_ = 0, maxX_ = -1, maxY_ = -1;
};

// A pixel matches the seed colour when no channel differs by more than Tolerance.
bool WandMatches(const std::uint8_t* Pixel, const std::uint8_t* Seed, std::int32_t Tolerance);
