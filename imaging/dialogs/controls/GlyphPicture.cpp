/*
 * Turns a picture of characters into a 24-bit bitmap, writing the bytes of each pixel straight
 * into the scan lines.
 */
#include "imaging/dialogs/controls/GlyphPicture.h"

#include <cstdint>

#include "platform/gfx/Bitmap.h"

void RKDrawGlyph(TBitmap& Glyph, const TGlyphPicture& Picture) {
  Glyph.SetPixelFormat(pf24bit);
  Glyph.SetSize(kGlyphSide, kGlyphSide);
  for (int y = 0; y < kGlyphSide; ++y) {
    const std::string& line = Picture[static_cast<std::size_t>(y)];
    auto* row = static_cast<std::uint8_t*>(Glyph.ScanLine(y));
    for (int x = 0; x < kGlyphSide; ++x) {
      std::uint8_t b = 0, g = 0, r = 0;
      // A line that ends early reads as '#', which has no case of its own and so keeps the zeros
      // set above.
      switch (static_cast<std::size_t>(x) < line.size() ? line[static_cast<std::size_t>(x)] : '#') {
        case '.': g = 128, r = 128; break;
        case 'o': b = 128; break;
        case 'w': b = g = r = 255; break;
        case 'g': g = 128; break;
        case 's': b = g = r = 128; break;
        default: break;
      }
      // Bytes lie in the order blue, green, red.
      row[3 * x] = b, row[3 * x + 1] = g, row[3 * x + 2] = r;
    }
  }
  Glyph.SetModified(true);
}
