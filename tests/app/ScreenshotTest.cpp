// Pictures of the windows under the build folder (screenshots/), for a person to look at.
// The test checks only that the captions were drawn with Cyrillic glyphs.

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QMenuBar>
#include <QPixmap>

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

}  // namespace
