/*
 * Keeps several polygons in one point list, with a separator point between one and the next, and
 * edits, moves and tests them. Adding points also grows a bounding box, which the move uses to
 * limit the shift before clamping box and points to the area. Separators hold markers, not
 * positions, so they must never be shifted.
 */
#include "imaging/views/single/AnimPoly.h"

#include <algorithm>

// Only x decides, so no vertex may have kPolygonSeparator as its x.
bool IsPolygonSeparator(const TPoint& Point) { return Point.x == kPolygonSeparator; }

namespace {

void Append(TRKAnimPoly& Poly, const TPoint& Point) {
  if (Poly.Points.size() % kAnimPolyBlock == 0) Poly.Points.reserve(Poly.Points.size() + kAnimPolyBlock);
  Poly.Points.push_back(Point);
}

// The stop at the edges, for one axis: a low and a high side of the box and the area size.
void StopAtEdges(std::int32_t low, std::int32_t high, std::int32_t size, std::int32_t& d) {
  // With low 10, high 30 and size 100, a d of -15 becomes -10 and a d of 80 becomes 70.
  if (low + d < 0) d = -low;
  if (high + d >= size) d = size - high;
}

bool EntirelyOutside(const TRKAnimPoly& p, std::int32_t dx, std::int32_t dy, std::int32_t w, std::int32_t h) {
  return p.X1 + dx >= w || p.Y1 + dy >= h || p.X2 + dx <= 0 || p.Y2 + dy <= 0;
}

}  // namespace

void AnimPolyAddPoint(TRKAnimPoly& Poly, std::int32_t X, std::int32_t Y) {
  Append(Poly, TPoint{X, Y});
  const std::size_t count = Poly.Points.size();
  // A single point leaves the box unset; the second sets it from both, and later ones only widen
  // it.
  if (count == 2) {
    const TPoint& a = Poly.Points[0];
    Poly.X1 = std::min(a.x, X);
    Poly.Y1 = std::min(a.y, Y);
    Poly.X2 = std::max(a.x, X);
    Poly.Y2 = std::max(a.y, Y);
  } else if (count > 2) {
    Poly.X1 = std::min(Poly.X1, X);
    Poly.Y1 = std::min(Poly.Y1, Y);
    Poly.X2 = std::max(Poly.X2, X);
    Poly.Y2 = std::max(Poly.Y2, Y);
  }
}

void AnimPolyAddBreak(TRKAnimPoly& Poly) {
  if (!Poly.Points.empty() && IsPolygonSeparator(Poly.Points.back())) return;
  Append(Poly, TPoint{kPolygonSeparator, kPolygonSeparator});
}

bool AnimPolyRemoveLast(TRKAnimPoly& Poly) {
  const auto separator = std::find_if(Poly.Points.rbegin(), Poly.Points.rend(), IsPolygonSeparator);
  if (separator == Poly.Points.rend()) return false;
  // base() lies one past the separator found, so prev() makes the erase take the separator along
  // with the points after it.
  Poly.Points.erase(std::prev(separator.base()), Poly.Points.end());
  return true;
}

void AnimPolyRemoveLastPoint(TRKAnimPoly& Poly) {
  if (Poly.Points.empty()) return;
  Poly.Points.pop_back();
  while (!Poly.Points.empty() && IsPolygonSeparator(Poly.Points.back())) Poly.Points.pop_back();
}

// DX and DY are changed to the limited shift, so the caller can read it back.
void AnimPolyMove(TRKAnimPoly& Poly, std::int32_t& DX, std::int32_t& DY, std::int32_t Width, std::int32_t Height,
                  bool Cut) {
  if (DX == 0 && DY == 0) return;
  if (Cut) {
    // A box that would leave the area wholly is put back against the edge it crossed: X1 10, X2
    // 30, Width 100 and DX 95 give 70. One that crosses partly is flattened at the edge by the
    // clamps below.
    if (Poly.X1 + DX >= Width) DX = Width - Poly.X2;
    if (Poly.Y1 + DY >= Height) DY = Height - Poly.Y2;
    if (Poly.X2 + DX <= 0) DX = -Poly.X1;
    if (Poly.Y2 + DY <= 0) DY = -Poly.Y1;
  } else {
    StopAtEdges(Poly.X1, Poly.X2, Width, DX);
    StopAtEdges(Poly.Y1, Poly.Y2, Height, DY);
    if (EntirelyOutside(Poly, DX, DY, Width, Height)) {
      DX = DY = 0;
      return;
    }
  }
  const auto shiftX = [&](std::int32_t& x) { x = std::clamp(x + DX, 0, Width); };
  const auto shiftY = [&](std::int32_t& y) { y = std::clamp(y + DY, 0, Height); };
  shiftX(Poly.X1);
  shiftX(Poly.X2);
  shiftY(Poly.Y1);
  shiftY(Poly.Y2);
  for (TPoint& p : Poly.Points) {
    if (IsPolygonSeparator(p)) continue;
    shiftX(p.x);
    shiftY(p.y);
  }
}

bool _IsRectangle(const TPoint* Points, std::int32_t Count) {
  if (Count != 4 || Points == nullptr) return false;
  const auto horizontal = [&](int i) {
    const TPoint& a = Points[i];
    const TPoint& b = Points[(i + 1) % 4];
    return a.y == b.y && a.x != b.x;
  };
  const auto vertical = [&](int i) {
    const TPoint& a = Points[i];
    const TPoint& b = Points[(i + 1) % 4];
    return a.x == b.x && a.y != b.y;
  };
  // Sides must alternate and have length: (0,0), (5,0), (5,3), (0,3) passes, starting
  // horizontally.
  const bool startsHorizontal = horizontal(0) && vertical(1) && horizontal(2) && vertical(3);
  const bool startsVertical = vertical(0) && horizontal(1) && vertical(2) && horizontal(3);
  return startsHorizontal || startsVertical;
}
