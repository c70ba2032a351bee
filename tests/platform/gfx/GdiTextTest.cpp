#include "platform/gfx/GdiText.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/FontAdvances.h"

namespace {

// In proportional fonts whose advances are fractional pixels, and with blanks widened by
// justification, a background filled by the extent ends where the next output starts.
TEST(GdiText, TheExtentIsHowFarTextOutMovesTheCurrentPosition) {
  const struct {
    const char* name;
    const char* font;
    int size;
    std::string text;
    int extra, breaks;  // justification
  } cases[] = {
      {"a short word", "Liberation Sans", 8, "Tab", 0, 0},
      {"words", "Liberation Sans", 11, "Line one here", 0, 0},
      {"a larger size", "DejaVu Sans", 13, "fill a line that wraps", 0, 0},
      {"code page letters", "DejaVu Sans", 9, "\xF2\xE5\xEA\xF1\xF2 \xC6", 0, 0},
      {"justified blanks", "Liberation Sans", 8, "a line to stretch", 7, 3},
      {"more blanks than breaks", "DejaVu Sans", 10, "a b c d e f", 5, 2},
  };
  TBitmap bitmap;
  bitmap.SetPixelFormat(pf24bit);
  bitmap.SetSize(600, 40);
  TCanvas& canvas = *bitmap.Canvas();
  const HDC dc = canvas.Handle();
  SetTextAlign(dc, TA_BASELINE | TA_UPDATECP);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    canvas.Font.Name = c.font;
    canvas.Font.Size = c.size;
    SetTextJustification(dc, c.extra, c.breaks);
    const int count = static_cast<int>(c.text.size());
    SIZE extent;
    ASSERT_TRUE(GetTextExtentPoint32(dc, c.text.data(), count, &extent));
    MoveToEx(dc, 3, 30, nullptr);
    ASSERT_TRUE(TextOut(dc, 0, 0, c.text.data(), count));
    EXPECT_EQ(canvas.PenPos.x - 3, extent.cx);
  }
}

// The editor breaks and places text by the font's advance table, and the canvas draws it: each
// character, control characters among them, moves the pen as far as the table says, so that
// what follows it is drawn where the caret and selection put it.
TEST(GdiText, EveryCharacterTakesTheAdvanceTheFontsTableGivesIt) {
  TBitmap bitmap;
  bitmap.SetPixelFormat(pf24bit);
  bitmap.SetSize(100, 40);
  TCanvas& canvas = *bitmap.Canvas();
  const HDC dc = canvas.Handle();
  for (const auto& [name, size, charset] : {std::tuple{"Liberation Sans", 9, DEFAULT_CHARSET},
                                            std::tuple{"DejaVu Sans Mono", 10, RUSSIAN_CHARSET}}) {
    canvas.Font.Name = name;
    canvas.Font.Size = size;
    canvas.Font.Charset = charset;
    const TFontAdvances table(canvas.Font);
    for (int c = 0; c < 256; ++c) {
      const std::string text = std::string("a") + static_cast<char>(c) + "b";
      SIZE extent;
      ASSERT_TRUE(GetTextExtentPoint32(dc, text.data(), 3, &extent));
      EXPECT_EQ(extent.cx, table.Width(text.data(), 3)) << name << ", character " << c;
    }
  }
}

}  // namespace
