// Hints: the hint window sized to its text, and the hint box drawn onto a canvas with what
// it covers kept aside.

#include "imaging/model/ui/Hint.h"

#include <gtest/gtest.h>

namespace {

// Draws hint boxes onto a bitmap and reads single pixels back, then does the same with the hint
// window through a grabbed image. The four colours differ, so a pixel's value tells which part
// painted it. Scene holds the canvas, the saved background and the drawing tools; its measuring
// methods use the same font as the drawing, so expected sizes follow the fonts of the machine.
// Draw passes x and y by reference, and the tests read the corrected position from them.
constexpr TColor kBackground = 0x102030;
constexpr TColor kFill = 0x00FF00;
constexpr TColor kLight = 0xFFFFFF;
constexpr TColor kDark = 0x000080;

struct Scene {
  Scene() {
    bitmap.SetPixelFormat(pf24bit);
    bitmap.SetSize(200, 100);
    canvas().Brush.Color = kBackground;
    canvas().FillRect(Rect(0, 0, 200, 100));
    // Each pixel of row 50 has its own column as colour, so a copy of the row shows where it was
    // taken from.
    for (int x = 0; x < 200; ++x) canvas().SetPixels(x, 50, static_cast<TColor>(x));  // a marked row
    brush.Color = kFill;
  }
  TCanvas& canvas() { return *bitmap.Canvas(); }
  int BoxWidth(const AnsiString& text) {
    canvas().Font = font;
    // The 12 extra pixels include the six at the left that stay unpainted; BoxHeight does the same
    // for the top.
    return canvas().TextWidth(text) + 12;
  }
  int BoxHeight(const AnsiString& text) {
    canvas().Font = font;
    return canvas().TextHeight(text) + 12;
  }
  void Draw(int& x, int& y, const AnsiString& text) {
    // The limits 200 and 100 are the bitmap's size, so a box kept within them is fully on the
    // canvas.
    RKDrawHint(canvas(), x, y, text, font, brush, saved, 200, 100, kLight, kDark);
  }

