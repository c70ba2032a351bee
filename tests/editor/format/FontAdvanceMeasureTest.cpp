/*
 * Checks that the measure picks the font matching the selected style, by comparing its widths with
 * those of TFontAdvances built directly for the expected font. The alternate font differs in face
 * and size, so that a wrong choice can show in the width.
 */
#include "editor/format/FontAdvanceMeasure.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(FontAdvanceMeasure, StylesSelectTheFontOrTheAlternateFontWithTheirFace) {
  TFont font;
  font.Name = "DejaVu Sans";
  font.Size = 10;
  TFont alt = font;
  alt.Name = "DejaVu Sans Mono";
  alt.Size = 14;
  TFontAdvanceMeasure measure(font, alt);
  const std::string text = "Wide text with iiii and mmmm";
  const auto n = static_cast<std::int32_t>(text.size());
  const std::int32_t plain = measure.TextExtent(text.data(), n);
  EXPECT_EQ(plain, TFontAdvances(font).Width(text.data(), n));
  measure.SelectStyle(lxfsBold);
  TFont bold = font;
  bold.Style = fsBold;
  EXPECT_EQ(measure.TextExtent(text.data(), n), TFontAdvances(bold).Width(text.data(), n));
  // Selecting replaces the earlier style: bold is gone, and the alternate font is expected in its
  // own plain face.
  measure.SelectStyle(lxfsAltFont);
  EXPECT_EQ(measure.TextExtent(text.data(), n), TFontAdvances(alt).Width(text.data(), n));
  // Whatever style is selected, a column is a blank of the font in its own style.
  EXPECT_EQ(measure.CharWidth(), TFontAdvances(font).Advance(' '));
  // Here the main font is bold itself, so its blank must be measured in bold even while the
  // alternate italic is selected.
  TFontAdvanceMeasure boldFont(bold, alt);
  boldFont.SelectStyle(lxfsAltFont | lxfsItalic);
  EXPECT_EQ(boldFont.CharWidth(), TFontAdvances(bold).Advance(' '));
}

}  // namespace
