#include "platform/gfx/FontAdvances.h"

#include <QFontMetrics>
#include <algorithm>

#include "platform/gfx/QtFont.h"

TFontAdvances::TFontAdvances(const TFont& font) {
  const QFontMetrics metrics(QtFont(font));
  for (int c = 0; c < 256; ++c) {
    const char byte = static_cast<char>(c);
    // Every byte of the code pages stands for one character of the basic plane.
    advances_[static_cast<std::size_t>(c)] = metrics.horizontalAdvance(FontText(font, std::string_view(&byte, 1)).front());
  }
  maxCharWidth_ = std::max(1, metrics.maxWidth());
  height_ = std::max(1, metrics.height());
}
