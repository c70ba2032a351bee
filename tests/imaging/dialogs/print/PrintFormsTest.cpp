// The print forms: what their fields mean in inches, where the page preview puts the
// picture for each placement and size mode, the steps and the unit switch, and modal runs
// that print to PDF files read back by poppler's tools.

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "imaging/dialogs/print/PrintDialogForm.h"
#include "imaging/dialogs/print/PrintPreviewForm.h"
#include "imaging/io/component/RastekIO.h"
#include "platform/gfx/Bitmap.h"
#include "platform/print/Printer.h"
#include "tests/support/ImageTools.h"
#include "tests/support/ToolDir.h"

namespace {

using namespace image_tools;

// TColor keeps red in its lowest byte, while TRGB lists blue first, so this is the same colour as
// TRGB{0, 0, 255}.
constexpr TColor kRed = 0x0000FF;

// The process's printer gets a small page, 4 x 3 inches at 50 dots per inch, and a PDF file
// to print to; the image is 40 x 20 red pixels at 20 dots per inch (2 x 1 inches).
class PrintForms : public ::testing::Test {
 protected:
  PrintForms() {
    // The page is 200 x 150 dots. The printer belongs to the whole process, so whatever is set
    // here must be put back by the destructor.
    Printer()->SetPage(4, 3, 50);
    Printer()->OutputFileName = dir / "page.pdf";
    TRKBitmap& r = *io.GetRKBitmap();
    r.Allocate(40, 20, rk24RGB);
    for (int y = 0; y < 20; ++y)
      for (int x = 0; x < 40; ++x) r.SetPixels_rk24RGB(x, y, TRGB{0, 0, 255});
    // The resolution gives the picture its natural size on paper: 40 / 20 = 2 inches by 20 / 20 =
    // 1 inch.
    io.IOParams->DpiX = io.IOParams->DpiY = 20;
    // A real message box would stop the run until somebody pressed a button. The hook keeps the
    // text for the tests and answers OK at once.
    SetMessageBoxHook([this](const AnsiString& text, const AnsiString&, UINT) {
      messages.push_back(text);
      return IDOK;
    });
  }
  ~PrintForms() override {
    // The hook holds a pointer to this fixture and must be gone before the fixture's members are.
    SetMessageBoxHook(nullptr);
    Printer()->OutputFileName.clear();
    Printer()->SetPage(8.5, 11, 300);
  }

  template <class Form>
  Form* Open(TRKDialogsMeasureUnit Unit = rkduInches) {
    auto* form = new Form(&io);
    form->IO = &io;
    form->MeasureUnit = Unit;
    // The language is fixed because several tests compare captions and hints with English text.
    form->SetLanguage(msEnglish);
    return form;
  }

  // The rectangle of red pixels in the view's page preview: x, y, width, height.
  static std::vector<int> RedArea(TRKPrintFormBase& Form) {
    // The preview is drawn anew first, so the rectangle reflects the fields as they are now, even
    // if the last change triggered no redraw.
    Form.RefreshPreview();
    TBitmap* preview = Form.RastekView1->GetFBitmap();
    // The minima start above any coordinate of the preview and the maxima below, so the first red
    // pixel sets all four. A maximum still at -1 means that no red was found, and the result is
    // empty; callers that index it must check its size first.
    int x1 = 1 << 20, y1 = 1 << 20, x2 = -1, y2 = -1;
    for (int y = 0; y < preview->Height(); ++y)
      for (int x = 0; x < preview->Width(); ++x)
        if (preview->Canvas()->Pixels(x, y) == kRed) {
          x1 = std::min(x1, x), y1 = std::min(y1, y), x2 = std::max(x2, x), y2 = std::max(y2, y);
        }
    if (x2 < 0) return {};
    // Both corners are inside the area, hence the + 1: red from column 38 to 189 is 152 pixels
    // wide.
    return {x1, y1, x2 - x1 + 1, y2 - y1 + 1};
  }

