#include "platform/gfx/FontAdvances.h"

#include <QFontMetrics>
#include <algorithm>

#include "platform/gfx/QtFont.h"
#include "platform/rtl/text/CodePage.h"

TFontAdvances::TFontAdvances(const TFont& font) {
  const QFontMetrics metrics(QtFont(font));
  for (int c = 0; c < 256; ++c) {
    const char16_t unicode = codepage_detail::UnicodeOfAnsiByte(static_cast<unsigned char>(c));
    advances_[static_cast<std::size_t>(c)] = metrics.horizontalAdvance(QChar(unicode));
  }
  averageCharWidth_ = std::max(1, metrics.averageCharWidth());
  maxCharWidth_ = std::max(1, metrics.maxWidth());
  height_ = std::max(1, metrics.height());
}
