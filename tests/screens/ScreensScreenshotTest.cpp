// Pictures of the image library's main screens and of the memo with highlighting (see
// tests/support/Screenshots.h for where they go). Each test only checks that its picture
// was made; the rules the screens keep are tested beside their code.

#include <gtest/gtest.h>

#include <QFileDialog>
#include <QTest>
#include <QTimer>
#include <functional>
#include <string>

#include "editor/control/Lexmira.h"
#include "imaging/dialogs/params/IOPreviewsForm.h"
#include "imaging/dialogs/print/PrintPreviewForm.h"
#include "imaging/dialogs/processing/PreviewsForm.h"
#include "imaging/io/component/RastekIO.h"
#include "imaging/processing/component/RastekProc.h"
#include "imaging/views/multi/RastekMView.h"
#include "platform/gfx/Bitmap.h"
#include "platform/rtl/objects/Streams.h"
#include "platform/ui/controls/StdCtrls.h"
#include "tests/imaging/dialogs/file/DialogScript.h"
#include "tests/imaging/views/ViewFixture.h"
#include "tests/support/Screenshots.h"
#include "tests/support/ToolDir.h"

namespace {

// A colour wheel of sorts: hue across, brightness down.
void PaintScene(TRKBitmap& raster, std::int32_t width, std::int32_t height) {
  raster.Allocate(width, height, rk24RGB);
  for (std::int32_t y = 0; y < height; ++y) {
    for (std::int32_t x = 0; x < width; ++x) {
      // Each channel is a trapezoid over a cycle of 1530 steps: it rises to 255, holds until 765,
      // falls to 0 at 1020 and stays there. The phase shifts it, and the last factor dims from
      // full at the top row to about half at the bottom.
      const auto c = [&](int phase) {
        const int v = (x * 6 * 255 / width + phase) % (6 * 255);
        const int ramp = v < 255 ? v : v < 3 * 255 ? 255 : v < 4 * 255 ? 4 * 255 - v : 0;
        return static_cast<std::uint8_t>(ramp * (height - y / 2) / height);
      };
      // The phases lie a third of the cycle apart. At x = 0 in the top row they give 0, 255 and 0,
      // so the picture starts with the second channel alone.
      raster.SetPixels_rk24RGB(x, y, TRGB{c(0), c(2 * 255), c(4 * 255)});
    }
  }
}

class Screens : public ::testing::Test, public ViewWindow {
 protected:
  // Hands over the widget behind the control; the result tells whether the picture was made.
  bool Save(TControl* control, const char* name) { return SaveScreenshot(control->Widget(), name); }
};

TEST_F(Screens, SingleViewWithASelection) {
  form->SetBounds(0, 0, 480, 360);
  view->SetBounds(0, 0, 480, 360);
  PaintScene(*view->GetRKBitmap(), 640, 480);
  // PaintScene writes straight into the view's own raster, so the view is updated afterwards.
  view->Update();
  view->SetMouseInteract(miSelect);
  view->SelectionBase = rksbBitmap;
  view->Select(120, 90, 420, 300, rkspReplace);
  EXPECT_TRUE(Save(view, "single-view-selection.png"));
}

TEST_F(Screens, ThumbnailView) {
  // The application owns the form and the form owns the view, so neither is deleted here.
  TForm* thumbs = new TForm(&app);
  thumbs->SetBounds(0, 0, 480, 360);
  auto* mview = new TRastekMView(thumbs);
  mview->SetParent(thumbs);
  mview->SetBounds(0, 0, 480, 360);
  thumbs->Show();
  for (std::int32_t i = 0; i < 9; ++i) {
    TRKBitmap raster;
    // Widths run from 160 to 320 at a fixed height of 120, so the thumbnails show proportions from
    // 4:3 to 8:3.
    PaintScene(raster, 160 + 20 * i, 120);
    TBitmap bitmap;
    raster.CopyToTBitmap(&bitmap);
    // The entry has to exist before an image can be set at its index.
    mview->InsertImageEx(i);
    mview->SetImage(i, &bitmap);
  }
  mview->Invalidate();
  // The qualified call runs the base control's Update, not one the view class may declare itself,
  // so the repaint happens before the picture is taken.
  mview->TCustomControl::Update();
  EXPECT_TRUE(Save(mview, "thumbnail-view.png"));
}

TEST_F(Screens, OpenDialogWithItsPreview) {
  ToolDir dir;
  // Without these files the script would have nothing to select, so a failed command ends the test
  // here.
  ASSERT_TRUE(
      dir.Run("convert -size 320x240 radial-gradient:gold-navy photo.jpg && convert -size 64x64 xc:teal other.png"));
  TOpenRastekDialog dialog(nullptr);
  dialog.SetInitialDir(dir / "");
  // Stays false if the script never gets as far as the picture, which the check after the dialog
  // then reports.
  bool saved = false;
  RunScripted(dialog, [&](QFileDialog& running) {
    WaitForListing(running, dir / "");
    Select(running, dir / "photo.jpg");
    saved = SaveScreenshot(&running, "open-dialog-preview.png");
  });
  EXPECT_TRUE(saved);
}

// Opened by the I/O component, as its user opens it: in the component's language and font.
TEST_F(Screens, ParametersPreview) {
  TRastekIO io(nullptr);
  PaintScene(*io.GetRKBitmap(), 160, 120);
  io.MsgLanguage = msEnglish;
  bool saved = false;
  io.OnIOPreview = [&saved](TObject*, TObject* Form) {
    auto* previews = dynamic_cast<TfIOPreviews*>(Form);
    ASSERT_NE(previews, nullptr);
    // The handler runs before the form is ready for its picture, so the work is put off until the
    // event loop runs. The click on Button2 then ends the preview and lets DoPreviews return.
    QTimer::singleShot(0, [previews, &saved] {
      previews->FormActivate();
      saved = SaveScreenshot(previews->Widget(), "parameters-preview.png");
      previews->Button2->Click();
    });
  };
  io.DoPreviews(ppJPEG);
  EXPECT_TRUE(saved);
}

TEST_F(Screens, ProcessingPreview) {
  PaintScene(*view->GetRKBitmap(), 160, 120);
  view->Update();
  TRastekProc* proc = view->GetRastekProc();
  proc->SetAttachedRastek(view);
  proc->MsgLanguage = msEnglish;
  bool saved = false;
  proc->OnPreview = [&saved](TObject*, TObject* Form) {
    // A form of another type gives null; the assertion then leaves just this handler, not the
    // test.
    auto* previews = dynamic_cast<TfPreviews*>(Form);
    ASSERT_NE(previews, nullptr);
    QTimer::singleShot(0, [previews, &saved] {
      // Activation is called directly, so the picture does not depend on the window system
      // activating the form.
      previews->FormActivate(previews);
      saved = SaveScreenshot(previews->Widget(), "processing-preview.png");
      previews->Button2->Click();
    });
  };
  proc->DoPreviews(peAll);
  EXPECT_TRUE(saved);
}

TEST_F(Screens, PrintPreview) {
  TRastekIO io(nullptr);
  PaintScene(*io.GetRKBitmap(), 320, 240);
  auto* print = new tfrkprnform1(&io);
  print->IO = &io;
  print->SetLanguage(msEnglish);
  // Set before the bounds, since a maximized window would not keep the 720 by 540 size.
  print->SetWindowState(wsNormal);
  print->SetBounds(0, 0, 720, 540);
  print->Show();
  // Activation chooses the size mode, as it does for a user.
  EXPECT_TRUE(QTest::qWaitForWindowActive(print->Widget()));
  EXPECT_TRUE(Save(print, "print-preview.png"));
  // The form is owned by io; deleting it first removes it from its owner, so io does not delete it
  // again.
  delete print;
}

TEST_F(Screens, MemoWithHighlighting) {
  TForm* editor = new TForm(&app);
  editor->SetBounds(0, 0, 480, 120);
  auto* memo = new TLexmira(editor);
  memo->SetParent(editor);
  memo->SetBounds(0, 0, 480, 120);
  memo->setApplyKeyWords(true);
  for (const char* word : {"int", "return", "if", "else", "for"})
    memo->Keywords.AddKeyWord(word, woMatchCase | woWholeWordsOnly, lxfsBold, 4, 0, kNoColorAlt, 0x800000);
  // The last argument is false just for the block comment, the one of these three that C lets run
  // over several lines.
  memo->StartStopKeys.AddStartStopKey("/*", "*/", 0, lxfsItalic, 1, 0, kNoColorAlt, 0x008000, false);
  memo->StartStopKeys.AddStartStopKey("//", "", 0, lxfsItalic, 2, 0, kNoColorAlt, 0x808080, true);
  memo->StartStopKeys.AddStartStopKey("\"", "\"", 0, 0, 3, 0, kNoColorAlt, 0x0000C0, true);
  // The sample holds a block comment, a line comment, a string and keywords, so each kind of
  // highlighting appears. Its limit is right for 32-bit int: the squares up to 1860 sum to
  // 2146682110, which fits, and those up to 1861 to 2150145431, which does not.
  const std::string text =
      "/* Sums the first n squares. */\r\nint squares(int n) {\r\n  int sum = 0;\r\n"
      "  for (int i = 1; i <= n; ++i) sum += i * i;  // no overflow below 1861\r\n"
      "  if (sum < 0) puts(\"overflow\");\r\n  return sum;\r\n}";
  TMemoryStream stream;
  stream.WriteBuffer(text.data(), static_cast<std::int32_t>(text.size()));
  // Writing leaves the position at the end, and loading reads from the current position, so
  // without this the memo would stay empty.
  stream.SetPosition(0);
  memo->LoadFromStream(stream);
  // Comes after loading, when both the key lists and the text they apply to are in place.
  memo->ReApplyKeywords();
  editor->Show();
  memo->Invalidate();
  memo->TCustomControl::Update();
  EXPECT_TRUE(Save(memo, "memo-highlighting.png"));
}

}  // namespace
