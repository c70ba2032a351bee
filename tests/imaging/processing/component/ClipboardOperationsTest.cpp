// The selection through the clipboard: round trips of 24-bit and 1-bit images and of a
// circular selection, pasting at a point and stretched, cutting, clearing and cropping, and
// what comes onto the clipboard from elsewhere.

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>

#include <future>
#include <string>
#include <thread>
#include <vector>

#include "imaging/model/support/PixelFunctions.h"
#include "imaging/processing/component/RastekProc.h"
#include "imaging/views/single/RastekView.h"
#include "platform/ui/input/Clipboard.h"
#include "tests/imaging/processing/component/ProcViewFixture.h"
#include "tests/support/Colours.h"

namespace {

using test_colours::Grey;

// Drives copy, cut, paste, clear and crop on the fixture's component and checks pixels, clipboard
// content and undo entries. A test fills Image(), marks pixels with Select where it needs a
// selection, runs the operation, and often pastes into a second component from Other, so that the
// clipboard alone can have carried the pixels. The clipboard is shared by the whole process, so
// the constructor empties it to keep one test's content out of the next. Paste points are image
// pixels because SelectionBase is rksbBitmap, until a test switches it.
class ClipboardOps : public ProcViewFixture {
 protected:
  ClipboardOps() {
    view->SelectionBase = rksbBitmap;
    QGuiApplication::clipboard()->clear();
  }
  // A second component with an image of its own, to paste into.
  TRastekProc* Other(std::int32_t width, std::int32_t height) {
    // No view is attached here, so a paste lands in the component's own raster. Tests that start
    // it at 1 x 1 depend on the paste to give it the size of the copied picture.
    auto* other = new TRastekProc(form);
    other->GetRKBitmap()->Allocate(width, height, rk24RGB);
    return other;
  }
};

// Pixels of a 24-bit raster as red values, rows separated by '|'.
std::string Reds(TRKBitmap& raster) {
  // Each value is followed by a space and each row closed by '|', so a 2 x 1 image of 1 and 2
  // reads "1 2 |". The 24-bit accessor is used, so the raster must be rk24RGB.
  std::string s;
  for (std::int32_t y = 0; y < raster.Height; ++y) {
    for (std::int32_t x = 0; x < raster.Width; ++x) s += std::to_string(raster.GetPixels_rk24RGB(x, y).r) + " ";
    s += "|";
  }
  return s;
}

TEST_F(ClipboardOps, TwentyFourBitRoundTrip) {
  SetImage(5, 3);
  proc->CopyToClipboard();
  // Copying only reads the image and must leave no undo entry.
  EXPECT_EQ(proc->UndoCount(), 0);
  TRastekProc* other = Other(1, 1);
  other->PasteFromClipboard();
  EXPECT_EQ(other->UndoCaptions(0), "PastFromClipboard");
  TRKBitmap& pasted = *other->GetRKBitmap();
  // These two assertions stop the test before the loop reads pixels through the 24-bit accessor or
  // past a narrower row.
  ASSERT_EQ(pasted.PixelFormat, rk24RGB);
  ASSERT_EQ(pasted.Width, 5);
  for (std::int32_t y = 0; y < 3; ++y)
    for (std::int32_t x = 0; x < 5; ++x)
      EXPECT_TRUE(EqualRGB(pasted.GetPixels_rk24RGB(x, y), Image().GetPixels_rk24RGB(x, y))) << x << "," << y;
}

TEST_F(ClipboardOps, OneBitRoundTrip) {
  // Eleven pixels need two bytes a row, so x = 10 lies in the second, partly used byte. Only row 1
  // is marked, so rows swapped on the way would show.
  Image().Allocate(11, 2, rk1g);
  for (const std::int32_t x : {0, 5, 10}) Image().SetPixels_rk1g(x, 1, true);
  proc->CopyToClipboard();
  TRastekProc* other = Other(1, 1);
  other->PasteFromClipboard();
  TRKBitmap& pasted = *other->GetRKBitmap();
  ASSERT_EQ(pasted.PixelFormat, rk1g);
  std::string bits;
  for (std::int32_t y = 0; y < 2; ++y)
    for (std::int32_t x = 0; x < 11; ++x) bits += pasted.GetPixels_rk1g(x, y) ? '#' : '.';
  // Row 0 gives eleven dots; row 1 then puts its marks at 11 + 0, 11 + 5 and 11 + 10, that is at
  // 11, 16 and 21.
  EXPECT_EQ(bits, "...........#....#....#");
}

TEST_F(ClipboardOps, ACircularSelectionGoesAsItsSquareWithBlackCorners) {
  Image().Allocate(7, 7, rk24RGB);
  Image().Fill(TRGB2TColor(CreateRGB(255, 255, 255)));
  // The selected diamond spans columns and rows 1 to 5, so a 5 x 5 square is copied. The image is
  // white throughout, so a 0 in the pasted corners can only come from the mask.
  Select({".......",
          "...#...",
          "..###..",
          ".#####.",
          "..###..",
          "...#...",
          "......."});
  proc->SelCopyToClip();
  TRastekProc* other = Other(1, 1);
  other->PasteFromClipboard();
  EXPECT_EQ(Reds(*other->GetRKBitmap()),
            "0 0 255 0 0 |0 255 255 255 0 |255 255 255 255 255 |0 255 255 255 0 |0 0 255 0 0 |");
}

TEST_F(ClipboardOps, CutWithoutSelectionDoesNothing) {
  SetImage(3, 2);
  // The text is a marker: a cut that emptied the clipboard before noticing that nothing is
  // selected would lose it.
  QGuiApplication::clipboard()->setText("kept");
  proc->SelCutToClip();
  EXPECT_EQ(proc->UndoCount(), 0);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "kept");
}

