/*
 * Copies pixels between two bitmaps through a polygon-shaped mask. The three entry points differ
 * in where the polygon lies, in the offset between source and destination and in whether the
 * destination may grow; all end in one routine that works in destination coordinates. Any growing
 * has to happen before that routine runs, because it makes the mask in the destination's size.
 */
#include "imaging/processing/selection/PolygonCopy.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "imaging/model/raster/Mask.h"
#include "imaging/model/support/PixelFunctions.h"
#include "platform/gfx/Bitmap.h"

namespace {

struct TBox {
  std::int32_t minX, minY, maxX, maxY;
};

// From entries 0 and 1, then every later entry that is not a separator.
TBox PolygonsBox(const TPoint* Points, std::int32_t Count) {
  // Needs at least two entries, and neither of the first two may be a separator, as they are taken
  // without a test.
  TBox b{std::min(Points[0].x, Points[1].x), std::min(Points[0].y, Points[1].y), std::max(Points[0].x, Points[1].x),
         std::max(Points[0].y, Points[1].y)};
  for (std::int32_t i = 2; i < Count; ++i) {
    if (Points[i].x == kPolygonSeparator) continue;
    b.minX = std::min(b.minX, Points[i].x);
    b.minY = std::min(b.minY, Points[i].y);
    b.maxX = std::max(b.maxX, Points[i].x);
    b.maxY = std::max(b.maxY, Points[i].y);
  }
  return b;
}

// Pixels are moved as raw bits or bytes without conversion, so both bitmaps must share one of
// these formats.
bool SameCopyableFormat(TBitmap& Source, TBitmap& Dest) {
  const TPixelFormat f = Source.PixelFormat();
  return f == Dest.PixelFormat() && (f == pf1bit || f == pf8bit || f == pf24bit || f == pf32bit);
}

// Grows the side to Needed, never past kMaxGrownSide nor below what it is.
std::int32_t GrownSide(std::int32_t Side, std::int64_t Needed) {
  return static_cast<std::int32_t>(std::max<std::int64_t>(Side, std::min<std::int64_t>(Needed, kMaxGrownSide)));
}

// Every pixel of Dest inside the polygons and inside the rectangle x1 .. x2 - 1, y1 .. y2 - 1
// takes Source's pixel (x - dx, y - dy) where that lies inside Source.
void CopyInsidePolygons(TBitmap& Source, TBitmap& Dest, const TPoint* Points, std::int32_t Count, std::int64_t x1,
                        std::int64_t y1, std::int64_t x2, std::int64_t y2, std::int64_t dx, std::int64_t dy) {
  // Unequal formats or an empty bitmap end the call without a copy or a report.
  if (!SameCopyableFormat(Source, Dest) || Dest.Empty() || Source.Empty()) return;
  TRKMask inside;
  inside.AllocateBits(Dest.Width(), Dest.Height(), 1);
  inside.DrawPolygon(1, Points, Count);
  if (inside.IsEmpty()) return;
  // The rectangle, the mask's bounds and the source shifted by dx, dy are intersected. X2 and Y2
  // of the mask are included, hence the + 1. With dx 7 and a source 20 wide, x stays within 7 ..
  // 26, so x - dx stays within 0 .. 19.
  x1 = std::max<std::int64_t>({x1, inside.X1, dx});
  y1 = std::max<std::int64_t>({y1, inside.Y1, dy});
  x2 = std::min<std::int64_t>({x2, std::int64_t{inside.X2} + 1, dx + Source.Width()});
  y2 = std::min<std::int64_t>({y2, std::int64_t{inside.Y2} + 1, dy + Source.Height()});
  // Gives 0 for pf1bit, which sends those pixels through the bit functions below.
  const std::int32_t bytes = BitmapBitsPerPixel(Dest.PixelFormat()) / 8;
  for (std::int64_t y = y1; y < y2; ++y) {
    auto* to = static_cast<std::uint8_t*>(Dest.ScanLine(static_cast<int>(y)));
    const auto* from = static_cast<const std::uint8_t*>(Source.ScanLine(static_cast<int>(y - dy)));
    for (std::int64_t x = x1; x < x2; ++x) {
      if (!inside.IsPointInside(static_cast<std::int32_t>(x), static_cast<std::int32_t>(y))) continue;
      const std::int64_t sx = x - dx;
      if (bytes == 0)
        _SetPixelbw(to, static_cast<std::uint32_t>(x), _GetPixelbw(from, static_cast<std::uint32_t>(sx)));
      else
        std::memcpy(to + x * bytes, from + sx * bytes, static_cast<std::size_t>(bytes));
    }
  }
}

}  // namespace

