#include <algorithm>
#include <cstring>
#include <list>
#include <map>
#include <vector>

#include "imaging/model/raster/Mask.h"
#include "imaging/model/raster/PixelFormat.h"

namespace {

// A non-horizontal polygon edge, stored from its top end, stepped one row at a time with
// an error term of doubled units.
struct TEdge {
  std::int64_t x;
  std::int64_t bottom;
  std::int64_t dx;
  std::int64_t dy;
  std::int64_t error = 0;
};

void Step(TEdge& e) {
  const std::int64_t q = e.dx / e.dy;
  e.x += q;
  e.error += 2 * (e.dx - q * e.dy);
  if (e.error > e.dy || e.error < -e.dy) {
    const std::int64_t sign = e.dx > 0 ? 1 : -1;
    e.x += sign;
    e.error -= sign * 2 * e.dy;
  }
}

// Leaves the edge where Rows calls of Step would, in one go: the error term stays in the
// same half-open band of width 2 dy whichever way it gets there, so the number of carries
// follows from the total error. 128 bits, as the total can reach 2 dy squared.
void Advance(TEdge& e, std::int64_t Rows) {
  if (Rows <= 0 || e.dx == 0) return;
  const std::int64_t q = e.dx / e.dy, sign = e.dx > 0 ? 1 : -1;
  const __int128 owed = static_cast<__int128>(sign) * e.error +
                        static_cast<__int128>(2) * (sign * (e.dx - q * e.dy)) * Rows;
  const __int128 carries = owed > e.dy ? (owed - e.dy + 2 * e.dy - 1) / (2 * e.dy) : 0;
  e.x += q * Rows + sign * static_cast<std::int64_t>(carries);
  e.error = sign * static_cast<std::int64_t>(owed - 2 * e.dy * carries);
}

}  // namespace

std::int32_t TRKMask::DrawHorizontalLine(std::int32_t Value, std::int32_t x1, std::int32_t x2, std::int32_t y) {
  // A span on a row above or below the mask covers none of its pixels; moved onto the edge
  // row it would select pixels the polygon leaves out there.
  if (!Bits || y < 0 || y >= Height) return 0;
  x1 = std::max(x1, 0);
  x2 = std::min(x2, Width - 1);
  if (x1 > x2) return 0;
  std::uint8_t* row = GetScanLine(y);
  if (BitsPerPixel == 8) {
    std::memset(row + x1, static_cast<std::uint8_t>(Value), static_cast<std::size_t>(x2 - x1 + 1));
    if (Value != kWhite8) Full = false;
  } else {
    for (std::int32_t x = x1; x <= x2; ++x) row[x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
  }
  return x2 - x1 + 1;
}

void TRKMask::DrawSinglePolygon(std::int32_t Value, const TPoint* Points, std::int32_t Count) {
  std::int64_t minY = INT32_MAX, maxY = 0;
  for (std::int32_t i = 0; i < Count; ++i) {
    const TPoint p = Points[i];
    if (Value != 0) {
      X1 = std::min(X1, p.x);
      Y1 = std::min(Y1, p.y);
      X2 = std::max<std::int32_t>(X2, static_cast<std::int32_t>(std::max<std::int64_t>(std::int64_t{p.x} - 1, INT32_MIN)));
      Y2 = std::max<std::int32_t>(Y2, static_cast<std::int32_t>(std::max<std::int64_t>(std::int64_t{p.y} - 1, INT32_MIN)));
    }
    minY = std::min<std::int64_t>(minY, p.y);
    maxY = std::max<std::int64_t>(maxY, p.y);
  }
  X1 = std::max(X1, 0), Y1 = std::max(Y1, 0);
  X2 = std::min(X2, Width - 1), Y2 = std::min(Y2, Height - 1);

  // Edges by the row of their top end.
  std::map<std::int64_t, std::list<TEdge>> buckets;
  for (std::int32_t i = 0; i < Count; ++i) {
    TPoint a = Points[i], b = Points[(i + 1) % Count];
    if (a.y == b.y) continue;
    if (a.y > b.y) std::swap(a, b);
    buckets[a.y].push_back(TEdge{a.x, b.y, std::int64_t{b.x} - a.x, std::int64_t{b.y} - a.y});
  }
  // Only the mask's rows are walked, however far the outline reaches: edges that start
  // above the first of them join the walk where they stand on the row before it.
  const std::int64_t firstRow = std::max<std::int64_t>(minY, 0);
  const std::int64_t lastRow = std::min<std::int64_t>(maxY, std::int64_t{Height} - 1);
  std::list<TEdge> active;
  for (auto bucket = buckets.begin(); bucket != buckets.end() && bucket->first < firstRow;) {
    for (TEdge& e : bucket->second)
      if (e.bottom >= firstRow) {
        Advance(e, firstRow - 1 - bucket->first);
        active.push_back(e);
      }
    bucket = buckets.erase(bucket);
  }
  std::int64_t written = 0;
  for (std::int64_t y = firstRow; y <= lastRow && Count > 0; ++y) {
    for (auto it = active.begin(); it != active.end();) {
      if (it->bottom == y) {
        it = active.erase(it);
        continue;
      }
      if (it->dx != 0) Step(*it);
      ++it;
    }
    if (auto fresh = buckets.find(y); fresh != buckets.end()) {
      active.splice(active.end(), fresh->second);
      buckets.erase(fresh);
    }
    // Edges of an outline that crosses itself change places between rows, so the order by
    // x is restored on every row; only then do neighbouring edges bound the even-odd spans.
    active.sort([](const TEdge& a, const TEdge& b) { return a.x < b.x; });
    for (auto it = active.begin(); it != active.end() && std::next(it) != active.end(); std::advance(it, 2)) {
      const std::int64_t from = it->x, to = std::next(it)->x - 1;
      if (from <= to)
        written += DrawHorizontalLine(Value, static_cast<std::int32_t>(std::clamp<std::int64_t>(from, INT32_MIN, INT32_MAX)),
                                      static_cast<std::int32_t>(std::clamp<std::int64_t>(to, INT32_MIN, INT32_MAX)),
                                      static_cast<std::int32_t>(std::clamp<std::int64_t>(y, INT32_MIN, INT32_MAX)));
    }
    if (active.empty()) {
      // No span before the next edge starts: skip the empty rows.
      if (buckets.empty()) break;
      y = buckets.begin()->first - 1;
    }
  }
  if (written == 0) X1 = Y1 = INT32_MAX, X2 = Y2 = 0;
}

void TRKMask::DrawPolygon(std::int32_t Value, const TPoint* Points, std::int32_t Count) {
  if (Count <= 0 || !Points) return;
  std::int32_t start = 0;
  for (std::int32_t i = 0; i <= Count; ++i) {
    if (i == Count || Points[i].x == kPolygonSeparator) {
      DrawSinglePolygon(Value, Points + start, i - start);
      start = i + 1;
    }
  }
}
