// Test entry for tests that create widgets: one application object for the whole run,
// on Qt's offscreen platform unless the caller chose another.
#include <QApplication>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  // A run at another resolution (QT_FONT_DPI) sees it as a desktop set to it does: the fonts
  // grow, the windows are not scaled as a whole.
  if (std::getenv("QT_FONT_DPI")) setenv("QT_ENABLE_HIGHDPI_SCALING", "0", 1);
  // Qt keeps what its file dialogs last showed (columns, folders) in the user's settings: each
  // run starts from none, or tests would see what other runs, in any order, left behind.
  std::string config = (std::filesystem::temp_directory_path() / "tolvane_qt_config_XXXXXX").string();
  const bool ownConfig = !std::getenv("XDG_CONFIG_HOME") && mkdtemp(config.data());
  if (ownConfig) setenv("XDG_CONFIG_HOME", config.c_str(), 1);
  ::testing::InitGoogleTest(&argc, argv);
  int result = 0;
  {
    QApplication app(argc, argv);
    result = RUN_ALL_TESTS();
  }
  if (ownConfig) std::filesystem::remove_all(config);
  return result;
}
