// The preview dialogs at their default sizes, page by page, in English and in German (whose
// words run longest): the layout check finds nothing on any page.

#include <QApplication>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "imaging/dialogs/params/IOPreviewsForm.h"
#include "imaging/dialogs/processing/PreviewsForm.h"
#include "imaging/model/raster/RKBitmap.h"
#include "platform/gfx/Bitmap.h"
#include "tests/support/LayoutCheck.h"

namespace {

// Each page in turn made active and shown; the faults found, each with its page.
std::vector<std::string> PageFaults(TForm& Form, TPageControl& Pages) {
  Form.Show();
  std::vector<std::string> faults;
  for (int page = 0; page < Pages.PageCount(); ++page) {
    if (!Pages.TabVisible(page)) continue;
    Pages.SetActivePageIndex(page);
    QApplication::processEvents();
    for (const std::string& fault : layout_check::Faults(*Form.Widget())) {
      // Twelve tabs do not fit in one row: the toolkit's own scroll arrows, which its style
      // lays one pixel over each other, are not controls of the dialog.
      if (fault.find("in qt_tabwidget_tabbar") != std::string::npos) continue;
      faults.push_back(Pages.Tabs()->tabText(page).toStdString() + ": " + fault);
    }
  }
  return faults;
}

class PreviewPagesLayout : public ::testing::TestWithParam<TMsgLanguage> {};

TEST_P(PreviewPagesLayout, ParametersPreviewPages) {
  for (const bool simplified : {false, true}) {
    TIOParamsVals params(nullptr);
    auto form = std::make_unique<TfIOPreviews>(nullptr);
    form->Params = &params;
    form->SimplifiedParamsDialogs = simplified;
    TBitmap* source = form->Rastek1->GetFBitmap();
    source->SetPixelFormat(pf24bit);
    source->SetSize(64, 48);
    form->Rastek1->Update();
    form->SetLanguage(GetParam());
    form->SetPreviewParams(ppALL);
    form->FormActivate();
    EXPECT_EQ(PageFaults(*form, *form->PageControl1), std::vector<std::string>{}) << "simplified " << simplified;
  }
}

TEST_P(PreviewPagesLayout, ProcessingPreviewPages) {
  auto form = std::make_unique<TfPreviews>(nullptr);
  form->Effects = peAll;
  form->SetLanguage(GetParam());
  form->FormActivate(form.get());
  EXPECT_EQ(PageFaults(*form, *form->PageControl1), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Languages, PreviewPagesLayout, ::testing::Values(msEnglish, msGerman));

}  // namespace
