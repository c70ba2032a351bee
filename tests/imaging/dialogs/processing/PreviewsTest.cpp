// The processing preview dialog, run modally through the processing component's opener with
// the test clicking its buttons: the pages shown, the lock, OK with its one undo entry and
// the selection's mask, "<<" then Cancel; the equalization rulers' grips; the user filter's
// file; the rotation edit and the frequency-domain thumbnail.

#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "imaging/dialogs/processing/PreviewsForm.h"
#include "imaging/model/raster/Mask.h"
#include "imaging/model/support/PixelFunctions.h"
#include "imaging/processing/component/RastekProc.h"
#include "platform/rtl/core/SysUtils.h"
#include "tests/imaging/views/ViewFixture.h"
#include "tests/support/FileBytes.h"
#include "tests/support/ToolDir.h"

namespace {

// The images start at this level, and brightness steps of at most 50 keep the sum far below 255,
// so the expected values are plain additions with no clamping.
constexpr std::uint8_t kGrey = 100;

class Previews : public ::testing::Test, public ViewWindow {
 protected:
  Previews() {
    view->GetRKBitmap()->Allocate(40, 20, rk24RGB);
    view->GetRKBitmap()->Fill(TRGB2TColor(TRGB{kGrey, kGrey, kGrey}));
    view->Update();
    proc->SetAttachedRastek(view);
    proc->MsgLanguage = msEnglish;
    proc->UndoLocation = rkMemory;
    // Answers a message box with OK at once and keeps its text, so a box raised inside the modal
    // dialog cannot block the run.
    SetMessageBoxHook([this](const AnsiString& text, const AnsiString&, UINT) {
      messages.push_back(text);
      return IDOK;
    });
  }
  // The hook captures this fixture, so it has to be cleared before the fixture is gone.
  ~Previews() override { SetMessageBoxHook(nullptr); }

  // Opens the dialog with the pages; Script runs once it is up and returns the button that
  // ends the run.
  bool Run(TPreviewEffects Effects, const std::function<TButton*(TfPreviews&)>& Script) {
    proc->OnPreview = [&](TObject*, TObject* Form) {
      auto* form = dynamic_cast<TfPreviews*>(Form);
      ASSERT_NE(form, nullptr);
      // The zero timeout queues the script, so it runs from the dialog's own modal loop; called
      // directly here it would run before that loop has started. Script is held by reference,
      // which works because DoPreviews returns only after the dialog has been closed by the
      // script's last click.
      QTimer::singleShot(0, [form, &Script] {
        // Runs the activation handler without waiting for the window system to make the form
        // active, so Script finds it done either way.
        form->FormActivate(form);
        TButton* end = Script(*form);
        end->Click();
      });
    };
    // The tests expect true when the script hands back Button1 and false for Button2.
    return proc->DoPreviews(Effects);
  }

  // Selects the image's pixels x1 .. x2 - 1, y1 .. y2 - 1 through a mask.
  void SelectBox(int x1, int y1, int x2, int y2) {
    TRKMask& m = view->SelectionMask;
    // The mask takes the image's size, so a test that reallocates the image has to do so before
    // selecting.
    m.AllocateBits(view->GetRKBitmap()->Width, view->GetRKBitmap()->Height, 1);
    for (int y = y1; y < y2; ++y)
      for (int x = x1; x < x2; ++x) m.SetPixel(x, y, 1);
    view->HasSelection = true;
  }

  std::uint8_t Red(TRastekView* View, int x, int y) { return View->GetRKBitmap()->GetPixels_rk24RGB(x, y).r; }

  // The base ViewWindow is complete before this initializer runs, and the initializer runs before
  // the constructor body, which already uses proc.
  TRastekProc* proc = view->GetRastekProc();
  std::vector<AnsiString> messages;
};

TEST_F(Previews, PagesShownFollowTheEffectsInTheirOrder) {
  const struct {
    TPreviewEffects effects;
    std::vector<int> shown;
    int active;
  } cases[] = {
      {peAll, {ppContrast, ppHSV, ppHSL, ppRGB, ppUserFilter, ppEqualization, ppBumpMap, ppLens, ppWave, ppMorph,
               ppRotate, ppFFT},
       ppContrast},
      {peLens | peRotate, {ppLens, ppRotate}, ppLens},
      {peFFT, {ppFFT}, ppFFT},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.effects);
    std::vector<int> shown;
    int active = 0;
    EXPECT_FALSE(Run(c.effects, [&](TfPreviews& f) {
      // The outer loop walks the tab positions and the inner one finds the tag standing there, so
      // shown comes out from left to right. With peLens | peRotate only two of the twelve tabs are
      // visible, which gives ppLens, ppRotate.
      for (int i = 0; i < f.PageControl1->PageCount(); ++i) {
        for (int tag = 1; tag <= 12; ++tag) {
          if (f.Page(tag)->PageIndex() == i && f.Page(tag)->TabVisible()) shown.push_back(tag);
        }
      }
      active = f.ActiveTag();
      return f.Button2;
    }));
    EXPECT_EQ(shown, c.shown);
    EXPECT_EQ(active, c.active);
  }
  EXPECT_EQ(proc->UndoCount(), 0);
}

