#include "imaging/dialogs/file/PreviewGlyphs.h"

#include <cstdint>

#include "platform/gfx/Bitmap.h"

namespace {

constexpr int kGlyphSize = 16;

// '.' transparent (olive, a colour the glyphs never use), '#' black, 'o' navy, 'w' white,
// 'g' green.
const char* const kPreviewPicture[kGlyphSize] = {
    "................", "....######......", "...#wwwwww#.....", "..#ww....ww#....",
    ".#ww......ww#...", ".#w........w#...", ".#w........w#...", ".#w........w#...",
    ".#ww......ww#...", "..#ww....ww#....", "...#wwwwwwoo....", "....######ooo...",
    "...........ooo..", "............ooo.", ".............oo.", "................"};

const char* const kPlayPicture[kGlyphSize] = {
    "................", "................", "....##..........", "....#g#.........",
    "....#gg#........", "....#ggg#.......", "....#gggg#......", "....#ggggg#.....",
    "....#ggggg#.....", "....#gggg#......", "....#ggg#.......", "....#gg#........",
    "....#g#.........", "....##..........", "................", "................"};

// A padlock: the preview follows every change while it is down.
const char* const kLockPicture[kGlyphSize] = {
    "................", "......####......", ".....#....#.....", "....#......#....",
    "....#......#....", "....#......#....", "....#......#....", "...##########...",
    "...#wwwwwwww#...", "...#wwwoowww#...", "...#wwwoowww#...", "...#wwwwowww#...",
    "...#wwwwowww#...", "...#wwwwwwww#...", "...##########...", "................"};

void Draw(TBitmap& Glyph, const char* const (&Picture)[kGlyphSize]) {
  Glyph.SetPixelFormat(pf24bit);
  Glyph.SetSize(kGlyphSize, kGlyphSize);
  for (int y = 0; y < kGlyphSize; ++y) {
    auto* row = static_cast<std::uint8_t*>(Glyph.ScanLine(y));
    for (int x = 0; x < kGlyphSize; ++x) {
      std::uint8_t b = 0, g = 0, r = 0;
      switch (Picture[y][x]) {
        case '.': g = 128, r = 128; break;
        case 'o': b = 128; break;
        case 'w': b = g = r = 255; break;
        case 'g': g = 128; break;
        default: break;
      }
      row[3 * x] = b, row[3 * x + 1] = g, row[3 * x + 2] = r;
    }
  }
  Glyph.SetModified(true);
}

}  // namespace

void RKLoadPreviewGlyph(TBitmap& Glyph) { Draw(Glyph, kPreviewPicture); }

void RKLoadPlayGlyph(TBitmap& Glyph) { Draw(Glyph, kPlayPicture); }

void RKLoadLockGlyph(TBitmap& Glyph) { Draw(Glyph, kLockPicture); }