TEST_F(ClipboardOps, CutFillsTheSelectionWithTheBackground) {
  SetImage(4, 1);
  proc->SetBackground(clWhite);
  Select({".##."});
  proc->SelCutToClip();
  EXPECT_EQ(proc->UndoCaptions(0), "SelCutToClip");
  // SetImage gives pixel x,y the grey x + y, so the row was 0 1 2 3. Only the selected columns 1
  // and 2 turn white.
  EXPECT_EQ(Reds(Image()), "0 255 255 3 |");
  TRastekProc* other = Other(1, 1);
  other->PasteFromClipboard();
  // The clipboard must hold the pixels as they were before the fill. Filling first would put 255
  // 255 there.
  EXPECT_EQ(Reds(*other->GetRKBitmap()), "1 2 |");
}

TEST_F(ClipboardOps, CutKeepsThePixelsWhileAnotherThreadHoldsTheClipboard) {
  SetImage(4, 1);
  Select({"####"});
  QGuiApplication::clipboard()->setText("kept");
  // The two promises fix the order: the holder opens the clipboard and says so through opened, the
  // cut runs while it is held, and release lets the holder close it.
  std::promise<BOOL> opened;
  std::promise<void> release;
  std::thread holder([&] {
    const BOOL ok = OpenClipboard(nullptr);
    opened.set_value(ok);
    release.get_future().wait();
    // Only a clipboard that was really opened may be closed.
    if (ok) CloseClipboard();
  });
  const BOOL held = opened.get_future().get();
  proc->SelCutToClip();
  // The holder is released and joined before the first ASSERT. A failing ASSERT returns from the
  // test at once, and destroying a thread that is still joinable ends the whole process.
  release.set_value();
  holder.join();
  ASSERT_TRUE(held);
  EXPECT_EQ(proc->UndoCount(), 0);
  // The cut could not store the pixels, so it must not erase them either: no entry, no fill, and
  // the old text still there.
  EXPECT_EQ(Reds(Image()), "0 1 2 3 |");
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "kept");
}

TEST_F(ClipboardOps, PastingOutsideDataThatDoesNotDecodeChangesNothing) {
  SetImage(3, 2);
  auto* mime = new QMimeData;
  // A BMP file header and an info header that claims 1000 x 1000 pixels with none behind.
  QByteArray bmp("BM", 2);
  // "BM" and 12 zero bytes make the 14 bytes of the file header; the 40-byte info header follows.
  bmp.append(12, '\0');
  QByteArray header(40, '\0');
  header[0] = 40;
  // Sizes are stored low byte first: 0xE8 is 232, and 232 + 3 x 256 = 1000.
  header[4] = static_cast<char>(0xE8), header[5] = 3;
  header[8] = static_cast<char>(0xE8), header[9] = 3;
  header[12] = 1;
  header[14] = 24;
  bmp.append(header);
  mime->setData("image/bmp", bmp);
  // The clipboard takes ownership of the mime object, so the test must not delete it.
  QGuiApplication::clipboard()->setMimeData(mime);
  // Both ways of pasting have to decode the data before they save an undo entry or resize the
  // image.
  proc->PasteFromClipboard();
  proc->PointPasteFromClip(0, 0);
  EXPECT_EQ(proc->UndoCount(), 0);
  EXPECT_EQ(Image().Width, 3);
}

