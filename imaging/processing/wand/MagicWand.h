#pragma once
// The magic wand: pixels whose every channel lies within Tolerance of the seed pixel's
// colour match; the region is the seed with every matching pixel reached from it by
// horizontal and vertical steps. 24-bit images only; another format or a seed outside the
// image selects nothing, as does a negative Tolerance (not even the seed matches then).

#include <cstdint>
#include <vector>

#include "imaging/model/raster/Mask.h"
#include "imaging/model/raster/RKBitmap.h"
#include "platform/gfx/Point.h"

// The outline of the region as a polygon of pixel corners, traced around its outer edge
// (holes end up inside the polygon). Grow first adds the ring around the region, kept
// inside the region's bounding box. Empty when nothing is selected.
std::vector<TPoint> _MakeMagicWandPoints(TRKBitmap* Bitmap, std::int32_t X, std::int32_t Y, bool Grow,
                                         std::int32_t Tolerance);
// Sets the region's pixels in Mask (of the image's size, not cleared first); Grow sets the
// ring around each one as well, kept inside the image.
void _MakeMagicWandPointsEx(TRKBitmap* Bitmap, std::int32_t X, std::int32_t Y, bool Grow, std::int32_t Tolerance,
                            TRKMask* Mask);
// Sets in Mask every pixel of the image that matches, connected to the seed or not.
void _MakeMagicWandPointsEx2(TRKBitmap* Bitmap, std::int32_t X, std::int32_t Y, std::int32_t Tolerance, TRKMask* Mask);