  // Each test has its own folder, so the file can only come from a print made in that test.
  bool PdfPrinted() const { return std::filesystem::exists(dir / "page.pdf"); }

  // Qt keeps references to argc and argv for as long as the application lives. They are declared
  // before app so that they are built first and destroyed last.
  int argc = 1;
  // Eleven letters and the closing zero fill the twelve bytes exactly; a longer name needs a
  // larger array.
  char arg0[12] = "print_tests";
  char* argv[2] = {arg0, nullptr};
  // Widgets need an existing application, so this stands before io and before any form is made.
  TApplication app{argc, argv};
  ToolDir dir;
  TRastekIO io{nullptr};
  std::vector<AnsiString> messages;
};

struct FieldCase {
  const char* name;
  TRKDialogsMeasureUnit unit;
  bool dialog;  // the dialog's Edit1 is the top margin, the full-window form's the left one
  // Counted from 1 so that it matches the number in the edit field's name.
  int field;    // 1 .. 7
  const char* text;
  // The expected margins in inches, in the order left, top, right, bottom, whatever the unit or
  // the order of the fields on the form.
  TPrintMargins margins;
  double width, height, gamma;
};

// PrintForms already derives from ::testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class PrintFormFields : public PrintForms, public ::testing::WithParamInterface<FieldCase> {};

TEST_P(PrintFormFields, ReachPrintingInInches) {
  const FieldCase& c = GetParam();
  // The casts give both branches the common base type, which the conditional operator needs.
  TRKPrintFormBase* form = c.dialog ? static_cast<TRKPrintFormBase*>(Open<Tfrkprnform2>(c.unit))
                                    : static_cast<TRKPrintFormBase*>(Open<tfrkprnform1>(c.unit));
  TEdit* const fields[] = {form->Edit1, form->Edit2, form->Edit3, form->Edit4, form->Edit5, form->Edit6, form->Edit7};
  // Only the four margins are cleared. Width, height and gamma keep their starting texts 6, 4 and
  // 1, which is what the cases expect for fields they do not type into.
  for (int i = 0; i < 4; ++i) fields[i]->SetText("0");
  fields[c.field - 1]->SetText(c.text);
  const TPrintFormValues v = form->Values();
  EXPECT_DOUBLE_EQ(v.Margins.Left, c.margins.Left);
  EXPECT_DOUBLE_EQ(v.Margins.Top, c.margins.Top);
  EXPECT_DOUBLE_EQ(v.Margins.Right, c.margins.Right);
  EXPECT_DOUBLE_EQ(v.Margins.Bottom, c.margins.Bottom);
  EXPECT_DOUBLE_EQ(v.Width, c.width);
  EXPECT_DOUBLE_EQ(v.Height, c.height);
  EXPECT_DOUBLE_EQ(v.Gamma, c.gamma);
}

// Lengths are read in the form's unit: an untouched width of 6 in a centimetre case comes out as 6
// / 2.54 inches. A decimal comma counts like a point. Unreadable text gives 0 for a margin and 1
// for width, height or gamma. A margin that is negative or too large for a double also becomes 0,
// and a gamma of 0 is raised to kMinPrintGamma.
INSTANTIATE_TEST_SUITE_P(
    Cases, PrintFormFields,
    ::testing::Values(
        FieldCase{"DialogTopInCentimetres", rkduCm, true, 1, "2.54", {0, 1, 0, 0}, 6 / 2.54, 4 / 2.54, 1},
        FieldCase{"DialogLeftSelectableCm", rkduSelectableDefCm, true, 2, "2,54", {1, 0, 0, 0}, 6 / 2.54, 4 / 2.54, 1},
        FieldCase{"DialogRight", rkduInches, true, 3, "0.5", {0, 0, 0.5, 0}, 6, 4, 1},
        FieldCase{"DialogBottom", rkduSelectableDefInches, true, 4, "0.25", {0, 0, 0, 0.25}, 6, 4, 1},
        FieldCase{"PreviewLeft", rkduInches, false, 1, "2", {2, 0, 0, 0}, 6, 4, 1},
        FieldCase{"PreviewTopInCentimetres", rkduCm, false, 2, "5.08", {0, 2, 0, 0}, 6 / 2.54, 4 / 2.54, 1},
        FieldCase{"WidthInCentimetres", rkduCm, true, 5, "15.24", {0, 0, 0, 0}, 6, 4 / 2.54, 1},
        FieldCase{"UnreadableWidthIsOne", rkduInches, true, 5, "wide", {0, 0, 0, 0}, 1, 4, 1},
        FieldCase{"UnreadableHeightIsOne", rkduInches, false, 6, "", {0, 0, 0, 0}, 6, 1, 1},
        FieldCase{"UnreadableMarginIsZero", rkduInches, true, 1, "x", {0, 0, 0, 0}, 6, 4, 1},
        FieldCase{"OverflowingMarginIsZero", rkduInches, true, 2, "1e400", {0, 0, 0, 0}, 6, 4, 1},
        FieldCase{"NegativeMarginIsZero", rkduInches, true, 2, "-1", {0, 0, 0, 0}, 6, 4, 1},
        FieldCase{"GammaAsTyped", rkduCm, true, 7, "2.2", {0, 0, 0, 0}, 6 / 2.54, 4 / 2.54, 2.2},
        FieldCase{"GammaZeroIsTheSmallest", rkduInches, false, 7, "0", {0, 0, 0, 0}, 6, 4, kMinPrintGamma},
        FieldCase{"UnreadableGammaIsOne", rkduInches, true, 7, "?", {0, 0, 0, 0}, 6, 4, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// The preview page is 4 x 3 inches shrunk into the view: 304 x 228 pixels at 76 per inch
// in the dialog (its view is 309 x 328). Half-inch margins leave 3 x 2 inches.
TEST_F(PrintForms, PlacementButtonsPlaceThePictureOnThePage) {
  auto* form = Open<Tfrkprnform2>();
  for (TEdit* margin : {form->Edit1, form->Edit2, form->Edit3, form->Edit4}) margin->SetText("0.5");
  form->ComboBox1->SetItemIndex(rksNORMAL);
  // The picture is 152 x 76 pixels in an area of 228 x 152, which leaves 76 pixels free both ways.
  // From the margin at 38 it can start at 38, at 38 + 38 = 76 or at 38 + 76 = 114.
  const int columns[] = {38, 76, 114}, rows[] = {38, 76, 114};
  for (int i = 0; i < 9; ++i) {
    SCOPED_TRACE(i + 1);
    form->SpeedButtons[i]->Click();
    // The nine buttons act as one group: pressing one must release the other eight.
    for (int other = 0; other < 9; ++other) EXPECT_EQ(form->SpeedButtons[other]->Down(), other == i);
    // The buttons run row by row from the top left, so i % 3 is the column and i / 3 the row.
    // Button 6, with i = 5, is at the right of the middle row: (114, 76).
    EXPECT_EQ(RedArea(*form), (std::vector<int>{columns[i % 3], rows[i / 3], 152, 76}));
  }
}

TEST_F(PrintForms, SizeModesOnThePage) {
  auto* form = Open<Tfrkprnform2>();
  for (TEdit* margin : {form->Edit1, form->Edit2, form->Edit3, form->Edit4}) margin->SetText("0.5");
  // These two fields count only in the last case; the three modes before it must ignore them.
  form->Edit5->SetText("1.5");
  form->Edit6->SetText("0.5");
  // The area inside the margins starts at (38, 38) and measures 228 x 152. Fitting keeps the 2:1
  // shape, so the height is 114 and the top 38 + (152 - 114) / 2 = 57. The specified size is 114 x
  // 38 and starts at 38 + (228 - 114) / 2 = 95 across and 38 + (152 - 38) / 2 = 95 down. No
  // placement button is pressed, so the centre is the starting choice.
  const struct {
    TRKSize size;
    std::vector<int> area;
  } cases[] = {
      {rksNORMAL, {76, 76, 152, 76}},             // 2 x 1 inches, centred
      {rksFITTOPAGE, {38, 57, 228, 114}},         // 3 x 1.5 inches, centred
      {rksFITTOPAGESTRETCH, {38, 38, 228, 152}},  // 3 x 2 inches
      {rksSPECIFIEDSIZE, {95, 95, 114, 38}},      // 1.5 x 0.5 inches
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.size);
    form->ComboBox1->SetItemIndex(c.size);
    // The change handler is called by hand after the index is set; it is what enables or disables
    // the size fields and their unit labels.
    form->ComboBox1->OnChange(form->ComboBox1);
    EXPECT_EQ(RedArea(*form), c.area);
    const bool specified = c.size == rksSPECIFIEDSIZE;
    for (TControl* control : {static_cast<TControl*>(form->Edit5), static_cast<TControl*>(form->Edit6),
                              static_cast<TControl*>(form->Label5), static_cast<TControl*>(form->Label8)})
      EXPECT_EQ(control->Enabled(), specified) << control->Name;
  }
}

TEST_F(PrintForms, TheLeftMarginOfTheFullWindowFormMovesThePictureRight) {
  auto* form = Open<tfrkprnform1>();
  // The form takes the full window by itself. A normal window with fixed bounds makes the preview
  // independent of the screen.
  form->SetWindowState(wsNormal);
  form->SetBounds(0, 0, 500, 500);
  form->Show();
  for (TEdit* margin : {form->Edit1, form->Edit2, form->Edit3, form->Edit4}) margin->SetText("0");
  form->ComboBox1->SetItemIndex(rksNORMAL);
  form->SpeedButtons[0]->Click();  // top left
  const std::vector<int> before = RedArea(*form);
  // An empty result would make the indexing below invalid, so the test ends here if no red was
  // found.
  ASSERT_EQ(before.size(), 4u);
  EXPECT_EQ(before[0], 0);
  EXPECT_EQ(before[1], 0);
  form->Edit1->SetText("2");
  const std::vector<int> after = RedArea(*form);
  ASSERT_EQ(after.size(), 4u);
  // The preview's scale depends on the view, so only the direction is checked. With 2 inches of
  // margin the 2 inch wide picture still fits on the 4 inch page.
  EXPECT_GT(after[0], 0);
  EXPECT_EQ(after[1], 0);
  EXPECT_EQ(form->Edit1->Hint(), "Left Margin");
}

TEST_F(PrintForms, StepsStopAtTheirFloor) {
  auto* form = Open<Tfrkprnform2>();
  // Lengths move by 0.01 and stop at 0, gamma moves by 0.1 and stops at 0.1. A step that would
  // pass the floor lands on it: 0.005 - 0.01 gives 0, and 0.15 - 0.1 gives 0.1. A text already
  // below the floor, such as -3, is lifted to it even by a step down.
  const struct {
    TEdit* field;
    TUpDown* upDown;
    const char* from;
    TUDBtnType button;
    const char* to;
  } cases[] = {
      {form->Edit1, form->UpDown1, "1", btNext, "1.01"},      {form->Edit2, form->UpDown2, "0.005", btPrev, "0"},
      {form->Edit4, form->UpDown4, "-3", btPrev, "0"},        {form->Edit5, form->UpDown5, "6", btPrev, "5.99"},
      {form->Edit7, form->UpDown7, "1", btNext, "1.1"},       {form->Edit7, form->UpDown7, "0.15", btPrev, "0.1"},
      {form->Edit7, form->UpDown7, "0", btPrev, "0.1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.from);
    c.field->SetText(c.from);
    c.upDown->ClickButton(c.button);
    EXPECT_EQ(c.field->Text(), c.to);
  }
}

TEST_F(PrintForms, UnitSwitchConvertsLengthsButNotGamma) {
  auto* form = Open<Tfrkprnform2>(rkduSelectableDefInches);
  form->Edit7->SetText("2");
  EXPECT_EQ(form->GroupBox1->Caption(), " Margins (inches) ");
  // Entry 1 is centimetres and entry 0 inches. The lengths are multiplied by 2.54, so 1 becomes
  // 2.54 and 6 becomes 15.24. Gamma has no unit and must stay at 2.
  form->ComboBox2->SetItemIndex(1);
  form->ComboBox2->OnChange(form->ComboBox2);
  EXPECT_EQ(form->MeasureUnit, rkduSelectableDefCm);
  EXPECT_EQ(form->Edit1->Text(), "2.54");
  EXPECT_EQ(form->Edit5->Text(), "15.24");
  EXPECT_EQ(form->Edit7->Text(), "2");
  EXPECT_EQ(form->GroupBox1->Caption(), " Margins (cm) ");
  EXPECT_EQ(form->Label7->Caption(), "cm");
  form->ComboBox2->SetItemIndex(0);
  form->ComboBox2->OnChange(form->ComboBox2);
  // Switching back has to give the plain starting texts, with no rounding remainder.
  EXPECT_EQ(form->Edit1->Text(), "1");
  EXPECT_EQ(form->Edit5->Text(), "6");
  EXPECT_EQ(form->Label7->Caption(), "inches");
}

// OK prints through the I/O component's opener onto the PDF printer; the page and the
// picture's place are read back by poppler.
TEST_F(PrintForms, OkPrintsThePageAndCloses) {
  io.DialogsMeasureUnit = rkduCm;
  io.MsgLanguage = msEnglish;
  // The form pointer lives in the test body, not in the handler, because the timer uses it after
  // the handler has returned.
  Tfrkprnform2* shown = nullptr;
  io.OnIOPreview = [&](TObject* Sender, TObject* Form) {
    EXPECT_EQ(Sender, &io);
    shown = dynamic_cast<Tfrkprnform2*>(Form);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->MeasureUnit, rkduCm);
    // The margins are typed before the dialog runs, so the first activation has to leave them as
    // they are.
    for (TEdit* margin : {shown->Edit1, shown->Edit2, shown->Edit3, shown->Edit4}) margin->SetText("2.54");
    // The click waits in the queue until the modal loop runs; done at once, it would come before
    // the dialog is shown.
    QTimer::singleShot(0, [&] { QTest::mouseClick(shown->Button1->Widget(), Qt::LeftButton); });
  };
  ASSERT_TRUE(io.DoPrintPreviewDialog(rkdtDialog, "My picture"));
  EXPECT_TRUE(messages.empty());
  // The commands stop at the first that fails. Rendering at 50 dots per inch, the printer's own
  // resolution, makes one pixel of the image one dot of the page.
  ASSERT_TRUE(dir.Run("pdfinfo page.pdf && pdfimages -list page.pdf && pdftoppm -r 50 -singlefile page.pdf out"))
      << dir.Log();
  const std::string log = dir.Log();
  EXPECT_NE(log.find("My picture"), std::string::npos) << log;
  // PDF points are 1/72 inch, so 4 x 3 inches are 288 x 216.
  EXPECT_NE(log.find("288 x 216 pts"), std::string::npos) << log;
  const RgbaImage page = ReadNetpbm(dir / "out.ppm");
  ASSERT_EQ(page.width, 200);
  ASSERT_EQ(page.height, 150);
  // 2.54 cm margins are one inch: the picture fits 2 x 1 inches from (1, 1) inch.
  const auto red = [&](int x, int y) {
    const std::uint8_t* p = page.At(x, y);
    return p[0] > 200 && p[1] < 40 && p[2] < 40;
  };
  const auto white = [&](int x, int y) {
    const std::uint8_t* p = page.At(x, y);
    return p[0] > 240 && p[1] > 240 && p[2] > 240;
  };
  // The picture should cover x from 50 to 149 and y from 50 to 99. The first two points lie just
  // inside opposite corners, the other four just outside each side, so a shift or a wrong scale of
  // a few dots is noticed.
  EXPECT_TRUE(red(52, 52));
  EXPECT_TRUE(red(147, 97));
  EXPECT_TRUE(white(46, 75));
  EXPECT_TRUE(white(153, 75));
  EXPECT_TRUE(white(100, 46));
  EXPECT_TRUE(white(100, 103));
}

TEST_F(PrintForms, CancelPrintsNothing) {
  io.OnIOPreview = [&](TObject*, TObject* Form) {
    auto* form = dynamic_cast<Tfrkprnform2*>(Form);
    // Cancel must end the dialog with false and must not even create the output file.
    QTimer::singleShot(0, [form] { QTest::mouseClick(form->Button2->Widget(), Qt::LeftButton); });
  };
  EXPECT_FALSE(io.DoPrintPreviewDialog(rkdtDialog, "Nothing"));
  EXPECT_FALSE(PdfPrinted());
}

// A print that fails is shown and keeps the dialog open; the user then cancels.
TEST_F(PrintForms, AFailedPrintIsReportedAndDoesNotCloseWithOk) {
  // The folder does not exist, so the file cannot be created and the system reports ENOENT.
  Printer()->OutputFileName = dir / "missing/page.pdf";
  io.OnIOPreview = [&](TObject*, TObject* Form) {
    auto* form = dynamic_cast<Tfrkprnform2*>(Form);
    QTimer::singleShot(0, [this, form] {
      QTest::mouseClick(form->Button1->Widget(), Qt::LeftButton);
      EXPECT_EQ(messages.size(), 1u);
      // A failed print must not leave the printer in a started job, or the next attempt would find
      // it busy. The second click then shows that the dialog was still open, as it is what ends
      // the modal run with false.
      EXPECT_FALSE(Printer()->Printing());
      QTest::mouseClick(form->Button2->Widget(), Qt::LeftButton);
    });
  };
  EXPECT_FALSE(io.DoPrintPreviewDialog(rkdtDialog, "Fails"));
  // The text is read only when there is exactly one message; an empty list must not be indexed.
  ASSERT_EQ(messages.size(), 1u);
  // The file that cannot be created, its missing folder and the system's reason are told.
  EXPECT_EQ(messages[0], "Printer selected is not valid: Cannot create file \"" + Printer()->OutputFileName +
                             "\". Folder \"" + dir / "missing" + "\": " + std::strerror(ENOENT));
}

// The full-window form prints and stays open; Close ends it with OK.
TEST_F(PrintForms, TheFullWindowFormPrintsAndStaysOpenUntilClosed) {
  io.OnIOPreview = [&](TObject*, TObject* Form) {
    auto* form = dynamic_cast<tfrkprnform1*>(Form);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->Left(), 0);
    EXPECT_EQ(form->Top(), 0);
    QTimer::singleShot(0, [this, form] {
      // The print is finished when Click returns, so the file can be checked at once. A modal
      // result still at mrNone means that the form has not been told to close.
      form->Print1->Click();
      EXPECT_TRUE(PdfPrinted());
      EXPECT_EQ(form->ModalResult, mrNone);
      form->Exit1->Click();
    });
  };
  // Closing counts as OK here, unlike Cancel in the dialog, so the opener answers true.
  EXPECT_TRUE(io.DoPrintPreviewDialog(rkdtMaxi, "Full"));
  EXPECT_TRUE(messages.empty());
}

// The keys go to the page preview first (its zoom and scrolling), not to a margin field.
TEST_F(PrintForms, TheFullWindowFormStartsWithTheFocusOnTheView) {
  // Stays null if the queued check never runs; the last line of the test would then fail instead
  // of passing unnoticed.
  QWidget* focused = nullptr;
  io.OnIOPreview = [&](TObject*, TObject* Form) {
    auto* form = dynamic_cast<tfrkprnform1*>(Form);
    ASSERT_NE(form, nullptr);
    QTimer::singleShot(0, [&, form] {
      // Qt reports no focus widget until one of the application's windows is active, so the test
      // waits for that first.
      EXPECT_TRUE(QTest::qWaitForWindowActive(form->Widget()));
      focused = QApplication::focusWidget();
      EXPECT_EQ(focused, form->RastekView1->Widget());
      form->Exit1->Click();
    });
  };
  EXPECT_TRUE(io.DoPrintPreviewDialog(rkdtMaxi, "Focus"));
  EXPECT_NE(focused, nullptr);
}

// Below 100 pixels the preview is left alone, but printing still prints.
TEST_F(PrintForms, ASmallFullWindowFormPreviewsNothingButPrints) {
  auto* form = Open<tfrkprnform1>();
  form->SetWindowState(wsNormal);
  form->SetBounds(0, 0, 300, 90);
  form->RefreshPreview();
  TBitmap* preview = form->RastekView1->GetFBitmap();
  // The preview's size is recorded after one refresh that should do nothing. The margin typed next
  // must leave it alone as well.
  const int width = preview->Width(), height = preview->Height();
  form->Edit1->SetText("0.5");
  EXPECT_EQ(preview->Width(), width);
  EXPECT_EQ(preview->Height(), height);
  // Printing takes its measures from the fields and the printer's page, not from the preview, so
  // it works without one.
  EXPECT_TRUE(form->PrintPage());
  EXPECT_TRUE(PdfPrinted());
}

// The first activation chooses "Fit to page"; later ones (after the printer setup, say)
// keep what the user chose. The unit chooser shows only for the selectable units.
TEST_F(PrintForms, ActivationSetsTheSizeModeOnceAndShowsTheUnitChooserWhenSelectable) {
  const struct {
    TRKDialogsMeasureUnit unit;
    bool shown;
    // The entry expected in the unit chooser; -1 marks the units for which the chooser is hidden
    // and its entry is not checked.
    int item;
  } cases[] = {{rkduInches, false, -1}, {rkduCm, false, -1}, {rkduSelectableDefInches, true, 0},
               {rkduSelectableDefCm, true, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.unit);
    auto* form = Open<Tfrkprnform2>(c.unit);
    // The form is never shown here, so the activation event is raised by hand, first on a new form
    // and then again after the user's choice.
    form->OnActivate(form);
    EXPECT_EQ(form->ComboBox1->ItemIndex(), rksFITTOPAGE);
    EXPECT_EQ(form->GroupBox6->Visible(), c.shown);
    if (c.shown) {
      EXPECT_EQ(form->ComboBox2->ItemIndex(), c.item);
    }
    form->ComboBox1->SetItemIndex(rksSPECIFIEDSIZE);
    form->ComboBox1->OnChange(form->ComboBox1);
    form->OnActivate(form);
    EXPECT_EQ(form->ComboBox1->ItemIndex(), rksSPECIFIEDSIZE);
    // The size fields were enabled by the choice of "Specified size", and the second activation
    // must not disable them again.
    EXPECT_TRUE(form->Edit5->Enabled());
  }
}

TEST_F(PrintForms, DialogWords) {
  auto* form = Open<Tfrkprnform2>(rkduCm);
  EXPECT_EQ(form->Caption(), "Print");
  EXPECT_EQ(form->GroupBox1->Caption(), " Margins (cm) ");
  EXPECT_EQ(form->GroupBox2->Caption(), " Position ");
  EXPECT_EQ(form->Label1->Caption(), "Top");
  EXPECT_EQ(form->Label8->Caption(), "cm");
  EXPECT_EQ(form->Button4->Caption(), "Print Setup...");
  // Entries of this list must stand in the order of the TRKSize values, because the mode is used
  // directly as the item index.
  EXPECT_EQ(form->ComboBox1->Item(3), "Specified size");
  EXPECT_EQ(form->ComboBox2->Item(1), "cm");
}

}  // namespace
