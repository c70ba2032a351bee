#include "platform/gfx/GdiText.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/gfx/Bitmap.h"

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

}  // namespace
