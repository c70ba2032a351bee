#pragma once
// Mirroring a raster in place, with its alpha channel, so that transparency stays with the
// pixels it belongs to.

#include <cstdint>

class TRKBitmap;

enum TFlipDir : std::uint8_t { fdHorizontal, fdVertical };

// fdHorizontal mirrors left and right, fdVertical top and bottom; every pixel format.
void _FlipEx(TRKBitmap* Bitmap, TFlipDir Dir);
