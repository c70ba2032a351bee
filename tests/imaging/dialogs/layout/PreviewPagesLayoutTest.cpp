// The preview dialogs at their default sizes, page by page, in each of their languages with the
// toolkit's font, and in English with a larger one given as the openers give theirs: the
// layout check finds nothing on any page.

#include <QApplication>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "imaging/dialogs/params/IOPreviewsForm.h"
#include "imaging/dialogs/processing/PreviewsForm.h"
#include "platform/gfx/Bitmap.h"
#include "tests/imaging/dialogs/layout/LayoutLanguages.h"
#include "tests/support/LayoutCheck.h"

namespace {

// A language, and the size in points of the font the opener sets after the texts (0: none).
struct Look {
  TMsgLanguage language;
  int points;
};

// "German", or "English at 10 pt" where the opener sets a font.
std::string LookName(const Look& Look) {
  return LanguageName(Look.language) + (Look.points > 0 ? " at " + std::to_string(Look.points) + " pt" : "");
}

void PrintTo(const Look& Look, std::ostream* Out) { *Out << LookName(Look); }

void Dress(TForm& Form, const Look& Look, const std::function<void(TMsgLanguage)>& SetLanguage) {
  SetLanguage(Look.language);
  if (Look.points > 0) Form.SetFont("DejaVu Sans", Look.points);
}

// Each page in turn made active and shown; the faults found, each with its page. Each page's
// picture is saved as What and the page's number, when pictures are asked for.
std::vector<std::string> PageFaults(TForm& Form, TPageControl& Pages, const std::string& What) {
  Form.Show();
  std::vector<std::string> faults;
  for (int page = 0; page < Pages.PageCount(); ++page) {
    if (!Pages.TabVisible(page)) continue;
    Pages.SetActivePageIndex(page);
    QApplication::processEvents();
    layout_check::SaveGrab(*Form.Widget(), What + "-" + std::to_string(page));
    for (const std::string& fault : layout_check::Faults(*Form.Widget())) {
      // Twelve tabs do not fit in one row: the toolkit's own scroll arrows, which its style
      // lays one pixel over each other, are not controls of the dialog.
      if (fault.find("in qt_tabwidget_tabbar") != std::string::npos) continue;
      faults.push_back(Pages.Tabs()->tabText(page).toStdString() + ": " + fault);
    }
  }
  return faults;
}

class PreviewPagesLayout : public ::testing::TestWithParam<Look> {};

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
    Dress(*form, GetParam(), [&](TMsgLanguage Language) { form->SetLanguage(Language); });
    form->SetPreviewParams(ppALL);
    form->FormActivate();
    const std::string what = std::string(simplified ? "simple-" : "") + "parameters-" + LookName(GetParam());
    EXPECT_EQ(PageFaults(*form, *form->PageControl1, what), std::vector<std::string>{}) << "simplified " << simplified;
  }
}

TEST_P(PreviewPagesLayout, ProcessingPreviewPages) {
  auto form = std::make_unique<TfPreviews>(nullptr);
  form->Effects = peAll;
  Dress(*form, GetParam(), [&](TMsgLanguage Language) { form->SetLanguage(Language); });
  form->FormActivate(form.get());
  EXPECT_EQ(PageFaults(*form, *form->PageControl1, "processing-" + LookName(GetParam())), std::vector<std::string>{});
}

// Each language at the toolkit's font, then English at 10 points.
std::vector<Look> Looks() {
  std::vector<Look> looks;
  for (TMsgLanguage language : kLayoutLanguages) looks.push_back({language, 0});
  looks.push_back({msEnglish, 10});
  return looks;
}

INSTANTIATE_TEST_SUITE_P(Looks, PreviewPagesLayout, ::testing::ValuesIn(Looks()),
                         [](const ::testing::TestParamInfo<Look>& info) {
                           std::string name = LookName(info.param);
                           std::erase(name, ' ');
                           return name;
                         });

}  // namespace
