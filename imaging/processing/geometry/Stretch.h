#pragma once
// Nearest-neighbour stretching: every destination pixel copies the source pixel that its
// position, scaled down and truncated, falls on.

class TRKBaseBitmap;

// rk1g, rk8p, rk8g, rk16g and rk24RGB; the destination, allocated by the caller at the
// target size, must have the source's format (otherwise, and for rknull, nothing is
// written). The palette is not copied.
void _RKBmpStretchEx(TRKBaseBitmap* Source, TRKBaseBitmap* Dest);

class TBitmap;

// The framework-bitmap stretch: the destination takes the source's pixel format and the
// source is drawn over the whole of it, nearest neighbour. Sources other than pf1bit and
// pf24bit, and empty ones, are refused.
void _RKBmpStretch(TBitmap* Source, TBitmap* Dest);