// Moves the polygon so that the corner of its box lands on Point, and takes the pixels from where
// the polygon lay in Source. With minX 20 and Point.x 5, dx is -15, and destination column 5 reads
// source column 20.
void _CopyPolygonToPoint(TBitmap* Source, const TPoint* Points, std::int32_t Count, TBitmap* Dest,
                         const TPoint& Point) {
  if (!Source || !Dest || !Points || Count < 3) return;
  const TBox box = PolygonsBox(Points, Count);
  const std::int64_t dx = std::int64_t{Point.x} - box.minX, dy = std::int64_t{Point.y} - box.minY;
  std::vector<TPoint> moved(Points, Points + Count);
  for (TPoint& p : moved) {
    // A separator marks a break in the list and is no coordinate, so shifting it would join
    // polygons.
    if (p.x == kPolygonSeparator) continue;
    p.x = static_cast<std::int32_t>(std::clamp<std::int64_t>(p.x + dx, INT32_MIN + 1, INT32_MAX));
    p.y = static_cast<std::int32_t>(std::clamp<std::int64_t>(p.y + dy, INT32_MIN + 1, INT32_MAX));
  }
  const std::int64_t right = std::int64_t{Point.x} + box.maxX - box.minX;
  const std::int64_t bottom = std::int64_t{Point.y} + box.maxY - box.minY;
  // Right is the last column of the moved box, so the width needed is one more. GrownSide may stop
  // short of it, in which case the copy is cut to the size reached.
  if (right >= Dest->Width()) Dest->SetWidth(GrownSide(Dest->Width(), right + 1));
  if (bottom >= Dest->Height()) Dest->SetHeight(GrownSide(Dest->Height(), bottom + 1));
  CopyInsidePolygons(*Source, *Dest, moved.data(), Count, Point.x, Point.y, right, bottom, dx, dy);
}

// Here the polygon stays where it is in Dest, and the source pixel at Point lands on the corner of
// its box. With minX 10 and Point.x 3 the offset is 7, so destination column 10 reads source
// column 3.
void _CopyPointToPolygon(TBitmap* Source, const TPoint* Points, std::int32_t Count, TBitmap* Dest,
                         const TPoint& Point) {
  if (!Source || !Dest || !Points || Count < 3) return;
  const TBox box = PolygonsBox(Points, Count);
  // The box's far sides are passed on as excluded bounds, so a width of maxX is enough.
  if (box.maxX > Dest->Width()) Dest->SetWidth(GrownSide(Dest->Width(), box.maxX));
  if (box.maxY > Dest->Height()) Dest->SetHeight(GrownSide(Dest->Height(), box.maxY));
  CopyInsidePolygons(*Source, *Dest, Points, Count, box.minX, box.minY, box.maxX, box.maxY,
                     std::int64_t{box.minX} - Point.x, std::int64_t{box.minY} - Point.y);
}

// Lays the whole Source with its corner at (x, y) of Dest and copies what falls inside the
// polygons, given in Dest's coordinates. Dest is not grown, so whatever sticks out is dropped.
void _CopyPolygonBitmap(TBitmap* Dest, TBitmap* Source, std::int32_t x, std::int32_t y, const TPoint* Points,
                        std::int32_t Count) {
  if (!Source || !Dest || !Points || Count <= 0) return;
  CopyInsidePolygons(*Source, *Dest, Points, Count, x, y, std::int64_t{x} + Source->Width(),
                     std::int64_t{y} + Source->Height(), x, y);
}