  TBitmap bitmap;
  TBitmap saved;
  TFont font;
  TBrush brush;
};

TEST(RKDrawHint, DrawsAFramedFilledBoxWithTheTextInside) {
  Scene scene;
  int x = 20, y = 30;
  scene.Draw(x, y, "Hint");
  const int w = scene.BoxWidth("Hint"), h = scene.BoxHeight("Hint");
  EXPECT_EQ(x, 20);
  EXPECT_EQ(y, 30);
  TCanvas& c = scene.canvas();
  EXPECT_EQ(c.Pixels(x + 5, y + 5), kBackground) << "the first six rows and columns are left as they were";
  EXPECT_EQ(c.Pixels(x + 6, y + 6), kLight);
  EXPECT_EQ(c.Pixels(x + 6, y + h - 2), kLight);
  EXPECT_EQ(c.Pixels(x + w - 1, y + h - 1), kDark);
  EXPECT_EQ(c.Pixels(x + 7, y + 7), kFill);
  EXPECT_EQ(c.Pixels(x + w, y + 8), kBackground);
  int inked = 0;
  // The scan starts inside the light edge at 6 and ends before the dark one at w - 1, so whatever
  // is not fill colour there is text.
  for (int yy = y + 9; yy < y + h - 1; ++yy) {
    for (int xx = x + 9; xx < x + w - 1; ++xx) inked += c.Pixels(xx, yy) != kFill;
  }
  EXPECT_GT(inked, 10) << "the text is written inside the box";
}

TEST(RKDrawHint, SavedHoldsWhatTheBoxCovers) {
  Scene scene;
  int x = 40, y = 45;
  scene.Draw(x, y, "Saved");
  ASSERT_EQ(scene.saved.PixelFormat(), pf24bit);
  ASSERT_EQ(scene.saved.Width(), scene.BoxWidth("Saved"));
  ASSERT_EQ(scene.saved.Height(), scene.BoxHeight("Saved"));
  EXPECT_EQ(scene.saved.Canvas()->Pixels(0, 0), kBackground);
  // The box starts at row 45, so saved row 5 is the marked row 50, and its colours must run on
  // from column x.
  for (int dx = 0; dx < scene.saved.Width(); ++dx) EXPECT_EQ(scene.saved.Canvas()->Pixels(dx, 5), x + dx);
}

struct PlacementCase {
  int x, y;
  bool right, bottom;  // expected against the far edges; otherwise at 0 when asked below 0
};

class RKDrawHintPlacement : public ::testing::TestWithParam<PlacementCase> {};

TEST_P(RKDrawHintPlacement, KeepsTheBoxOnePixelInsideTheLimits) {
  Scene scene;
  const PlacementCase& p = GetParam();
  int x = p.x, y = p.y;
  scene.Draw(x, y, "Edge");
  // The last column of a box pushed back is 198, leaving 199 free: a box 42 wide would start at
  // 200 - 42 - 1 = 157.
  EXPECT_EQ(x, p.right ? 200 - scene.BoxWidth("Edge") - 1 : 0);
  EXPECT_EQ(y, p.bottom ? 100 - scene.BoxHeight("Edge") - 1 : 0);
}

// The far starts leave at most 10 pixels, less than the 12 a box has before its text, so they
// overrun with any font.
INSTANTIATE_TEST_SUITE_P(Corners, RKDrawHintPlacement,
                         ::testing::Values(PlacementCase{-5, -5, false, false}, PlacementCase{500, -1, true, false},
                                           PlacementCase{-9, 99, false, true}, PlacementCase{190, 95, true, true}));

TEST(TRKHint, IsAHiddenLightYellowWindowSizedToItsText) {
  TComponent owner(nullptr);
  auto* hint = new TRKHint(&owner);
  EXPECT_FALSE(hint->Visible());
  // TColor has blue in the high byte, so this is red FF, green FF, blue E0.
  EXPECT_EQ(hint->Color(), 0xE0FFFF);
  EXPECT_EQ(hint->Font().Color, clBlack);
  hint->SetText("Width and height");
  TBitmap measure;
  measure.SetPixelFormat(pf24bit);
  measure.Canvas()->Font = hint->Font();
  // The window adds 4 pixels to the text in each direction, measured here on a separate bitmap
  // with the same font.
  EXPECT_EQ(hint->Width(), measure.Canvas()->TextWidth("Width and height") + 4);
  EXPECT_EQ(hint->Height(), measure.Canvas()->TextHeight("Width and height") + 4);

  TFont large;
  large.Size = 20;
  hint->SetFont(&large);
  // A null font changes nothing: the size is still 20 below.
  hint->SetFont(nullptr);
  // Setting the text again makes the width checked below the one SetText gives with the new font.
  hint->SetText("Width and height");
  EXPECT_EQ(hint->Font().Size, 20);
  measure.Canvas()->Font = large;
  EXPECT_EQ(hint->Width(), measure.Canvas()->TextWidth("Width and height") + 4);
}

TEST(TRKHint, PaintsItsTextInsideARaisedEdgeAndLetsTheMouseThrough) {
  TComponent owner(nullptr);
  auto* hint = new TRKHint(&owner);
  hint->SetText("Raised");
  hint->SetVisible(true);
  const QImage shown = hint->Widget()->grab().toImage();
  ASSERT_EQ(shown.width(), hint->Width());
  EXPECT_EQ(shown.pixelColor(0, 0), QColor(0xE3, 0xE3, 0xE3));
  EXPECT_EQ(shown.pixelColor(hint->Width() - 1, hint->Height() - 1), QColor(0x69, 0x69, 0x69));
  // QColor takes red first, so this is the same light yellow as the TColor 0xE0FFFF.
  EXPECT_EQ(shown.pixelColor(1, 1), QColor(0xFF, 0xFF, 0xE0));
  int inked = 0;
  // The outer rows and columns are left out so that the raised edge is not counted as text.
  for (int y = 2; y < shown.height() - 1; ++y) {
    for (int x = 2; x < shown.width() - 1; ++x) inked += shown.pixelColor(x, y) != QColor(0xFF, 0xFF, 0xE0);
  }
  EXPECT_GT(inked, 10);
  // Qt passes mouse events on to whatever lies beneath the hint.
  EXPECT_TRUE(hint->Widget()->testAttribute(Qt::WA_TransparentForMouseEvents));
}

}  // namespace
