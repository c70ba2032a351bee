// The grid layout and the painting of the multi-image view, compared pixel for pixel with
// what the cells must show.

#include <functional>
#include <vector>

#include "platform/gfx/Canvas.h"
#include "tests/imaging/views/multi/MViewFixture.h"

namespace {

// Builds small grids whose geometry can be worked out by hand, paints them on the view's own
// surface and checks single pixels, or the whole client area, against computed colours. The
// fixture fixes the client area, and the tests add cells and mostly hand over the pictures
// directly. Repaint has to come before a pixel is read, since reading paints nothing. With cells
// of 100 pixels and borders of 4, each column or row starts 104 after the one before.
constexpr TColor kPicture = 0x3366CC;
// Red is in the low byte, as PixelAt puts it together: this is pure green, and kPicture is red CC,
// green 66, blue 33.
constexpr TColor kViewBackground = 0x00FF00;

class MViewPaint : public MViewFixture {
 protected:
  MViewPaint() {
    // Without border and bars the client area is the full 400 x 300 of the bounds, so the
    // coordinates below need no allowance for either.
    view->SetBorderStyle(bsNone);
    view->SetScrollBars(ssNone);
  }
  void AddImages(std::int32_t Count) {
    for (std::int32_t i = 0; i < Count; ++i) view->InsertImageEx(view->GetImageCount());
  }
  // Every pixel of the client area against Expected; reports the first difference.
  ::testing::AssertionResult ShowsExactly(const std::function<TColor(int, int)>& Expected) {
    // Expected runs once for each pixel that matches and a second time just for the one reported,
    // so a predicate may count pixels as it goes.
    for (int y = 0; y < view->ClientHeight(); ++y)
      for (int x = 0; x < view->ClientWidth(); ++x)
        if (PixelAt(x, y) != Expected(x, y))
          return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is " << std::hex << PixelAt(x, y)
                                               << " against " << Expected(x, y);
    return ::testing::AssertionSuccess();
  }
};

TEST_F(MViewPaint, GridLayouts) {
  AddImages(5);
  for (std::int32_t i = 0; i < 5; ++i) {
    EXPECT_EQ(view->GetImageX(i), 4 + 104 * i);
    EXPECT_EQ(view->GetImageY(i), 4);
  }
  // Five steps of 104 and the closing border of 4 make 524; one row makes 104 + 4 = 108.
  EXPECT_EQ(view->ExtentWidth, 524);
  EXPECT_EQ(view->ExtentHeight, 108);

  view->SetBounds(0, 0, 320, 300);
  ASSERT_EQ(view->ClientWidth(), 320);
  // With -1 the columns follow the client width: (320 - 4) / 104 gives 3, so image 3 opens the
  // second row at y = 4 + 104.
  view->SetGridWidth(-1);
  EXPECT_EQ(view->GetImageRow(3), 1);
  EXPECT_EQ(view->GetImageCol(3), 0);
  EXPECT_EQ(view->GetImageX(3), 4);
  EXPECT_EQ(view->GetImageY(3), 108);

  view->SetBounds(0, 0, 90, 300);
  view->Update();
  EXPECT_EQ(view->GetImageY(4), 4) << "no column fits: one row";

  // Update is the re-layout, so it has to run before the new coordinates are read. In single mode
  // the images share the origin.
  view->DisplayMode = mdSingle;
  view->Update();
  for (std::int32_t i = 0; i < 5; ++i) EXPECT_EQ(view->GetImageX(i) + view->GetImageY(i), 0);
}

TEST_F(MViewPaint, TheGridFollowsTheClientAreaLeftByTheScrollBars) {
  view->SetScrollBars(ssBoth);
  // 420 is just wide enough for four columns, (420 - 4) / 104 = 4, so the width taken by the
  // vertical bar is what brings the count down to 3.
  view->SetBounds(0, 0, 420, 300);
  view->SetGridWidth(-1);
  AddImages(30);
  ASSERT_LT(view->ClientWidth(), 420) << "the vertical bar shows";
  const std::int32_t columns = (view->ClientWidth() - 4) / 104;
  EXPECT_EQ(columns, 3);
  EXPECT_EQ(view->GetImageRow(columns), 1);
  EXPECT_EQ(view->GetImageCol(columns), 0);
  // 2 stands for a cell wholly in sight and 0 for one out of sight; an index past the end also
  // gives 0.
  EXPECT_EQ(view->GetImageVisibility(0), 2);
  EXPECT_EQ(view->GetImageVisibility(29), 0);
  EXPECT_EQ(view->GetImageVisibility(99), 0);
  // A target far past the end is cut back to the extent less the client height.
  view->SetViewXY(0, 100000);
  EXPECT_EQ(view->ViewY, view->GetMaximumViewY());
  EXPECT_EQ(view->ViewY, view->ExtentHeight - view->ClientHeight());
}

TEST_F(MViewPaint, AReducedPictureCentredInItsCellAndTheSelectionRing) {
  view->SetStyle(rkmsFlat);
  view->ThumbnailsBackground = clWhite;
  view->SetBackGround(kViewBackground);
  AddImages(2);
  TRKBitmap picture;
  // Halved to fit the cell, the picture is 100 x 50, which leaves (100 - 50) / 2 = 25 rows above
  // it: it covers rows 29 to 78.
  SolidRaster(picture, 200, 100, kPicture);
  view->SetRKBitmapEx(0, &picture);
  view->SetSelectedItem(1);
  Repaint();
  // Cell 0 at (4, 4): the picture at 100 x 50, 25 rows down; cell 1 at (108, 4), empty,
  // with one red ring around it (the view has no focus).
  EXPECT_TRUE(ShowsExactly([](int x, int y) -> TColor {
    // The cells are tested before the ring. The ring's rectangle is one pixel larger than cell 1
    // on each side, so what remains of it after the cell is the one pixel frame.
    if (x >= 4 && x < 104 && y >= 4 && y < 104) return y >= 29 && y < 79 ? kPicture : clWhite;
    if (x >= 108 && x < 208 && y >= 4 && y < 104) return clWhite;
    if (x >= 107 && x <= 208 && y >= 3 && y <= 104) return clRed;
    return kViewBackground;
  }));
  // Painted again from the display copy: the same pixels.
  Repaint();
  EXPECT_EQ(PixelAt(50, 30), kPicture);
  EXPECT_EQ(PixelAt(50, 28), clWhite);
}

TEST_F(MViewPaint, APartRepaintedShowsWhatTheWholeViewShows) {
  // None of the colours painted here, so a pixel that still has it was not painted again.
  constexpr TColor kScribble = 0xABCDEF;
  view->ThumbnailsBackground = clWhite;
  view->SetBackGround(kViewBackground);
  view->SetGridWidth(-1);
  AddImages(9);
  for (std::int32_t i = 0; i < 9; ++i) {
    TRKBitmap picture;
    // Size and grey differ from image to image, so a picture drawn in the wrong cell or at the
    // wrong scale changes the pixels.
    SolidRaster(picture, 40 + 10 * i, 30 + 5 * i, static_cast<TColor>(0x101010 * (i + 1)));
    view->SetRKBitmapEx(i, &picture);
  }
  // Three columns of cells 100 pixels square, rows at 4, 108 and 212.
  const struct {
    const char* what;
    // -1 stands for no selection.
    std::int32_t selected;
    std::int32_t horizBorder;
    std::int32_t borderWidth;
    const char* caption;
    TRect part;
  } cases[] = {
      {"inside one cell", 4, 4, 0, "", {30, 30, 40, 40}},
      {"across the gap between two cells", 4, 4, 0, "", {100, 50, 112, 60}},
      {"on the selection ring only", 4, 4, 0, "", {105, 150, 108, 160}},
      {"where the borders of neighbours overlap", -1, 1, 2, "", {95, 150, 110, 160}},
      {"with a caption, which may leave its cell", 4, 4, 0, "Caption", {30, 30, 40, 40}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.selected >= 0)
      view->SetSelectedItem(c.selected);
    else
      view->Deselect();
    view->SetHorizBorder(c.horizBorder);
    view->SetThumbnailsBorderWidth(c.borderWidth);
    view->GetImageInfoText(0)->SetCaption(c.caption);
    Repaint();
    // The reference is copied before the surface is covered, because both use the same surface.
    std::vector<TColor> whole;
    for (int y = 0; y < view->ClientHeight(); ++y)
      for (int x = 0; x < view->ClientWidth(); ++x) whole.push_back(PixelAt(x, y));
    Scribble(kScribble);
    view->InvalidateRect(c.part);
    // Repaint would mark the whole view; here just the part is marked and then painted.
    view->TCustomControl::Update();
    const auto inPart = [&](int x, int y) {
      return x >= c.part.Left && x < c.part.Right && y >= c.part.Top && y < c.part.Bottom;
    };
    // The part as the whole painting left it; elsewhere either that or untouched.
    std::size_t kept = 0;
    EXPECT_TRUE(ShowsExactly([&](int x, int y) {
      const TColor painted = whole[static_cast<std::size_t>(y * view->ClientWidth() + x)];
      // Scribble is accepted outside the part alone. Inside it, a pixel left over fails against
      // the reference.
      const bool untouched = !inPart(x, y) && PixelAt(x, y) == kScribble;
      kept += untouched ? 1 : 0;
      return untouched ? kScribble : painted;
    }));
    // The last row of cells lies away from every part; a caption has the whole view painted.
    EXPECT_EQ(PixelAt(60, 250) == kScribble, c.caption[0] == '\0');
    // kept is zero just when the whole surface was painted again, which the caption brings about;
    // without one some pixels must have been left alone.
    EXPECT_EQ(kept == 0, c.caption[0] != '\0');
  }
}

TEST_F(MViewPaint, ASmallPictureKeepsItsSizeWithASunkenFrame) {
  view->ThumbnailsBackground = clWhite;
  // With this off a picture smaller than its cell is not enlarged, so the 40 x 30 stays as it is.
  view->SetEnableResamplingOnMinor(false);
  AddImages(1);
  TRKBitmap picture;
  SolidRaster(picture, 40, 30, kPicture);
  view->SetRKBitmapEx(0, &picture);
  Repaint();
  // The free space is halved: (100 - 40) / 2 = 30 to the left and (100 - 30) / 2 = 35 above.
  const int px = 4 + 30;
  const int py = 4 + 35;
  EXPECT_EQ(PixelAt(px - 1, py + 10), clWhite);
  EXPECT_EQ(PixelAt(px, py + 10), static_cast<TColor>(0x808080)) << "left edge";
  EXPECT_EQ(PixelAt(px + 10, py), static_cast<TColor>(0x808080)) << "top edge";
  // Row 29 is the last of the picture's 30 rows: the frame is drawn over the picture's own edge
  // pixels, not around them.
  EXPECT_EQ(PixelAt(px + 10, py + 29), clWhite) << "bottom edge";
  EXPECT_EQ(PixelAt(px + 10, py + 10), kPicture);
  EXPECT_EQ(PixelAt(px + 40, py + 10), clWhite);
}

TEST_F(MViewPaint, CaptionsGrowTheGaps) {
  AddImages(1);
  TCanvas* canvas = view->Canvas();
  // The height has to be measured in the caption's own font to match the gap.
  canvas->Font = view->GetImageTopText(0)->Font;
  const int height = canvas->TextHeight("Top");
  view->GetImageTopText(0)->SetCaption("Top");
  EXPECT_EQ(view->UpperGap, height + 2);
  view->GetImageBottomText(0)->SetCaption("Top");
  EXPECT_EQ(view->BottomGap, height + 4);
  view->SetUpperGap(50);
  // Setting the caption asks for its smaller gap again, and the 50 must survive that.
  view->GetImageTopText(0)->SetCaption("Top");
  EXPECT_EQ(view->UpperGap, 50) << "gaps never shrink";
  Repaint();
}

TEST_F(MViewPaint, Wallpapers) {
  view->SetBackGround(kViewBackground);
  TBitmap paper;
  paper.SetPixelFormat(pf24bit);
  paper.SetSize(30, 20);
  paper.Canvas()->Brush.Color = 0x0000FF;
  paper.Canvas()->FillRect(TRect{0, 0, 30, 20});
  // A blue corner of 10 x 10 on a red paper of 30 x 20 tells where each tile begins.
  paper.Canvas()->Brush.Color = 0xFF0000;
  paper.Canvas()->FillRect(TRect{0, 0, 10, 10});
  view->SetWallPaper(&paper);
  Repaint();
  EXPECT_EQ(PixelAt(5, 5), static_cast<TColor>(0xFF0000));
  EXPECT_EQ(PixelAt(25, 15), static_cast<TColor>(0x0000FF));
  EXPECT_EQ(PixelAt(35, 25), kViewBackground) << "shown once, the rest filled";
  view->SetWallPaperStyle(rkwoTile);
  Repaint();
  // (35, 25) is (5, 5) in the next tile across and down, so it shows the blue corner.
  EXPECT_EQ(PixelAt(35, 25), static_cast<TColor>(0xFF0000));
  // (395, 295) falls on (5, 15) of its tile, which is below the corner and red.
  EXPECT_EQ(PixelAt(395, 295), PixelAt(395 % 30, 295 % 20));
}

TEST_F(MViewPaint, RemoveCorruptedDeletesAnUnreadableImageWhenPainted) {
  AddImages(3);
  view->SetImageFileName(1, "/nonexistent/picture.bmp");
  view->SetRemoveCorrupted(true);
  // Without loaders the painting itself tries the file, so the count can be checked right after
  // Repaint.
  view->ThreadPoolSize = 0;
  Repaint();
  EXPECT_EQ(view->GetImageCount(), 2);
}

}  // namespace
