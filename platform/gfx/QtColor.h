#pragma once
// Where the framework's colour values meet the toolkit.

#include <QColor>

#include "platform/gfx/Color.h"

// System colours are resolved first.
inline QColor ToQColor(TColor color) {
  const TColor rgb = ColorToRGB(color);
  return QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
}
