/*
 * Draws the button pictures of the print forms as character grids and passes them to RKDrawGlyph.
 * The placement glyphs are computed from an index, a framed page with a small block in one of nine
 * places; printer setup and print use fixed grids.
 */
#include "imaging/dialogs/print/PrintGlyphs.h"

#include "imaging/dialogs/controls/GlyphPicture.h"

namespace {

const TGlyphPicture kPrintSetupPicture = {
    "................", "########........", "#wwwwww#........", "#w####w#........",
    "#wwwwww#........", "#w####w#........", "#wwwwww#..o..o..", "#w####w#.oooooo.",
    "#wwwwww#ooo..ooo", "#w####w#.o....o.", "#wwwwww#.o....o.", "#w####w#ooo..ooo",
    "#wwwwww#.oooooo.", "########..o..o..", "................", "................"};

const TGlyphPicture kPrintPicture = {
    "................", "....########....", "....#wwwwww#....", "....#w####w#....",
    "..############..", ".#ssssssssssss#.", ".#ssssssssssss#.", ".#ssssssssssgg#.",
    ".#ssssssssssss#.", ".##############.", "...#wwwwwwww#...", "...#w######w#...",
    "...#wwwwwwww#...", "...##########...", "................", "................"};

// The page's inside, and the picture's first column and row for each placement.
constexpr int kPageLeft = 3, kPageRight = 12, kPageTop = 1, kPageBottom = 14;
// Inside the frame lie columns 4 .. 11 and rows 2 .. 13; these starts leave one free cell between
// the block and the frame at the outer places.
constexpr int kPictureColumns[] = {5, 7, 9};
constexpr int kPictureRows[] = {3, 7, 10};
constexpr int kPictureWidth = 2, kPictureHeight = 3;

}  // namespace

// Index must be 0 .. 8, as it selects from both arrays unchecked. Index 5 gives column 9 and row
// 7, so the block fills columns 9 .. 10 and rows 7 .. 9.
void RKLoadPlacementGlyph(TBitmap& Glyph, int Index) {
  TGlyphPicture picture;
  const int left = kPictureColumns[Index % 3];
  const int top = kPictureRows[Index / 3];
  for (int y = 0; y < kGlyphSide; ++y) {
    std::string& row = picture[static_cast<std::size_t>(y)];
    for (int x = 0; x < kGlyphSide; ++x) {
      const bool page = x >= kPageLeft && x <= kPageRight && y >= kPageTop && y <= kPageBottom;
      const bool edge = x == kPageLeft || x == kPageRight || y == kPageTop || y == kPageBottom;
      const bool image = x >= left && x < left + kPictureWidth && y >= top && y < top + kPictureHeight;
      // The page test comes first because the edge test also holds outside the page: at x = 3, y =
      // 0 the cell is background, not frame.
      row.push_back(!page ? '.' : edge ? '#' : image ? 'o' : 'w');
    }
  }
  RKDrawGlyph(Glyph, picture);
}

void RKLoadPrintSetupGlyph(TBitmap& Glyph) { RKDrawGlyph(Glyph, kPrintSetupPicture); }

void RKLoadPrintGlyph(TBitmap& Glyph) { RKDrawGlyph(Glyph, kPrintPicture); }
