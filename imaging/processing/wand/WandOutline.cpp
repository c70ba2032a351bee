#include <algorithm>
#include <limits>

#include "imaging/processing/wand/MagicWand.h"
#include "imaging/processing/wand/WandRegion.h"

namespace {

// Each pixel of the region's box is a 4 x 4 block of cells, with two cells of margin
// around the box, so that the outline runs through cells outside the pixels and ends up,
// divided by 4, on the pixels' corners.
constexpr std::int32_t kCellsPerPixel = 4;
constexpr std::int32_t kMargin = 2;

enum TWandCell : std::uint8_t { kOutside = 0, kInside = 1, kTraced = 2, kBoundary = 3 };

// The trace tries the directions in this order; steps are (column, row), north towards
// row 0, and each has its chain code (0 east, counting anticlockwise).
struct TDirection {
  std::int32_t dx, dy;
  std::uint8_t Code;
};
constexpr TDirection kDirections[8] = {{+1, 0, 0},  {0, -1, 2},  {-1, 0, 4}, {0, +1, 6},
                                       {+1, -1, 1}, {-1, -1, 3}, {-1, +1, 5}, {+1, +1, 7}};
constexpr std::int32_t kFirstPreviousDirection = 4;

class TOutlineGrid {
 public:
  TOutlineGrid(std::int32_t BoxWidth, std::int32_t BoxHeight)
      : columns_(kCellsPerPixel * BoxWidth + 2 * kMargin), rows_(kCellsPerPixel * BoxHeight + 2 * kMargin),
        cells_(static_cast<std::size_t>(columns_) * static_cast<std::size_t>(rows_), kOutside) {}

  std::int32_t Columns() const { return columns_; }
  std::int32_t Rows() const { return rows_; }
  std::uint8_t& At(std::int32_t k, std::int32_t r) {
    return cells_[static_cast<std::size_t>(r) * static_cast<std::size_t>(columns_) + static_cast<std::size_t>(k)];
  }

  void SetPixel(std::int32_t bx, std::int32_t by) {
    for (std::int32_t r = 0; r < kCellsPerPixel; ++r)
      for (std::int32_t k = 0; k < kCellsPerPixel; ++k)
        At(kCellsPerPixel * bx + kMargin + k, kCellsPerPixel * by + kMargin + r) = kInside;
  }

  // Every outside cell beside or above or below an inside one.
  void MarkBoundary() {
    for (std::int32_t r = 0; r < rows_; ++r)
      for (std::int32_t k = 0; k < columns_; ++k) {
        if (At(k, r) != kOutside) continue;
        if ((k > 0 && At(k - 1, r) == kInside) || (k + 1 < columns_ && At(k + 1, r) == kInside) ||
            (r > 0 && At(k, r - 1) == kInside) || (r + 1 < rows_ && At(k, r + 1) == kInside))
          At(k, r) = kBoundary;
      }
  }

 private:
  std::int32_t columns_, rows_;
  std::vector<std::uint8_t> cells_;
};

struct TCellPos {
  std::int32_t k, r;
};

// The boundary cell nearest the corner made of the smallest boundary column and row,
// scanning rows from the top and each row from the left.
TCellPos StartCell(TOutlineGrid& Grid) {
  std::int32_t k0 = std::numeric_limits<std::int32_t>::max(), r0 = k0;
  for (std::int32_t r = 0; r < Grid.Rows(); ++r)
    for (std::int32_t k = 1; k < Grid.Columns(); ++k)
      if (Grid.At(k, r) == kBoundary) {
        k0 = std::min(k0, k);
        r0 = std::min(r0, r);
      }
  TCellPos best{0, 0};
  std::int64_t bestDistance = std::numeric_limits<std::int64_t>::max();
  for (std::int32_t r = 0; r < Grid.Rows(); ++r)
    for (std::int32_t k = 1; k < Grid.Columns(); ++k) {
      if (Grid.At(k, r) != kBoundary) continue;
      const std::int64_t dk = k - k0, dr = r - r0, distance = dk * dk + dr * dr;
      if (distance < bestDistance) {
        bestDistance = distance;
        best = {k, r};
      }
    }
  return best;
}

// Follows the boundary from Start, marking it traced, and returns the chain codes.
std::vector<std::uint8_t> Trace(TOutlineGrid& Grid, TCellPos Start) {
  std::vector<std::uint8_t> codes;
  TCellPos at = Start;
  Grid.At(at.k, at.r) = kTraced;
  std::int32_t previous = kFirstPreviousDirection;
  auto tryStep = [&](std::int32_t d) {
    const TCellPos next{at.k + kDirections[d].dx, at.r + kDirections[d].dy};
    if (Grid.At(next.k, next.r) != kBoundary) return false;
    at = next;
    Grid.At(at.k, at.r) = kTraced;
    codes.push_back(kDirections[d].Code);
    return true;
  };
  for (;;) {
    // Keep going the same way while the boundary does, then take the first way it goes on.
    tryStep(previous);
    std::int32_t d = 0;
    while (d < 8 && !tryStep(d)) ++d;
    if (d == 8) break;
    previous = d;
  }
  for (const TDirection& d : kDirections)
    if (at.k + d.dx == Start.k && at.r + d.dy == Start.r) {
      codes.push_back(d.Code);
      break;
    }
  return codes;
}

// A corner point wherever the chain turns, in cells, then in pixels.
std::vector<TPoint> CornerPoints(const std::vector<std::uint8_t>& Codes, TPoint First) {
  std::vector<TPoint> points{First};
  TPoint p = First;
  for (std::size_t i = 0; i < Codes.size(); ++i) {
    if (i > 0 && Codes[i] != Codes[i - 1]) points.push_back(p);
    const std::uint8_t code = Codes[i];
    for (const TDirection& d : kDirections)
      if (d.Code == code) {
        p.x += d.dx;
        p.y += d.dy;
      }
  }
  for (TPoint& q : points) {
    q.x /= kCellsPerPixel;
    q.y /= kCellsPerPixel;
  }
  return points;
}

}  // namespace

std::vector<TPoint> _MakeMagicWandPoints(TRKBitmap* Bitmap, std::int32_t X, std::int32_t Y, bool Grow,
                                         std::int32_t Tolerance) {
  if (!Bitmap) return {};
  const TWandRegion region(*Bitmap, X, Y, Tolerance);
  if (region.Empty()) return {};
  const std::int32_t boxWidth = region.MaxX() - region.MinX() + 1, boxHeight = region.MaxY() - region.MinY() + 1;
  TOutlineGrid grid(boxWidth, boxHeight);
  const std::int32_t ring = Grow ? 1 : 0;
  for (std::int32_t by = 0; by < boxHeight; ++by)
    for (std::int32_t bx = 0; bx < boxWidth; ++bx) {
      if (!region.Contains(region.MinX() + bx, region.MinY() + by)) continue;
      for (std::int32_t ny = std::max(by - ring, 0); ny <= std::min(by + ring, boxHeight - 1); ++ny)
        for (std::int32_t nx = std::max(bx - ring, 0); nx <= std::min(bx + ring, boxWidth - 1); ++nx)
          grid.SetPixel(nx, ny);
    }
  grid.MarkBoundary();
  const TCellPos start = StartCell(grid);
  const std::vector<std::uint8_t> codes = Trace(grid, start);
  return CornerPoints(codes, TPoint{start.k + kCellsPerPixel * region.MinX() - 1,
                                    start.r + kCellsPerPixel * region.MinY() - 1});
}
