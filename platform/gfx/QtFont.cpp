/*
 * Builds toolkit fonts from the framework's and decodes text by a font's character set.
 */
#include "platform/gfx/QtFont.h"

#include "platform/gfx/QtText.h"

QFont QtFont(const TFont& font) {
  // QFont takes this size in points.
  QFont qfont(QString::fromStdString(font.Name), font.Size);
  qfont.setBold(font.Style & fsBold);
  qfont.setItalic(font.Style & fsItalic);
  qfont.setUnderline(font.Style & fsUnderline);
  qfont.setStrikeOut(font.Style & fsStrikeOut);
  return qfont;
}

QString FontText(const TFont& font, std::string_view bytes) { return ToQString(bytes, CharsetCodePage(font.Charset)); }
