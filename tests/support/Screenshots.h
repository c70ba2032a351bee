#pragma once
// Where the screenshot tests put their pictures, for a person to look at: the folder named by
// TOLVANE_SCREENSHOT_DIR when it is set (scripts/screenshots sets it), else the folder the
// test program was built with (screenshots/ under the build folder).

#include <QDir>
#include <QImage>
#include <QPixmap>
#include <QString>
#include <QWidget>
#include <cstdlib>

inline QString ScreenshotPath(const char* name) {
  const char* chosen = std::getenv("TOLVANE_SCREENSHOT_DIR");
  const QString dir = QString::fromUtf8(chosen && *chosen ? chosen : SCREENSHOT_DIR);
  QDir().mkpath(dir);
  return dir + "/" + name;
}

// The widget as it shows, saved as a PNG file of the name.
inline bool SaveScreenshot(QWidget* widget, const char* name) {
  return widget->grab().toImage().save(ScreenshotPath(name), "PNG");
}
