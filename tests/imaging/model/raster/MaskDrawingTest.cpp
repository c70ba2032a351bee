#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "imaging/model/raster/Mask.h"
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Canvas.h"

namespace {

// Fixture pictures: one character per pixel, top row first. '.' is the background,
// 'a' Color1 (red), 'b' Color2 (blue), 'W' white, 'i' the background inverted.
constexpr std::uint8_t kBackground[3] = {30, 20, 10};  // blue, green, red bytes

void Bgr(char c, std::uint8_t* p) {
  switch (c) {
    case 'a': p[0] = 0, p[1] = 0, p[2] = 255; return;
    case 'b': p[0] = 255, p[1] = 0, p[2] = 0; return;
    case 'W': p[0] = p[1] = p[2] = 255; return;
    case 'i':
      for (int i = 0; i < 3; ++i) p[i] = static_cast<std::uint8_t>(~kBackground[i]);
      return;
    default: std::memcpy(p, kBackground, 3);
  }
}

void Paint(TBitmap& b, const std::vector<std::string>& picture) {
  b.SetPixelFormat(pf24bit);
  b.SetSize(static_cast<int>(picture[0].size()), static_cast<int>(picture.size()));
  for (int y = 0; y < b.Height(); ++y) {
    auto* row = static_cast<std::uint8_t*>(b.ScanLine(y));
    for (int x = 0; x < b.Width(); ++x) Bgr(picture[y][x], row + 3 * x);
  }
}

// Every row of the bitmap, padding included, byte for byte against the picture.
void ExpectPicture(TBitmap& b, const std::vector<std::string>& picture) {
  TBitmap want;
  Paint(want, picture);
  ASSERT_EQ(b.Width(), want.Width());
  ASSERT_EQ(b.Height(), want.Height());
  const std::size_t rowLen = (static_cast<std::size_t>(b.Width()) * 3 + 3) / 4 * 4;
  for (int y = 0; y < b.Height(); ++y)
    EXPECT_EQ(std::memcmp(b.ScanLine(y), want.ScanLine(y), rowLen), 0) << "row " << y;
}

std::vector<std::string> Blank(int w, int h) { return std::vector<std::string>(h, std::string(w, '.')); }

// A 1-bit mask with the rectangle [x1, x2) x [y1, y2) selected.
void Select(TRKMask& m, int w, int h, int x1, int y1, int x2, int y2) {
  m.AllocateBits(w, h, 1);
  const TPoint r[] = {{x1, y1}, {x2, y1}, {x2, y2}, {x1, y2}};
  m.DrawPolygon(1, r, 4);
}

struct OutlineCase {
  const char* name;
  int phase;
  std::vector<std::string> want;
};

class MaskOutlineAtZoom1 : public ::testing::TestWithParam<OutlineCase> {};

// Selection (1, 1)-(10, 2) of a 12 x 4 mask shown whole: the dashes run 4 pixels of each
// colour, and the phase shifts them by one pixel.
TEST_P(MaskOutlineAtZoom1, DrawsTheBorderInDashes) {
  TRKMask m;
  Select(m, 12, 4, 1, 1, 11, 3);
  TBitmap target;
  Paint(target, Blank(12, 4));
  m.DrawOutline(target.Canvas(), 0, 0, 12, 4, 0, 0, 12, 4, GetParam().phase, clRed, clBlue, 1.0);
  ExpectPicture(target, GetParam().want);
}

INSTANTIATE_TEST_SUITE_P(Phases, MaskOutlineAtZoom1,
                         ::testing::Values(OutlineCase{"Phase0", 0, {"............", ".bbaaaabbbb.", ".baaaabbbba.", "............"}},
                                           OutlineCase{"Phase1", 1, {"............", ".baaaabbbba.", ".aaaabbbbaa.", "............"}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MaskOutline, InsideOfAThickSelectionIsNotDrawn) {
  TRKMask m;
  Select(m, 8, 6, 2, 1, 6, 4);
  TBitmap target;
  Paint(target, Blank(8, 6));
  m.DrawOutline(target.Canvas(), 0, 0, 8, 6, 0, 0, 8, 6, 0, clRed, clBlue, 1.0);
  ExpectPicture(target, {"........", "..baaa..", "..a..a..", "..aaab..", "........", "........"});
}

// The whole mask selected: the mask's own edges are the outline.
TEST(MaskOutline, WholeMaskDrawsItsFourEdges) {
  TRKMask m;
  Select(m, 5, 4, 0, 0, 5, 4);
  TBitmap target;
  Paint(target, Blank(5, 4));
  m.DrawOutline(target.Canvas(), 0, 0, 5, 4, 0, 0, 5, 4, 0, clRed, clBlue, 1.0);
  ExpectPicture(target, {"bbbba", "b...a", "b...a", "baaaa"});
}

// One selected pixel of a 3 x 3 mask at zoom 4, drawn at offset (1, 1).
TEST(MaskOutline, OnePixelAtZoom4IsAHollowSquare) {
  TRKMask m;
  Select(m, 3, 3, 1, 1, 2, 2);
  TBitmap target;
  Paint(target, Blank(10, 10));
  m.DrawOutline(target.Canvas(), 1, 1, 12, 12, 0, 0, 3, 3, 0, clRed, clBlue, 4.0);
  ExpectPicture(target, {"..........", "..........", "..........", "..........", "..........", ".....bbaa.",
                         ".....b..a.", ".....a..a.", ".....aaab.", ".........."});
}

struct Degenerate {
  const char* name;
  int destWidth, destHeight, srcX, srcY, srcWidth, srcHeight;
};

class MaskDrawingDegenerate : public ::testing::TestWithParam<Degenerate> {};

// Steps that round to zero, empty rectangles and rectangles beyond the mask draw nothing
// they should not and never read outside the mask.
TEST_P(MaskDrawingDegenerate, LeavesTheTargetAsItWas) {
  const Degenerate c = GetParam();
  TRKMask m;
  Select(m, 4, 4, 1, 1, 3, 3);
  TBitmap target;
  Paint(target, Blank(6, 6));
  m.DrawOutline(target.Canvas(), 0, 0, c.destWidth, c.destHeight, c.srcX, c.srcY, c.srcWidth, c.srcHeight, 0, clRed,
                clBlue, 1.0);
  m.DrawOuter(&target, 0, 0, c.destWidth, c.destHeight, c.srcX, c.srcY, c.srcWidth, c.srcHeight);
  m.InvertCanvas(target.Canvas(), 0, 0, c.destWidth, c.destHeight, c.srcX, c.srcY, c.srcWidth, c.srcHeight);
  ExpectPicture(target, Blank(6, 6));
}

INSTANTIATE_TEST_SUITE_P(Rectangles, MaskDrawingDegenerate,
                         ::testing::Values(Degenerate{"StepRoundsToZero", 20000, 2, 0, 0, 1, 1},
                                           Degenerate{"ZeroSource", 6, 6, 0, 0, 0, 0},
                                           Degenerate{"ZeroDestination", 0, 0, 0, 0, 4, 4},
                                           Degenerate{"NegativeSource", 6, 6, 0, 0, -4, -4},
                                           Degenerate{"SourceBeyondTheMask", 6, 6, 100, 100, 4, 4},
                                           Degenerate{"SourceFarLeftAndAbove", 6, 6, INT32_MIN, INT32_MIN, 4, 4},
                                           Degenerate{"SourceFarRightAndBelow", 6, 6, INT32_MAX, INT32_MAX, 4, 4}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MaskOutline, SourceStartingLeftOfTheMaskReadsOnlyTheMask) {
  TRKMask m;
  Select(m, 4, 2, 0, 0, 2, 2);
  TBitmap target;
  Paint(target, Blank(8, 2));
  // Columns -4 .. 3 of the mask shown at zoom 1: the selection lands at x 4 and 5.
  m.DrawOutline(target.Canvas(), 0, 0, 8, 2, -4, 0, 8, 2, 0, clRed, clBlue, 1.0);
  ExpectPicture(target, {"....aa..", "....aa.."});
}

TEST(MaskOutline, EmptyAndSoftMasksDrawNothing) {
  TRKMask empty, soft;
  empty.AllocateBits(4, 4, 1);
  soft.AllocateBits(4, 4, 8);
  soft.SetPixel(1, 1, 255);
  TBitmap target;
  Paint(target, Blank(4, 4));
  for (TRKMask* m : {&empty, &soft}) {
    m->DrawOutline(target.Canvas(), 0, 0, 4, 4, 0, 0, 4, 4, 0, clRed, clBlue, 1.0);
    m->DrawOuter(&target, 0, 0, 4, 4, 0, 0, 4, 4);
    m->InvertCanvas(target.Canvas(), 0, 0, 4, 4, 0, 0, 4, 4);
  }
  ExpectPicture(target, Blank(4, 4));
}

// Every other pixel of every other row outside the selection (2, 2)-(3, 3) turns white.
TEST(MaskOuter, LightensOnePixelInFourOutsideTheSelection) {
  TRKMask m;
  Select(m, 6, 6, 2, 2, 4, 4);
  TBitmap target;
  Paint(target, Blank(6, 6));
  m.DrawOuter(&target, 0, 0, 6, 6, 0, 0, 6, 6);
  ExpectPicture(target, {"W.W.W.", "......", "W...W.", "......", "W.W.W.", "......"});
}

TEST(MaskOuter, PixelsBeyondTheBitmapAreNotWritten) {
  TRKMask m;
  Select(m, 6, 6, 2, 2, 4, 4);
  TBitmap target;
  Paint(target, Blank(4, 3));
  m.DrawOuter(&target, 1, 1, 6, 6, 0, 0, 6, 6);
  ExpectPicture(target, {"....", ".W.W", "...."});
}

TEST(MaskInvert, SelectedPixelsInvertTheCanvas) {
  TRKMask m;
  m.AllocateBits(4, 2, 1);
  m.SetPixel(1, 0, 1);
  m.SetPixel(2, 1, 1);
  TBitmap target;
  Paint(target, Blank(4, 2));
  m.InvertCanvas(target.Canvas(), 0, 0, 4, 2, 0, 0, 4, 2);
  ExpectPicture(target, {".i..", "..i."});
  // Inverting twice restores the canvas.
  m.InvertCanvas(target.Canvas(), 0, 0, 4, 2, 0, 0, 4, 2);
  ExpectPicture(target, Blank(4, 2));
}

TEST(MaskInvert, StretchesAPartOfTheMask) {
  TRKMask m;
  m.AllocateBits(4, 2, 1);
  m.SetPixel(1, 0, 1);
  m.SetPixel(2, 1, 1);
  TBitmap target;
  Paint(target, Blank(5, 3));
  // Mask row 1, columns 1 and 2, shown twice as large at (1, 1).
  m.InvertCanvas(target.Canvas(), 1, 1, 4, 2, 1, 1, 2, 1);
  ExpectPicture(target, {".....", "...ii", "...ii"});
}

}  // namespace
