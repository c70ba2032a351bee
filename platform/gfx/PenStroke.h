#pragma once
// Lines and outlines drawn with a pen's mix mode straight on a surface's pixels. One call
// is one figure: every pixel of it is mixed exactly once, however its segments, corners or
// pen width overlap, so a figure drawn twice with R2_NOT or R2_XORPEN leaves the surface as
// it was (rubber bands and dragged outlines rely on that).

#include <span>

#include "platform/gfx/DeviceContext.h"
#include "platform/gfx/Point.h"

constexpr int kWidestPen = 64;

// The pattern a pen draws; psClear draws nothing. As with the original platform's cosmetic
// pens, only a pen one pixel wide draws dashes and dots: a wider one draws solid.
enum TPenStyle { psSolid, psDash, psDot, psDashDot, psClear };

struct TStrokePen {
  TColor Rgb = 0;        // an RGB colour, not a system colour
  int Rop2 = R2_COPYPEN;
  // A square of Width x Width pixels follows the line; widths are cut to 1 .. kWidestPen,
  // which keeps the work of a figure proportional to its length.
  int Width = 1;
  // The pattern runs on along the figure from its first point, over every corner, counting
  // pixels along each segment's longer axis; psClear is the caller's to skip.
  TPenStyle Style = psSolid;
};

// Segments from each point to the next, each without its last pixel.
void StrokePolyline(const TDibSurface& surface, std::span<const TPoint> points, const TStrokePen& pen);
// The outline of (x1, y1)-(x2 - 1, y2 - 1); nothing when the rectangle is empty.
void StrokeRectangle(const TDibSurface& surface, int x1, int y1, int x2, int y2, const TStrokePen& pen);
