#include "imaging/processing/wand/WandRegion.h"

#include <algorithm>
#include <cstdlib>

#include "imaging/model/support/PixelFunctions.h"

namespace {

// A run of a row left to right (both included) whose next row in Direction is to be looked at.
struct TSegment {
  std::int32_t Row, Left, Right, Direction;
};

}  // namespace

bool WandMatches(const std::uint8_t* Pixel, const std::uint8_t* Seed, std::int32_t Tolerance) {
  return std::abs(Pixel[0] - Seed[0]) <= Tolerance && std::abs(Pixel[1] - Seed[1]) <= Tolerance &&
         std::abs(Pixel[2] - Seed[2]) <= Tolerance;
}

TWandRegion::TWandRegion(TRKBitmap& Bitmap, std::int32_t X, std::int32_t Y, std::int32_t Tolerance) {
  if (Bitmap.PixelFormat != rk24RGB || Tolerance < 0 || X < 0 || Y < 0 || X >= Bitmap.Width || Y >= Bitmap.Height)
    return;
  const std::int32_t width = Bitmap.Width, height = Bitmap.Height;
  rowBytes_ = width / 8 + 1;
  bits_.assign(static_cast<std::size_t>(rowBytes_) * static_cast<std::size_t>(height), 0);
  std::uint8_t seed[3];
  std::copy_n(Bitmap.GetScanLine(Y) + 3 * X, 3, seed);
  // The row in work stays put while its runs are found, whatever storage the raster has.
  const std::uint8_t* row = nullptr;
  auto fillable = [&](std::int32_t x, std::int32_t y) { return !Contains(x, y) && WandMatches(row + 3 * x, seed, Tolerance); };
  // The stack grows with the region's outline, not its area, and needs no recursion.
  std::vector<TSegment> stack{{Y, X, X, +1}, {Y + 1, X, X, -1}};
  while (!stack.empty()) {
    const TSegment s = stack.back();
    stack.pop_back();
    const std::int32_t y = s.Row + s.Direction;
    if (y < 0 || y >= height) continue;
    row = Bitmap.GetScanLine(y);
    for (std::int32_t x = s.Left; x <= s.Right; ++x) {
      if (!fillable(x, y)) continue;
      std::int32_t left = x, right = x;
      while (left > 0 && fillable(left - 1, y)) --left;
      while (right < width - 1 && fillable(right + 1, y)) ++right;
      for (std::int32_t i = left; i <= right; ++i) Set(i, y);
      stack.push_back({y, left, right, s.Direction});
      if (left < s.Left) stack.push_back({y, left, s.Left - 1, -s.Direction});
      if (right > s.Right) stack.push_back({y, s.Right + 1, right, -s.Direction});
      x = right;
    }
  }
}

bool TWandRegion::Contains(std::int32_t x, std::int32_t y) const {
  if (bits_.empty()) return false;
  return _GetPixelbw(&bits_[static_cast<std::size_t>(y) * static_cast<std::size_t>(rowBytes_)],
                     static_cast<std::uint32_t>(x)) != 0;
}

void TWandRegion::Set(std::int32_t x, std::int32_t y) {
  _SetPixelbw(&bits_[static_cast<std::size_t>(y) * static_cast<std::size_t>(rowBytes_)], static_cast<std::uint32_t>(x), 1);
  if (Empty()) {
    minX_ = maxX_ = x;
    minY_ = maxY_ = y;
    return;
  }
  minX_ = std::min(minX_, x);
  maxX_ = std::max(maxX_, x);
  minY_ = std::min(minY_, y);
  maxY_ = std::max(maxY_, y);
}
