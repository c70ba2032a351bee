// Every dialog of the library opened as its user opens it, at its default size, in each of
// its languages, checked by the layout check: nothing lies over a sibling or is cut,
// every button shows something, every empty view paints its background. The test program
// runs once at 96 and once at 120 dots per inch (QT_FONT_DPI).
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <string>
#include <vector>

#include "imaging/dialogs/file/OpenRastekDialog.h"
#include "imaging/dialogs/file/SaveRastekDialog.h"
#include "imaging/dialogs/print/PrintDialogForm.h"
#include "imaging/dialogs/print/PrintPreviewForm.h"
#include "imaging/io/component/RastekIO.h"
#include "imaging/model/raster/RKBitmap.h"
#include "imaging/model/ui/PaletteDialog.h"
#include "imaging/views/multi/RastekMView.h"
#include "imaging/views/single/RastekView.h"
#include "platform/gfx/QtColor.h"
#include "platform/ui/controls/Buttons.h"
#include "tests/imaging/dialogs/file/DialogScript.h"
#include "tests/imaging/dialogs/layout/LayoutLanguages.h"
#include "tests/support/LayoutCheck.h"
#include "tests/support/ToolDir.h"

namespace {

// An empty view (a single view without an image, a multi-view without frames) that shows.
std::vector<layout_check::EmptyView> EmptyViews(std::initializer_list<TRKView*> Views) {
  std::vector<layout_check::EmptyView> empty;
  for (TRKView* view : Views) {
    auto* single = dynamic_cast<TRastekView*>(view);
    auto* multi = dynamic_cast<TRastekMView*>(view);
    const bool nothing = single ? single->GetIsEmpty() : multi && multi->GetImageCount() == 0;
    if (nothing && view->Widget()->isVisible()) empty.push_back({view->Widget(), ToQColor(view->Background)});
  }
  return empty;
}

class DialogLayout : public ::testing::TestWithParam<TMsgLanguage> {
 protected:
  void SetUp() override {
    ASSERT_EQ(QApplication::primaryScreen()->logicalDotsPerInch(), layout_check::RunDpi());
    ASSERT_TRUE(dir_.Run("convert -size 640x480 gradient:red-blue photo.jpg"
                         " && convert -size 20x10 xc:red xc:lime xc:blue pages.tif"));
  }

  void Check(QWidget& window, const std::string& what, const std::vector<layout_check::EmptyView>& empty = {}) {
    const std::string name = what + "-" + LanguageName(GetParam());
    layout_check::SaveGrab(window, name);
    std::vector<std::string> faults = layout_check::Faults(window, empty);
    // The toolkit's folder list shortens its path in the middle itself, to whatever width it has.
    // The file dialog widens for its type list's longest name as far as the screen lets it: at
    // 120 dpi this screen of 800 pixels is too narrow for that (the placement tests show the
    // names whole on a wider one).
    const bool spansScreen = window.frameGeometry().width() >= window.screen()->availableGeometry().width();
    std::erase_if(faults, [&](const std::string& fault) {
      const bool cut = fault.find(" for its content") != std::string::npos;
      return cut && (fault.starts_with("lookInCombo ") || (spansScreen && fault.starts_with("fileTypeCombo ")));
    });
    EXPECT_EQ(faults, std::vector<std::string>{}) << name << " at " << layout_check::RunDpi();
  }

  void CheckFileDialog(TOpenRastekDialog& Dialog, const std::string& What, const char* Selected) {
    Dialog.MsgLanguage = GetParam();
    Dialog.SetInitialDir(dir_ / "");
    RunScripted(Dialog, [&](QFileDialog& running) {
      WaitForListing(running, dir_ / "");
      if (Selected) Select(running, dir_ / Selected);
      Check(running, What, EmptyViews({Dialog.RastekView, Dialog.RastekMView}));
    });
  }

  // Opens the I/O component's print form of the kind, checks it and closes it.
  void CheckPrintForm(TRKDialogType Kind, const std::string& What) {
    TRastekIO io(nullptr);
    io.GetRKBitmap()->Allocate(40, 20, rk24RGB);
    io.MsgLanguage = GetParam();
    // The print dialog then shows its unit chooser too.
    io.DialogsMeasureUnit = rkduSelectableDefInches;
    io.OnIOPreview = [&](TObject*, TObject* Form) {
      auto* form = dynamic_cast<TRKPrintFormBase*>(Form);
      ASSERT_NE(form, nullptr);
      QTimer::singleShot(0, [&, form] {
        // Activation fills the size mode and draws the page.
        EXPECT_TRUE(QTest::qWaitForWindowActive(form->Widget()));
        Check(*form->Widget(), What);
        form->Close();
      });
    };
    io.DoPrintPreviewDialog(Kind, "Layout");
  }

  ToolDir dir_;
};

TEST_P(DialogLayout, OpenDialogWithNothingSelected) {
  TOpenRastekDialog dialog(nullptr);
  CheckFileDialog(dialog, "open-empty", nullptr);
}

TEST_P(DialogLayout, OpenDialogPreviewingAPicture) {
  TOpenRastekDialog dialog(nullptr);
  CheckFileDialog(dialog, "open-picture", "photo.jpg");
}

TEST_P(DialogLayout, OpenDialogPreviewingFrames) {
  TOpenRastekDialog dialog(nullptr);
  CheckFileDialog(dialog, "open-frames", "pages.tif");
}

TEST_P(DialogLayout, SaveDialog) {
  TSaveRastekDialog dialog(nullptr);
  // Its first file type is TIFF.
  CheckFileDialog(dialog, "save", "pages.tif");
}

TEST_P(DialogLayout, SaveDialogWithoutPreviewOrAdvanced) {
  TSaveRastekDialog dialog(nullptr);
  dialog.ExOptions = 0;
  CheckFileDialog(dialog, "save-plain", "pages.tif");
}

TEST_P(DialogLayout, EnlargedPreview) {
  TOpenRastekDialog dialog(nullptr);
  dialog.MsgLanguage = GetParam();
  dialog.SetInitialDir(dir_ / "");
  bool checked = false;
  RunScripted(dialog, [&](QFileDialog& running) {
    Select(running, dir_ / "photo.jpg");
    QTimer inPreview;
    inPreview.setSingleShot(true);
    QObject::connect(&inPreview, &QTimer::timeout, [&] {
      QWidget* window = QApplication::activeModalWidget();
      if (!window || window == &running) return;
      Check(*window, "enlarged");
      checked = true;
      window->close();
    });
    inPreview.start(0);
    dialog.PreviewButton->Click();
  });
  EXPECT_TRUE(checked);
}

TEST_P(DialogLayout, PrintDialog) { CheckPrintForm(rkdtDialog, "print"); }

TEST_P(DialogLayout, PrintPreview) { CheckPrintForm(rkdtMaxi, "print-preview"); }

TEST_P(DialogLayout, PaletteDialog) {
  std::vector<TRGB> palette(256);
  for (std::size_t i = 0; i < palette.size(); ++i) palette[i] = TRGB{std::uint8_t(i), std::uint8_t(255 - i), 128};
  TRastekPaletteDialog dialog(nullptr);
  dialog.SetPalette(palette.data(), static_cast<std::int32_t>(palette.size()));
  QTimer::singleShot(0, [&] {
    Check(*dialog.Widget(), "palette");
    dialog.Close();
  });
  dialog.Execute();
}

INSTANTIATE_TEST_SUITE_P(Languages, DialogLayout, ::testing::ValuesIn(kLayoutLanguages),
                         [](const ::testing::TestParamInfo<TMsgLanguage>& info) { return LanguageName(info.param); });

}  // namespace