TEST_F(Previews, TheEqualizationRulersHoldTheirEndGripsWholeAndLineUpLevelForLevel) {
  EXPECT_FALSE(Run(peEqualize, [&](TfPreviews& f) {
    for (TRulerBox* ruler : {f.RulerBox1, f.RulerBox2}) {
      SCOPED_TRACE(ruler == f.RulerBox1 ? "threshold" : "equalization");
      EXPECT_EQ(ruler->GripsPos(0), 0);
      EXPECT_EQ(ruler->GripsPos(1), 255);
      // Levels 0 and 255 put the grips at the two ends of the ruler, where a grip's rectangle
      // could reach past the edge and be cut off.
      for (int grip : {0, 1}) {
        const TRect bounds = ruler->GetGripRect(grip);
        EXPECT_GE(bounds.Left, 0) << grip;
        EXPECT_LE(bounds.Right, ruler->Width()) << grip;
      }
      // The levels bound the grips, not the wider view.
      ruler->SetGripsPos(1, 300);
      EXPECT_EQ(ruler->GripsPos(1), 255);
      ruler->SetGripsPos(0, -9);
      EXPECT_EQ(ruler->GripsPos(0), 0);
    }
    // After the out-of-range calls both rulers hold 0 and 255 again, so equal x positions mean
    // that a level stands at the same place on both.
    for (int grip : {0, 1}) EXPECT_EQ(f.RulerBox1->GetXGripPos(grip), f.RulerBox2->GetXGripPos(grip)) << grip;
    return f.Button2;
  }));
}

TEST_F(Previews, WithTheLockUpTheResultWaitsForPreview) {
  EXPECT_FALSE(Run(peContrast, [&](TfPreviews& f) {
    EXPECT_FALSE(f.SpeedButton1->Down());
    EXPECT_TRUE(f.Button3->Enabled());
    // Setting the text runs the edit's change handling, which updates the field and the track bar
    // but leaves the result alone while the lock is up.
    f.Edit21->SetText("50");
    EXPECT_EQ(f.Brightness, 50);
    EXPECT_EQ(f.TrackBar12->Position(), 50);
    EXPECT_EQ(Red(f.Rastek2, 1, 1), kGrey);
    f.Button3->Click();
    EXPECT_EQ(Red(f.Rastek2, 1, 1), kGrey + 50);
    // With the lock down a change previews at once, always from the snapshot.
    f.SpeedButton1->Click();
    EXPECT_FALSE(f.Button3->Enabled());
    // The result shows 150 at this point. Building on it would give 170, so the 120 expected next
    // proves that the earlier 50 is dropped.
    f.TrackBar12->SetPosition(20);
    EXPECT_EQ(Red(f.Rastek2, 1, 1), kGrey + 20);
    return f.Button2;
  }));
  EXPECT_EQ(Red(view, 1, 1), kGrey);
}

TEST_F(Previews, OkAppliesOnceThroughTheMaskWithOneUndoEntry) {
  SelectBox(10, 5, 20, 15);
  EXPECT_TRUE(Run(peAll, [&](TfPreviews& f) {
    // The dialog works on the selection's box, 20 - 10 = 10 pixels wide, and not on the whole
    // 40-pixel image.
    EXPECT_EQ(f.Rastek1->GetRKBitmap()->Width, 10);
    f.SpeedButton1->Click();
    f.Edit21->SetText("30");
    return f.Button1;
  }));
  EXPECT_EQ(proc->UndoCount(), 1);
  EXPECT_EQ(proc->UndoCaptions(0), "Previews");
  // The preview had already added 30 when OK was clicked, so 130 and not 160 shows that OK does
  // not add it again. (10, 5) and (19, 14) are the box's first and last pixels; the three points
  // after them lie just left of, right of and below it.
  EXPECT_EQ(Red(view, 10, 5), kGrey + 30);
  EXPECT_EQ(Red(view, 19, 14), kGrey + 30);
  EXPECT_EQ(Red(view, 9, 5), kGrey);
  EXPECT_EQ(Red(view, 20, 14), kGrey);
  EXPECT_EQ(Red(view, 12, 15), kGrey);
}

