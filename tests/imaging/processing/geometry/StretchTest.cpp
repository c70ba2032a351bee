/*
 * Checks the unfiltered stretch on both raster classes. For TRKBitmap, numbered pixels are
 * stretched in each format and compared with the source pixel that truncation picks, and a
 * destination of a different format must stay untouched. For TBitmap, a two-by-two chequer is
 * enlarged and must keep its colours and pass its format on to the destination.
 */
#include "imaging/processing/geometry/Stretch.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/gfx/Bitmap.h"
#include "ResampleTestRasters.h"

using namespace resample_test;

namespace {

struct StretchCase {
  const char* name;
  TRKPixelFormat format;
};

class StretchTest : public ::testing::TestWithParam<StretchCase> {};

// Reads pixel values of any format as integers.
int LevelAt(TRKBitmap& b, int x, int y) {
  switch (b.PixelFormat) {
    case rk1g: return b.GetPixels_rk1g(x, y);
    case rk16g: return b.GetPixels_rk16g(x, y);
    case rk24RGB: return b.GetPixels_rk24RGB(x, y).g;
    default: return b.GetPixels_rk8(x, y);
  }
}

// Fits one small number to each format: 1 bit keeps only its lowest bit, 16 bits get it times 1000
// so that both bytes matter, and 24 bits carry it in green, the channel LevelAt reads.
void SetValue(TRKBitmap& b, int x, int y, int v) {
  switch (b.PixelFormat) {
    case rk1g: b.SetPixels_rk1g(x, y, v & 1); break;
    case rk16g: b.SetPixels_rk16g(x, y, static_cast<std::uint16_t>(v * 1000)); break;
    case rk24RGB: b.SetPixels_rk24RGB(x, y, TRGB{0, static_cast<std::uint8_t>(v), 0}); break;
    default: b.SetPixels_rk8(x, y, static_cast<std::uint8_t>(v));
  }
}

TEST_P(StretchTest, TakesTheTruncatedSourcePosition) {
  TRKBitmap source, dest;
  Make(source, 3, 2, GetParam().format);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) SetValue(source, x, y, x + 3 * y);
  Make(dest, 2, 4, GetParam().format);
  _RKBmpStretchEx(&source, &dest);
  // Columns 0 and 1 (Trunc(1 x 1.5) = 1); rows 0, 0, 1, 1.
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 2; ++x) {
      TRKBitmap probe;
      Make(probe, 1, 1, GetParam().format);
      // The probe sends the expected number through the same reduction as the source. Destination
      // (1, 2) expects 1 + 3 x 1 = 4, which is 4000 in 16 bits and 0 in one bit.
      SetValue(probe, 0, 0, x + 3 * (y / 2));
      EXPECT_EQ(LevelAt(dest, x, y), LevelAt(probe, 0, 0)) << x << "," << y;
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, StretchTest,
                         ::testing::Values(StretchCase{"OneBit", rk1g}, StretchCase{"Palette", rk8p},
                                           StretchCase{"Grey", rk8g}, StretchCase{"Grey16", rk16g},
                                           StretchCase{"Rgb", rk24RGB}),
                         [](const auto& info) { return info.param.name; });

TEST(StretchFormats, ADestinationOfAnotherFormatIsNotWritten) {
  TRKBitmap source, dest;
  FillGrey(source, {{1, 2}});
  Make(dest, 4, 1, rk8g);
  // The 9 occurs nowhere in the source, so any write would show.
  dest.Fill(9);
  _RKBmpStretchEx(&source, &dest);
  EXPECT_EQ(ReadGrey(dest), (Grey{{9, 9, 9, 9}}));
}

TEST(BitmapStretch, QuartersKeepTheirColoursAndTheFormat) {
  for (const TPixelFormat format : {pf24bit, pf1bit}) {
    TBitmap source, dest;
    source.SetPixelFormat(pf24bit);
    source.SetSize(2, 2);
    const std::uint8_t quarter[2][6] = {{0, 0, 0, 255, 255, 255}, {255, 255, 255, 0, 0, 0}};
    for (int y = 0; y < 2; ++y) std::memcpy(source.ScanLine(y), quarter[y], 6);
    // Converted only after the 24-bit rows are filled, since the six copied bytes are two
    // three-byte pixels.
    source.SetPixelFormat(format);
    dest.SetSize(4, 6);
    _RKBmpStretch(&source, &dest);
    ASSERT_EQ(dest.PixelFormat(), format);
    // Back to 24 bits, so that byte 3 * x is a whole channel of pixel x.
    dest.SetPixelFormat(pf24bit);
    // Each source pixel covers a block 2 wide and 3 high: (3, 1) gives 1 ^ 0, white, and (2, 5)
    // gives 1 ^ 1, black.
    for (int y = 0; y < 6; ++y)
      for (int x = 0; x < 4; ++x)
        EXPECT_EQ(static_cast<const std::uint8_t*>(dest.ScanLine(y))[3 * x], ((x / 2) ^ (y / 3)) ? 255 : 0)
            << int(format) << " " << x << "," << y;
  }
}

}  // namespace
