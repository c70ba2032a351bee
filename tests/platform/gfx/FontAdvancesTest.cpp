/*
 * Compares a table of character widths, built once from a font, with the metrics Qt reports and
 * with its own sums. Characters are single code page bytes, so bytes above 0x7F stand for Cyrillic
 * letters.
 */
#include "platform/gfx/FontAdvances.h"

#include <gtest/gtest.h>

#include <QFont>
#include <QFontMetrics>
#include <string>


namespace {

TFont Mono() {
  TFont font;
  font.Name = "DejaVu Sans Mono";
  font.Size = 10;
  return font;
}

TEST(FontAdvances, EachCodePageCharacterHasTheToolkitsAdvanceOfItsUnicodeLetter) {
  const TFontAdvances table(Mono());
  QFont qfont("DejaVu Sans Mono", 10);
  const QFontMetrics metrics(qfont);
  EXPECT_EQ(table.Advance('W'), metrics.horizontalAdvance(QChar(u'W')));
  EXPECT_EQ(table.Advance(0xC6), metrics.horizontalAdvance(QChar(u'\u0416')));  // Ж
  EXPECT_EQ(table.Height(), metrics.height());
  EXPECT_GT(table.Advance(' '), 0);
}

TEST(FontAdvances, ARunIsAsWideAsTheSumOfItsAdvances) {
  TFont font = Mono();
  font.Name = "DejaVu Sans";
  const TFontAdvances table(font);
  const std::string text = "Wiggly \xF2\xE5\xEA\xF1\xF2";  // "текст" in the code page
  std::int32_t sum = 0;
  // The cast matters where char is signed: 0xF2 would otherwise arrive as a negative number.
  for (const char c : text) sum += table.Advance(static_cast<unsigned char>(c));
  EXPECT_EQ(table.Width(text.data(), static_cast<std::int32_t>(text.size())), sum);
  EXPECT_EQ(table.Width(text.data(), 0), 0);
  EXPECT_NE(table.Advance('i'), table.Advance('W'));  // a proportional font
}

TEST(FontAdvances, BoldIsMeasuredInTheBoldFace) {
  TFont bold = Mono();
  bold.Name = "DejaVu Sans";
  // The copy is taken before the style is set, so the two fonts differ in boldness alone.
  TFont plain = bold;
  bold.Style = fsBold;
  const std::string text(40, 'm');
  EXPECT_GT(TFontAdvances(bold).Width(text.data(), 40), TFontAdvances(plain).Width(text.data(), 40));
}

}  // namespace