TEST_F(Previews, CancelAfterCopyToSourceLeavesTheImage) {
  EXPECT_FALSE(Run(peContrast, [&](TfPreviews& f) {
    f.Edit21->SetText("40");
    // The lock is up when the dialog opens, so the 40 has not been previewed yet; the source can
    // only reach 140 if this click works out the pending result before copying it.
    f.Button6->Click();
    EXPECT_EQ(Red(f.Rastek1, 1, 1), kGrey + 40);
    // Back to the defaults, so the result shows the changed source as it is.
    EXPECT_EQ(f.Brightness, 0);
    EXPECT_EQ(f.Edit21->Text(), "0");
    EXPECT_EQ(Red(f.Rastek2, 1, 1), kGrey + 40);
    return f.Button2;
  }));
  // The copy went to the dialog's own source view, so Cancel has nothing to take back in the
  // image.
  EXPECT_EQ(Red(view, 1, 1), kGrey);
  EXPECT_EQ(proc->UndoCount(), 0);
}

TEST_F(Previews, ARotatedResultIsNotClippedBySelection) {
  SelectBox(5, 16, 25, 20);  // 20 x 4 at the bottom edge
  // TColor keeps red in its lowest byte, so this is red 200, which Red can tell from kGrey.
  proc->SetBackground(0x0000C8);
  EXPECT_TRUE(Run(peRotate, [&](TfPreviews& f) {
    f.EditRotate->SetText("90");
    // The track bar counts hundredths of a degree.
    EXPECT_EQ(f.TrackBarRotate->Position(), 9000);
    return f.Button1;
  }));
  // The 4 x 20 result stands at the selection's corner; the image grows to hold it.
  const TRKBitmap& image = *view->GetRKBitmap();
  // Placed at (5, 16), the turned block covers columns 5 to 8 and rows 16 to 35, so the width
  // stays 40 and the height goes from 20 to 36.
  EXPECT_EQ(image.Width, 40);
  EXPECT_EQ(image.Height, 36);
  // (8, 35) is the block's last pixel; (9, 35) lies beside it in a row added by the growth and
  // takes the background.
  EXPECT_EQ(Red(view, 8, 35), kGrey);
  EXPECT_EQ(Red(view, 9, 35), 0xC8);
}

TEST_F(Previews, ARotationBeyondAHalfTurnShowsTheAngleUsed) {
  EXPECT_FALSE(Run(peRotate, [&](TfPreviews& f) {
    for (const char* typed : {"99999", "-400"}) {
      f.EditRotate->SetText(typed);
      // The sign picks the limit, and the track bar then has to stand at 18000 or -18000.
      const double used = typed[0] == '-' ? -180 : 180;
      EXPECT_DOUBLE_EQ(f.RotateAngle, used) << typed;
      EXPECT_EQ(f.EditRotate->Text(), FloatToStr(used)) << typed;
      EXPECT_EQ(f.TrackBarRotate->Position(), used * 100) << typed;
    }
    // What is not yet a number stays as typed.
    f.EditRotate->SetText("-");
    EXPECT_EQ(f.EditRotate->Text(), "-");
    return f.Button2;
  }));
}

TEST_F(Previews, PositionDefaultsComeFromTheSourceImage) {
  // Has to come before Run, as the defaults are taken from the image the dialog opens on; 300 x
  // 200 has its centre at (150, 100).
  view->GetRKBitmap()->Allocate(300, 200, rk24RGB);
  EXPECT_FALSE(Run(peBumpMap | peLens, [&](TfPreviews& f) {
    EXPECT_EQ(f.Rastek1->GetMouseInteract() & miZoom, 0);
    EXPECT_EQ((std::vector<int>{f.BumpX, f.BumpY, f.BumpWidth, f.BumpHeight}), (std::vector<int>{150, 100, 150, 150}));
    f.ActivatePage(ppLens);
    EXPECT_EQ((std::vector<int>{f.LensX, f.LensY, f.LensWidth, f.LensHeight}), (std::vector<int>{150, 100, 150, 150}));
    EXPECT_EQ(f.Edit31->Text(), "7");
    return f.Button2;
  }));
}

