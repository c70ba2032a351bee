#pragma once
// Button glyphs drawn from ASCII pictures of 16 x 16 characters, one per pixel, in the tones
// of a 16-colour palette: '.' transparent (olive, a colour the glyphs never use, and the
// colour of the bottom-left pixel, which the buttons take as transparent), '#' black,
// 'o' navy, 'w' white, 'g' green, 's' grey.

#include <array>
#include <string>

class TBitmap;

constexpr int kGlyphSide = 16;
using TGlyphPicture = std::array<std::string, kGlyphSide>;

// Rows shorter than the side, and characters not listed, give black pixels.
void RKDrawGlyph(TBitmap& Glyph, const TGlyphPicture& Picture);
