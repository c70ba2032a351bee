// The beacon's settings dialog, on each of its pages and in its busiest port state, and its
// about box, at their default sizes through the layout check (the program has one language).
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "app/AboutForm.h"
#include "app/SetupForm.h"
#include "tests/app/RxFormFixture.h"
#include "tests/support/LayoutCheck.h"

namespace {

class AppDialogLayout : public RxFormTest {
 protected:
  void SetUp() override {
    RxFormTest::SetUp();
    setenv("PLATFORM_WAVEOUT", "null:2", 1);
  }
  void TearDown() override {
    unsetenv("PLATFORM_WAVEOUT");
    RxFormTest::TearDown();
  }
  static void Check(const TForm& form, const char* what) {
    layout_check::SaveGrab(*form.Widget(), what);
    EXPECT_EQ(layout_check::Faults(*form.Widget()), std::vector<std::string>{}) << what;
  }
};

TEST_F(AppDialogLayout, SettingsAndAbout) {
  CreateAndActivate();
  app_->CreateForm(About);
  app_->CreateForm(SetupForm);
  RxForm->Setup11->Click();
  Check(*SetupForm, "settings");
  // The interface type with its extra pins note, and a parallel port given by address.
  SetupForm->PortTypeBox->SetItemIndex(3);
  SetupForm->PortTypeBoxChange(SetupForm->PortTypeBox);
  SetupForm->PortNumberBox->SetItemIndex(3);
  SetupForm->PortNumberBoxChange(SetupForm->PortNumberBox);
  Check(*SetupForm, "settings with a port address");
  for (int page = 1; page < SetupForm->PageControl1->PageCount(); ++page) {
    SetupForm->PageControl1->SetActivePageIndex(page);
    Check(*SetupForm, ("settings page " + std::to_string(page)).c_str());
  }
  About->Show();
  Check(*About, "about");
}

}  // namespace
