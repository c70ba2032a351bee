// Pictures of the beacon's windows (see tests/support/Screenshots.h for where they go).
// The test checks only that the captions were drawn with Cyrillic glyphs.

#include <gtest/gtest.h>

#include <QMenuBar>

#include "app/AboutForm.h"
#include "app/SetupForm.h"
#include "tests/app/RxFormFixture.h"
#include "tests/support/Screenshots.h"

namespace {

TEST_F(RxFormTest, MainWindowScreenshot) {
  TRxForm* form = CreateAndActivate();
  EXPECT_TRUE(SaveScreenshot(form->Widget(), "main-window.png"));
  // A font without Cyrillic would leave the menu captions as empty boxes of one width.
  const QFontMetrics metrics(form->MainMenu1->MenuBar()->font());
  EXPECT_TRUE(metrics.inFont(QChar(0x0424)));  // Ф
}

TEST_F(RxFormTest, DialogScreenshots) {
  setenv("PLATFORM_WAVEOUT", "null:2", 1);
  CreateAndActivate();
  app_->CreateForm(About);
  app_->CreateForm(SetupForm);
  RxForm->Setup11->Click();
  EXPECT_TRUE(SaveScreenshot(SetupForm->Widget(), "settings-interface.png"));
  // The busiest state of the port settings: the interface type with its extra pins note, and
  // a parallel port given by address, so the address edit shows beside the port list.
  SetupForm->PortTypeBox->SetItemIndex(3);
  SetupForm->PortTypeBoxChange(SetupForm->PortTypeBox);
  SetupForm->PortNumberBox->SetItemIndex(3);
  SetupForm->PortNumberBoxChange(SetupForm->PortNumberBox);
  EXPECT_TRUE(SetupForm->KestrunLabel1->Visible());
  EXPECT_TRUE(SetupForm->XPortEdit->Visible());
  EXPECT_TRUE(SaveScreenshot(SetupForm->Widget(), "settings-lpt-address.png"));
  SetupForm->PageControl1->SetActivePageIndex(1);
  EXPECT_TRUE(SaveScreenshot(SetupForm->Widget(), "settings-cw-id.png"));
  About->Show();
  EXPECT_TRUE(SaveScreenshot(About->Widget(), "about.png"));
  unsetenv("PLATFORM_WAVEOUT");
}

}  // namespace
