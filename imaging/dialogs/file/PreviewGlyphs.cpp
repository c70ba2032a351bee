/*
 * Holds the button glyphs as rows of characters, one character per pixel, and draws them into the
 * caller's bitmap through RKDrawGlyph. The load functions differ only in the picture they pass on.
 * An edited picture must keep its 16 rows of 16 characters.
 */
#include "imaging/dialogs/file/PreviewGlyphs.h"

#include "imaging/dialogs/controls/GlyphPicture.h"

namespace {

// The inside of the lens uses the same dot as the bottom-left corner, so it is transparent too.
// Another character in that corner would change which colour is left out.
const TGlyphPicture kPreviewPicture = {
    "................", "....######......", "...#wwwwww#.....", "..#ww....ww#....",
    ".#ww......ww#...", ".#w........w#...", ".#w........w#...", ".#w........w#...",
    ".#ww......ww#...", "..#ww....ww#....", "...#wwwwwwoo....", "....######ooo...",
    "...........ooo..", "............ooo.", ".............oo.", "................"};

const TGlyphPicture kPlayPicture = {
    "................", "................", "....##..........", "....#g#.........",
    "....#gg#........", "....#ggg#.......", "....#gggg#......", "....#ggggg#.....",
    "....#ggggg#.....", "....#gggg#......", "....#ggg#.......", "....#gg#........",
    "....#g#.........", "....##..........", "................", "................"};

// A padlock: the preview follows every change while it is down.
const TGlyphPicture kLockPicture = {
    "................", "......####......", ".....#....#.....", "....#......#....",
    "....#......#....", "....#......#....", "....#......#....", "...##########...",
    "...#wwwwwwww#...", "...#wwwoowww#...", "...#wwwoowww#...", "...#wwwwowww#...",
    "...#wwwwowww#...", "...#wwwwwwww#...", "...##########...", "................"};

}  // namespace

void RKLoadPreviewGlyph(TBitmap& Glyph) { RKDrawGlyph(Glyph, kPreviewPicture); }

void RKLoadPlayGlyph(TBitmap& Glyph) { RKDrawGlyph(Glyph, kPlayPicture); }

void RKLoadLockGlyph(TBitmap& Glyph) { RKDrawGlyph(Glyph, kLockPicture); }