// A click on the result picks the HSV page's base colour (left button only) and places the
// bump map's light at the image pixel under the mouse.
TEST_F(Previews, ClicksOnTheResult) {
  // The last member of TRGB is red, which is why the pick below expects hue 0 with saturation and
  // value near their top.
  view->GetRKBitmap()->FillRect(0, 0, 39, 19, TRGB2TColor(TRGB{0, 0, 255}));
  EXPECT_FALSE(Run(peHSV | peBumpMap, [&](TfPreviews& f) {
    const int x = f.Rastek2->XBmp2Scr(1), y = f.Rastek2->YBmp2Scr(1);
    // The right button goes first, while the box is still black. Red has hue 0 as well, so it is
    // the value, 0 here and 99 after the left click, that tells whether a colour was picked.
    f.Rastek2MouseUp(f.Rastek2, mbRight, 0, x, y);
    EXPECT_EQ(f.HSVBox3->Hue(), 0);
    EXPECT_EQ(f.HSVBox3->Val(), 0);
    f.Rastek2MouseUp(f.Rastek2, mbLeft, 0, x, y);
    EXPECT_EQ(f.HSVBox3->Hue(), 0);
    EXPECT_EQ(f.HSVBox3->Sat(), 99);
    EXPECT_EQ(f.HSVBox3->Val(), 99);
    f.ActivatePage(ppBumpMap);
    // The point comes from Rastek1's mapping although the click goes to Rastek2, so it relies on
    // both views placing pixels alike.
    f.Rastek2MouseUp(f.Rastek2, mbLeft, 0, f.Rastek1->XBmp2Scr(30), f.Rastek1->YBmp2Scr(4));
    EXPECT_EQ(f.BumpX, 30);
    EXPECT_EQ(f.BumpY, 4);
    EXPECT_EQ(f.Edit22->Text(), "30");
    return f.Button2;
  }));
}

TEST_F(Previews, FilterFileRoundTripAndAFileWithoutAKernel) {
  ToolDir dir;
  const std::string good = dir / "edge.flt", bad = dir / "bad.flt";
  EXPECT_FALSE(Run(peUserFilt, [&](TfPreviews& f) {
    // Edit 4 is the centre of the 3 x 3 kernel, as 4 = 1 * 3 + 1.
    EXPECT_EQ(f.FilterEdits[4]->Text(), "1");
    f.ListBox1->ClickItem(2);
    const TGraphFilter edges = f.Filter;
    f.SaveFilterFile(good);
    // Moves to another kernel first, so that the comparison below can only hold if loading brings
    // the saved one back.
    f.ListBox1->ClickItem(0);
    EXPECT_TRUE(f.LoadFilterFile(good));
    EXPECT_EQ(std::memcmp(&f.Filter, &edges, sizeof edges), 0);
    EXPECT_EQ(f.FilterEdits[0]->Text(), std::to_string(edges.Values[0][0]));
    // A 5 x 5 file: the kernel stays, and the user is told.
    std::string bytes = {1, 5, 5};
    // Gives the file the full length for its 25 values, 3 + 100 + 4 = 107 bytes, so that it is
    // turned down for the size it names and not for being short.
    bytes.resize(3 + 25 * 4 + 4);
    std::ofstream(bad, std::ios::binary) << bytes;
    EXPECT_FALSE(f.LoadFilterFile(bad));
    EXPECT_EQ(std::memcmp(&f.Filter, &edges, sizeof edges), 0);
    EXPECT_EQ(messages.size(), 1u);
    return f.Button2;
  }));
  const std::string saved = ReadFile(good);
  // Three leading bytes, nine kernel values of 4 bytes and one more 4-byte value: 3 + 36 + 4 = 43.
  ASSERT_EQ(saved.size(), 43u);
  EXPECT_EQ(saved.substr(0, 3), std::string({1, 3, 3}));
}

TEST(PreviewsRotateEdit, ReadsFiniteAnglesWithinAHalfTurn) {
  // A finite angle is held to the half turn, so -1e9 gives -180. Text that is no finite number
  // gives 0, the value passed as second argument: 1e400 is too large for a double and so is not
  // held to 180. A comma works as the decimal point.
  const struct {
    const char* text;
    double angle;
  } cases[] = {{"12.5", 12.5}, {"12,5", 12.5}, {"-45", -45}, {"400", 180}, {"-1e9", -180},
               {"1e400", 0},   {"inf", 0},     {"nan", 0},   {"abc", 0}};
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(ReadRotateAngle(c.text, 0), c.angle) << c.text;
}

TEST(PreviewsFtThumbnail, LongerSideIs128AndNoSideIsEmpty) {
  // The shorter side is scaled with the longer one: 200 * 128 / 300 is 85.3, giving 85. For 10000
  // x 2 it would be 0.03, so it is held at 1. Small images are scaled up, 16 x 8 to 128 x 64.
  const struct {
    int w, h, tw, th;
  } cases[] = {{300, 200, 128, 85}, {200, 200, 128, 128}, {16, 8, 128, 64}, {10000, 2, 128, 1}, {3, 9000, 1, 128}};
  for (const auto& c : cases) {
    std::int32_t tw = 0, th = 0;
    FtThumbnailSize(c.w, c.h, tw, th);
    EXPECT_EQ(tw, c.tw) << c.w << "x" << c.h;
    EXPECT_EQ(th, c.th) << c.w << "x" << c.h;
  }
}

}  // namespace
