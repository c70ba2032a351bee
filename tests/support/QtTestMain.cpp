// Test entry for tests that create widgets: one application object for the whole run,
// on Qt's offscreen platform unless the caller chose another.
#include <QApplication>
#include <cstdlib>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  // A run at another resolution (QT_FONT_DPI) sees it as a desktop set to it does: the fonts
  // grow, the windows are not scaled as a whole.
  if (std::getenv("QT_FONT_DPI")) setenv("QT_ENABLE_HIGHDPI_SCALING", "0", 1);
  ::testing::InitGoogleTest(&argc, argv);
  QApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
