#pragma once
// Copying polygon-shaped areas between framework bitmaps, for polygon selections. Points
// hold one or more polygons, separated by entries whose x is kPolygonSeparator; Count
// includes the separators. A pixel belongs to a polygon by the even-odd rule, its right and
// bottom edges excluded. Both bitmaps must have one pixel format (1, 8, 24 or 32 bits);
// otherwise nothing is copied.

#include <cstdint>

#include "platform/gfx/Point.h"

class TBitmap;

// No side of a destination grows past this by a paste, however far away its point lies.
constexpr std::int32_t kMaxGrownSide = 16384;

// The polygons' area of Source goes to Dest with the corner of their bounding box at Point;
// Dest grows to take it in (each side at most to kMaxGrownSide). Nothing below 3 entries.
void _CopyPolygonToPoint(TBitmap* Source, const TPoint* Points, std::int32_t Count, TBitmap* Dest,
                         const TPoint& Point);
// The reverse: the area of Source at Point goes into the polygons of Dest, which grows to
// the bounding box's right and bottom when smaller. Nothing below 3 entries.
void _CopyPointToPolygon(TBitmap* Source, const TPoint* Points, std::int32_t Count, TBitmap* Dest,
                         const TPoint& Point);
// Source drawn at (x, y) of Dest, inside the polygons only.
void _CopyPolygonBitmap(TBitmap* Dest, TBitmap* Source, std::int32_t x, std::int32_t y, const TPoint* Points,
                        std::int32_t Count);
