#pragma once
// Nearest-neighbour stretching: every destination pixel copies the source pixel that its
// position, scaled down and truncated, falls on.

class TRKBaseBitmap;

// rk1g, rk8p, rk8g, rk16g and rk24RGB; the destination, allocated by the caller at the
// target size, must have the source's format (otherwise, and for rknull, nothing is
// written). The palette is not copied.
void _RKBmpStretchEx(TRKBaseBitmap* Source, TRKBaseBitmap* Dest);
