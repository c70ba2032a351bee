#pragma once
// Small measurements of a raster's colours, used by the colour-depth conversions.

#include <array>
#include <cstdint>

#include "imaging/model/support/RGB.h"

class TRKBitmap;

// One pixel count per grey level; 64-bit, since one level may hold more than 2^31 pixels.
using TGrayHistogram = std::array<std::int64_t, 256>;

// Counts the pixels by grey level: rk1g by its bit (counter 0 or 1), rk8p by the grey of
// its palette colour, rk8g by its byte, rk16g by its high byte, rk24RGB by its grey.
void GrayHistogram(TRKBitmap& Bitmap, TGrayHistogram& Histogram);

// The mean red, green and blue: each row's sums divided by the width (truncating), those
// row means added up and divided by the height. A raster whose rows cannot be read, or that
// has no pixels, gives 128, 128, 128.
void _GetMediaContrastRGB(TRKBitmap& Bitmap, std::int32_t& R, std::int32_t& G, std::int32_t& B);

// True when the raster is rk24RGB and every pixel has red = green = blue.
bool _IsGrayScaleBitmap(TRKBitmap& Bitmap);

// The index of the first palette entry of smallest |dR| + |dG| + |dB| (0 with no entries
// or none closer than 1000).
std::int32_t _GetSimilColor(const TRGB* Palette, std::int32_t Count, TRGB Color);