TEST_F(ClipboardOps, AnotherProgramsImageIsTakenAsTwentyFourBits) {
  QImage image(2, 1, QImage::Format_RGB32);
  image.setPixel(0, 0, qRgb(10, 20, 30));
  image.setPixel(1, 0, qRgb(200, 100, 50));
  QGuiApplication::clipboard()->setImage(image);
  proc->PasteFromClipboard();
  ASSERT_EQ(Image().PixelFormat, rk24RGB);
  // Three different channel values are used so that red and blue swapped on the way would be
  // noticed.
  EXPECT_TRUE(EqualRGB(Image().GetPixels_rk24RGB(1, 0), CreateRGB(200, 100, 50)));
}

TEST_F(ClipboardOps, PointPasteIsCutAtEveryEdge) {
  Image().Allocate(2, 2, rk24RGB);
  Image().SetPixels_rk24RGB(0, 0, Grey(1));
  Image().SetPixels_rk24RGB(1, 0, Grey(2));
  Image().SetPixels_rk24RGB(0, 1, Grey(3));
  Image().SetPixels_rk24RGB(1, 1, Grey(4));
  proc->CopyToClipboard();
  TRastekProc* other = Other(3, 3);
  // Source column 0 falls on x = -1 and source row 1 on y = 3, both outside the 3 x 3 target. Only
  // source pixel 1,0, the grey 2, lands, at 0,2.
  other->PointPasteFromClip(-1, 2);
  EXPECT_EQ(other->UndoCaptions(0), "PointPasteFromClip -1,2");
  EXPECT_EQ(Reds(*other->GetRKBitmap()), "0 0 0 |0 0 0 |2 0 0 |");
  // Far outside: nothing lands, nothing grows, and the column at the edge stays.
  other->PointPasteFromClip(2000000000, 0);
  other->PointPasteFromClip(0, -2000000000);
  EXPECT_EQ(Reds(*other->GetRKBitmap()), "0 0 0 |0 0 0 |2 0 0 |");
}

TEST_F(ClipboardOps, PointPasteInClientAreaCoordinates) {
  Image().Allocate(1, 1, rk24RGB);
  Image().SetPixels_rk24RGB(0, 0, Grey(9));
  proc->CopyToClipboard();
  SetImage(300, 300);
  view->SetZoom(200);
  view->SelectionBase = rksbClientArea;
  // The expected pixel is asked of the view, since it depends on the zoom. The assertion below
  // stops the test if client and image coordinates agree, because it would then prove nothing.
  const std::int32_t bx = view->XScr2Bmp(100), by = view->YScr2Bmp(100);
  ASSERT_NE(bx, 100);
  proc->PointPasteFromClip(100, 100);
  // The caption keeps the coordinates as the caller gave them, not the converted ones.
  EXPECT_EQ(proc->UndoCaptions(0), "PointPasteFromClip 100,100");
  EXPECT_TRUE(EqualRGB(Image().GetPixels_rk24RGB(bx, by), Grey(9)));
}

TEST_F(ClipboardOps, StretchedIntoTheSelection) {
  Image().Allocate(1, 1, rk24RGB);
  Image().SetPixels_rk24RGB(0, 0, Grey(9));
  proc->CopyToClipboard();
  // The source raster is replaced after the copy, so the 9 can only come from the clipboard. One
  // pixel then has to cover the two selected ones.
  Image().Allocate(4, 2, rk24RGB);
  Image().Fill(0);
  Select({".##.", "...."});
  proc->SelPasteFromClipStretch();
  EXPECT_EQ(proc->UndoCaptions(0), "SelPasteFromClipStretch");
  EXPECT_EQ(Reds(Image()), "0 9 9 0 |0 0 0 0 |");
}

TEST_F(ClipboardOps, ClearClearSelAndCrop) {
  SetImage(4, 3);
  proc->SetBackground(clWhite);
  Select({"....", ".##.", "..#."});
  proc->ClearSel();
  EXPECT_EQ(Reds(Image()), "0 1 2 3 |1 255 255 4 |2 3 255 5 |");
  // Black sets the next fill apart from the white one before. The crop keeps columns and rows 1 to
  // 2; its lower left pixel was not selected, so its 3 becomes 0.
  proc->SetBackground(clBlack);
  proc->CropSel();
  EXPECT_EQ(proc->UndoCaptions(0), "CropSel");
  EXPECT_EQ(Reds(Image()), "255 255 |0 255 |");
  proc->SetBackground(clWhite);
  proc->Clear();
  EXPECT_EQ(Reds(Image()), "255 255 |255 255 |");
}

TEST_F(ClipboardOps, ClearSelWithoutAMaskStillSavesAnEntry) {
  SetImage(2, 1);
  proc->ClearSel();
  proc->CropSel();
  // Index 0 is the newest entry, here the one from CropSel. Without a mask the crop saves it but
  // keeps the width.
  EXPECT_EQ(proc->UndoCaptions(0), "CropSel");
  EXPECT_EQ(Image().Width, 2);
}

}  // namespace
