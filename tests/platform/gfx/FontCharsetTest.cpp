// A font's character set decides how the bytes of a text drawn and measured in it are read:
// each row holds a text as the bytes of its code page (Python's str.encode) and as Unicode,
// which Qt measures and draws in the same face.

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <string_view>

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Canvas.h"
#include "platform/gfx/FontAdvances.h"
#include "platform/gfx/QtFont.h"

namespace {

struct CharsetText {
  const char* name;
  TFontCharset charset;
  std::string_view bytes;
  const char16_t* unicode;
};

const CharsetText kTexts[] = {
    {"1250", EASTEUROPE_CHARSET, "\xA3\xF3" "d\x9F \x8A\x9D\xF9", u"Łódź Šťů"},
    {"1251", RUSSIAN_CHARSET, "\xC6\xB8\xEB\xF3\xE4\xFC \xAF\xBF", u"Жёлудь Її"},
    {"1252", ANSI_CHARSET, "Stra\xDF" "e \x8C" "uvre", u"Straße Œuvre"},
    {"1253", GREEK_CHARSET, "\xD9\xEC\xDD\xE3\xE1 \xC0\xE0", u"Ωμέγα ΐΰ"},
};

TFont FontOf(TFontCharset charset) {
  TFont font;
  font.Name = "DejaVu Sans";
  font.Size = 12;
  font.Color = clBlack;
  font.Charset = charset;
  return font;
}

TColor ColorOfRgb(QRgb rgb) { return static_cast<TColor>(qRed(rgb) | (qGreen(rgb) << 8) | (qBlue(rgb) << 16)); }

// Each character on its own, where the editors place it: at the sum of the advances before.
int SumOfAdvances(const QFontMetrics& metrics, const QString& text) {
  int sum = 0;
  for (const QChar ch : text) sum += metrics.horizontalAdvance(ch);
  return sum;
}

TEST(FontCharset, TextIsMeasuredAsItsCodePageReadsIt) {
  for (const CharsetText& t : kTexts) {
    SCOPED_TRACE(t.name);
    const TFont font = FontOf(t.charset);
    const QString unicode = QString::fromUtf16(t.unicode);
    const QFontMetrics metrics(QtFont(font));
    TBitmap b;
    b.Canvas()->Font = font;
    EXPECT_EQ(b.Canvas()->TextWidth(t.bytes), metrics.horizontalAdvance(unicode));
    EXPECT_EQ(b.Canvas()->AlignedTextAdvance(t.bytes), SumOfAdvances(metrics, unicode));
    EXPECT_EQ(TFontAdvances(font).Width(t.bytes.data(), static_cast<std::int32_t>(t.bytes.size())),
              SumOfAdvances(metrics, unicode));
  }
}

TEST(FontCharset, TextIsDrawnAsQtDrawsItsCharacters) {
  constexpr int kWidth = 160, kHeight = 30;
  for (const CharsetText& t : kTexts) {
    SCOPED_TRACE(t.name);
    const TFont font = FontOf(t.charset);
    TBitmap b;
    b.SetPixelFormat(pf32bit);
    b.SetSize(kWidth, kHeight);
    TCanvas& c = *b.Canvas();
    c.Brush.Color = clWhite;
    c.FillRect(Rect(0, 0, kWidth, kHeight));
    c.Font = font;
    c.TextOut(4, 2, t.bytes);

    QImage expected(kWidth, kHeight, QImage::Format_RGB32);
    expected.fill(Qt::white);
    {
      QPainter p(&expected);
      const QFont qfont = QtFont(font);
      p.setFont(qfont);
      p.setPen(Qt::black);
      p.drawText(QPoint(4, 2 + QFontMetrics(qfont).ascent()), QString::fromUtf16(t.unicode));
    }
    int differing = 0;
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) differing += c.Pixels(x, y) != ColorOfRgb(expected.pixel(x, y));
    }
    EXPECT_EQ(differing, 0);
  }
}

}  // namespace
