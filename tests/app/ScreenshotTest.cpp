// Pictures of the windows under the build folder (screenshots/), for a person to look at.
// The test checks only that the captions were drawn with Cyrillic glyphs.

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QMenuBar>
#include <QPixmap>

#include "app/AboutForm.h"
#include "app/SetupForm.h"
#include "tests/app/RxFormFixture.h"

namespace {

QString ScreenshotPath(const char* name) {
  const QString dir = QString::fromStdString(SCREENSHOT_DIR);
  QDir().mkpath(dir);
  return dir + "/" + name;
}

TEST_F(RxFormTest, MainWindowScreenshot) {
  TRxForm* form = CreateAndActivate();
  const QImage image = form->Widget()->grab().toImage();
  ASSERT_FALSE(image.isNull());
  EXPECT_TRUE(image.save(ScreenshotPath("main-window.png")));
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
  EXPECT_TRUE(SetupForm->Widget()->grab().toImage().save(ScreenshotPath("settings-interface.png")));
  // The busiest state of the port settings: the interface type with its extra pins note, and
  // a parallel port given by address, so the address edit shows beside the port list.
  SetupForm->PortTypeBox->SetItemIndex(3);
  SetupForm->PortTypeBoxChange(SetupForm->PortTypeBox);
  SetupForm->PortNumberBox->SetItemIndex(3);
  SetupForm->PortNumberBoxChange(SetupForm->PortNumberBox);
  EXPECT_TRUE(SetupForm->KestrunLabel1->Visible());
  EXPECT_TRUE(SetupForm->XPortEdit->Visible());
  EXPECT_TRUE(SetupForm->Widget()->grab().toImage().save(ScreenshotPath("settings-lpt-address.png")));
  SetupForm->PageControl1->SetActivePageIndex(1);
  EXPECT_TRUE(SetupForm->Widget()->grab().toImage().save(ScreenshotPath("settings-cw-id.png")));
  About->Show();
  EXPECT_TRUE(About->Widget()->grab().toImage().save(ScreenshotPath("about.png")));
  unsetenv("PLATFORM_WAVEOUT");
}

}  // namespace
