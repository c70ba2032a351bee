// The colour and tone workers on small rasters: a table of cases per operation, the worked
// figures of each rule, and the inputs that used to break them.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "imaging/model/support/PixelFunctions.h"
#include "imaging/processing/color/AutoEqualize.h"
#include "imaging/processing/color/Blend.h"
#include "imaging/processing/color/ColorAdjust.h"
#include "imaging/processing/color/ToneTables.h"
#include "platform/gfx/Bitmap.h"
#include "tests/support/Colours.h"

namespace {

using test_colours::Grey;

// A one-row rk24RGB raster of the colours.
void Row(TRKBitmap& raster, const std::vector<TRGB>& colours) {
  // Allocating anew replaces whatever the raster held, so a test can call this again on the same
  // raster.
  raster.Allocate(static_cast<std::int32_t>(colours.size()), 1, rk24RGB);
  for (std::size_t x = 0; x < colours.size(); ++x) raster.SetPixels_rk24RGB(static_cast<std::int32_t>(x), 0, colours[x]);
}

// Colours come out row by row from the top, each row from the left, so a 5 x 4 raster gives 20
// entries.
std::vector<TRGB> Pixels(TRKBitmap& raster) {
  std::vector<TRGB> out;
  for (std::int32_t y = 0; y < raster.Height; ++y)
    for (std::int32_t x = 0; x < raster.Width; ++x) out.push_back(raster.GetPixels_rk24RGB(x, y));
  return out;
}

// Comparing text makes a failed expectation show the decimal channels in the order red, green,
// blue.
std::string Text(const std::vector<TRGB>& colours) {
  std::string s;
  for (const TRGB c : colours) s += std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + " ";
  return s;
}

// Black and white test the ends of the range. The other two have three different channels each, so
// a swap of channels would show.
const std::vector<TRGB> kSample = {CreateRGB(0, 0, 0), CreateRGB(255, 255, 255), CreateRGB(10, 128, 250),
                                   CreateRGB(200, 100, 50)};

TEST(Contrast, ZeroChangesNothingAndMinusHundredGivesTheMean) {
  TRKBitmap raster;
  Row(raster, kSample);
  _ContrastRGB(&raster, 0, 90, 120, 150, 0, 0, 4, 1, nullptr, nullptr);
  EXPECT_EQ(Text(Pixels(raster)), Text(kSample));
  // At -100 nothing is left of a pixel's distance from the mean, so all four colours fall onto it.
  // The three means differ, which shows that each channel uses its own.
  _ContrastRGB(&raster, -100, 90, 120, 150, 0, 0, 4, 1, nullptr, nullptr);
  EXPECT_EQ(Text(Pixels(raster)), Text(std::vector<TRGB>(4, CreateRGB(90, 120, 150))));
}

TEST(Contrast, ALargeFactorKeepsWhiteWhite) {
  // (255 - 128) x k overflows 32 bits for this factor, which would turn white into black.
  TRKBitmap raster;
  // 130 and 126 lie only 2 away from the mean of 128, yet must be driven to the two ends, just as
  // white and black must stay there.
  Row(raster, {Grey(255), Grey(0), Grey(130), Grey(126)});
  _ContrastRGB(&raster, 1000000, 128, 128, 128, 0, 0, 4, 1, nullptr, nullptr);
  EXPECT_EQ(Text(Pixels(raster)), Text({Grey(255), Grey(0), Grey(255), Grey(0)}));
}

TEST(Contrast, FixedPointFactor) {
  // Value 10: k = 2 x 65536; Value -25: k = (1 - 0.5) x 65536.
  TRKBitmap raster;
  Row(raster, {Grey(100), Grey(140)});
  _ContrastRGB(&raster, 10, 128, 128, 128, 0, 0, 2, 1, nullptr, nullptr);
  // The distance from the mean is doubled: 128 - 28 x 2 = 72 and 128 + 12 x 2 = 152.
  EXPECT_EQ(Text(Pixels(raster)), Text({Grey(72), Grey(152)}));
  // This works on the result of the call before and halves the distances again: 128 - 56 / 2 = 100
  // and 128 + 24 / 2 = 140, the starting values.
  _ContrastRGB(&raster, -25, 128, 128, 128, 0, 0, 2, 1, nullptr, nullptr);
  EXPECT_EQ(Text(Pixels(raster)), Text({Grey(100), Grey(140)}));
}

TEST(Intensity, OffsetsAreClamped) {
  TRKBitmap raster;
  Row(raster, {CreateRGB(250, 5, 100)});
  // The offsets apply to red, green and blue in that order: 260 is held at 255, -5 at 0, and blue
  // stays at 100.
  _IntensityRGBall(&raster, 10, -10, 0, 0, 0, 1, 1, nullptr, nullptr);
  EXPECT_EQ(Text(Pixels(raster)), Text({CreateRGB(255, 0, 100)}));
}

// Levels up to downLimit become downVal, then levels above upLimit become upVal. Limits and
// replacements hold for each channel separately.
struct ThresholdCase {
  const char* name;
  TRGB downLimit, upLimit, downVal, upVal;
  std::vector<TRGB> expected;
};

TEST(Threshold, Table) {
  // The level 80 equals downLimit in the second case and is still replaced, so the lower limit is
  // inclusive.
  const std::vector<TRGB> in = {Grey(40), Grey(80), Grey(160), Grey(220)};
  const ThresholdCase cases[] = {
      {"black and white limits do nothing", Grey(0), Grey(255), Grey(9), Grey(9), in},
      {"down then up", Grey(80), Grey(200), Grey(0), Grey(255), {Grey(0), Grey(0), Grey(160), Grey(255)}},
      // 40 becomes 200, which the second test then takes above 100.
      {"the second test sees the first", Grey(50), Grey(100), Grey(200), Grey(7),
       {Grey(7), Grey(80), Grey(7), Grey(7)}},
      {"per channel", CreateRGB(100, 0, 0), CreateRGB(255, 255, 255), CreateRGB(1, 2, 3), Grey(0),
       {CreateRGB(1, 40, 40), CreateRGB(1, 80, 80), Grey(160), Grey(220)}},
  };
  for (const ThresholdCase& c : cases) {
    // Each case needs a fresh raster because the worker overwrites its input.
    TRKBitmap raster;
    Row(raster, in);
    _Threshold(&raster, c.downLimit, c.upLimit, c.downVal, c.upVal, 0, 0, 4, 1, nullptr, nullptr);
    EXPECT_EQ(Text(Pixels(raster)), Text(c.expected)) << c.name;
  }
}

TEST(CastColorRange, BoundsAreInclusive) {
  TRKBitmap raster;
  Row(raster, {CreateRGB(10, 20, 30), CreateRGB(11, 20, 30), CreateRGB(10, 21, 30), CreateRGB(9, 20, 30)});
  // A colour is replaced only if all three channels lie in range. The first two pixels are the
  // bounds themselves; the third misses by one in green and the fourth by one in red.
  _CastColorRange(&raster, CreateRGB(10, 20, 30), CreateRGB(11, 20, 30), CreateRGB(1, 2, 3), 0, 0, 4, 1, nullptr,
                  nullptr);
  EXPECT_EQ(Text(Pixels(raster)),
            Text({CreateRGB(1, 2, 3), CreateRGB(1, 2, 3), CreateRGB(10, 21, 30), CreateRGB(9, 20, 30)}));
}

TEST(ConvertToGray, LibraryGreyLevel) {
  TRKBitmap raster;
  Row(raster, {CreateRGB(100, 200, 50), CreateRGB(255, 255, 255)});
  _ConvertToGray(&raster, 0, 0, 2, 1, nullptr, nullptr);
  // The weights are 21, 71 and 8 hundredths: (2100 + 14200 + 400) / 100 = 167. They add up to 100,
  // so white stays 255.
  EXPECT_EQ(Text(Pixels(raster)), Text({Grey(167), Grey(255)}));
}

TEST(HistEqualize, BlackHighColourIsRaisedToOne) {
  TRKBitmap raster;
  Row(raster, {Grey(0), Grey(1), Grey(77), Grey(255)});
  _HistEqualize(&raster, Grey(0), Grey(0), 0, 0, 4, 1, nullptr, nullptr);
  // With the high colour at 1, level 1 already reaches 255 and everything above it is held there;
  // only 0 stays black.
  EXPECT_EQ(Text(Pixels(raster)), Text({Grey(0), Grey(255), Grey(255), Grey(255)}));
}

TEST(HistEqualize, EqualColoursDoNothing) {
  TRKBitmap raster;
  Row(raster, kSample);
  // Two equal colours leave no range to stretch. The pair of blacks in the test before is also
  // equal but does have an effect, so the raise to 1 has to come before this comparison.
  _HistEqualize(&raster, Grey(5), Grey(5), 0, 0, 4, 1, nullptr, nullptr);
  EXPECT_EQ(Text(Pixels(raster)), Text(kSample));
}

TEST(HistEqualize, TablesStretchBetweenTheColours) {
  // Lo 253: (254 - 253) / 2 x 255 = 127.5, taken to the even 128.
  EXPECT_EQ(EqualizeLowTable(253)[254], 128);
  // Levels below the low colour become 0.
  EXPECT_EQ(EqualizeLowTable(253)[200], 0);
  // A low colour of 255 leaves a span of 0, which must not be used as a divisor; the table still
  // has to give 0 here.
  EXPECT_EQ(EqualizeLowTable(255)[255], 0);
  // 50 / 100 x 255 = 127.5 also goes to the even 128, and levels above the high colour are held at
  // 255.
  EXPECT_EQ(EqualizeHighTable(100)[50], 128);
  EXPECT_EQ(EqualizeHighTable(100)[101], 255);
}

TEST(HistAutoEqualize, OneColourIsUnchanged) {
  TRKBitmap raster;
  // Each channel has a single occupied level that holds all 20 pixels, so there is no spread to
  // equalize and the colour must not move.
  raster.Allocate(5, 4, rk24RGB);
  raster.Fill(TRGB2TColor(CreateRGB(30, 140, 220)));
  _HistAutoEqualize(&raster, 0, 0, 5, 4, nullptr, nullptr);
  EXPECT_EQ(Text(Pixels(raster)), Text(std::vector<TRGB>(20, CreateRGB(30, 140, 220))));
}

TEST(HistAutoEqualize, LevelRangesShareThePixels) {
  std::array<std::uint32_t, 256> counts{};
  counts[10] = 256;
  counts[20] = 256;
  // Level 10 holds half of the 512 pixels and so covers the output from 0 to 127. Level 20 begins
  // where that range ended and takes the rest up to 255. Empty levels below 10 stay at 0, and
  // those above 20 start at 255.
  const TLevelRanges r = EqualizeLevelRanges(counts, 512);
  EXPECT_EQ(r.Lo[9], 0);
  EXPECT_EQ(r.Hi[9], 0);
  EXPECT_EQ(r.Lo[10], 0);
  EXPECT_EQ(r.Hi[10], 127);
  EXPECT_EQ(r.Lo[20], 127);
  EXPECT_EQ(r.Hi[20], 255);
  EXPECT_EQ(r.Lo[255], 255);
}

TEST(HistAutoEqualize, EmptyCountsEndTheLoop) {
  // All 256 counts and the total are zero, so a loop that waits for pixels to fill a share would
  // never finish. The ranges then stay at 0.
  const TLevelRanges r = EqualizeLevelRanges({}, 0);
  EXPECT_EQ(r.Hi[255], 0);
}

TEST(Gamma, OneChangesNothingAndChannelsAreChosen) {
  TRKBitmap raster;
  Row(raster, kSample);
  _RKGammaCorrect(&raster, 1.0, rkcAll, nullptr, nullptr);
  EXPECT_EQ(Text(Pixels(raster)), Text(kSample));
  _RKGammaCorrect(&raster, 2.0, rkcRed, nullptr, nullptr);
  // Only red: 10 -> round(255 x sqrt(10 / 255)) = 50, 200 -> 226.
  EXPECT_EQ(Text(Pixels(raster)), Text({CreateRGB(0, 0, 0), CreateRGB(255, 255, 255), CreateRGB(50, 128, 250),
                                        CreateRGB(226, 100, 50)}));
  // A channel mask of 0 selects nothing. A further correction of red would have raised this 50 to
  // 113.
  _RKGammaCorrect(&raster, 2.0, 0, nullptr, nullptr);
  EXPECT_EQ(raster.GetPixels_rk24RGB(2, 0).r, 50);
}

TEST(Gamma, OtherFormatsAreRefused) {
  // Rows of 8 bits would otherwise be read, and written, as 24-bit pixels.
  TRKBitmap raster;
  // Five pixels take 5 bytes here but would take 15 as 24-bit ones, so a missing format check
  // would run past the row's pixels.
  raster.Allocate(5, 2, rk8g);
  raster.Fill(100);
  _RKGammaCorrect(&raster, 2.0, rkcAll, nullptr, nullptr);
  for (std::int32_t x = 0; x < 5; ++x) EXPECT_EQ(raster.GetPixels_rk8(x, 1), 100);
}

TEST(Gamma, WildValuesGiveATableWithoutFault) {
  for (const double gamma : {0.0, -1.0, 1e-300, 1e300}) {
    const TToneTable t = GammaTable(gamma);
    // For a positive gamma, level 0 must map to 0 however extreme the exponent. For 0 and -1 the
    // entry is compared with itself, so there the test asks only that the table can be built.
    EXPECT_EQ(t[0], gamma > 0 ? 0 : t[0]) << gamma;
  }
}

TEST(Gamma, ProgressCountsRowsOfTheWholeRaster) {
  TRKBitmap raster;
  raster.Allocate(2, 4, rk24RGB);
  std::vector<std::int32_t> seen;
  _RKGammaCorrect(&raster, 2.0, rkcAll, [&](TObject*, std::int32_t p) { seen.push_back(p); }, nullptr);
  // Each row reports its index times 100 / 4, counted from 0, so the last figure is 75 and not
  // 100.
  EXPECT_EQ(seen, (std::vector<std::int32_t>{0, 25, 50, 75}));
}

TEST(Negative, TwiceRestores) {
  TRKBitmap raster;
  Row(raster, kSample);
  _Negative(&raster, 0, 0, 4, 1, nullptr, nullptr);
  // Each channel becomes 255 minus itself, for instance 10, 128, 250 become 245, 127, 5, which is
  // why a second call restores the image.
  EXPECT_EQ(Text(Pixels(raster)), Text({Grey(255), Grey(0), CreateRGB(245, 127, 5), CreateRGB(55, 155, 205)}));
  _Negative(&raster, 0, 0, 4, 1, nullptr, nullptr);
  EXPECT_EQ(Text(Pixels(raster)), Text(kSample));
}

TEST(Negative, OneBitInsideTheRectangleOnly) {
  TRKBitmap raster;
  raster.Allocate(20, 2, rk1g);
  // Columns 3 to 16 of the second row are inverted. They start inside the first byte, cover the
  // second and end at the first bit of the third, so both partial bytes need masking.
  _Negative(&raster, 3, 1, 17, 2, nullptr, nullptr);
  std::string bits;
  for (std::int32_t y = 0; y < 2; ++y) {
    // Here '#' stands for a set bit, the reverse of the drawings in OneBitPicture.h.
    for (std::int32_t x = 0; x < 20; ++x) bits += raster.GetPixels_rk1g(x, y) ? '#' : '.';
    bits += '|';
  }
  EXPECT_EQ(bits, "....................|...##############...|");
}

TEST(Negative, FrameworkOneBitBitmapWholeRows) {
  TBitmap bitmap;
  bitmap.SetPixelFormat(pf1bit);
  bitmap.SetSize(9, 2);
  // Nine pixels need two bytes, and the framework pads the row to four. The ninth pixel is the top
  // bit of the second byte.
  static_cast<std::uint8_t*>(bitmap.ScanLine(1))[1] = 0x80;
  _Negative1Bit(&bitmap);
  const auto* row = static_cast<const std::uint8_t*>(bitmap.ScanLine(1));
  EXPECT_EQ(row[0], 0xFF);
  EXPECT_EQ(row[1], 0x7F);
  // The padding bytes are inverted along with the pixels, because the call works on whole rows.
  EXPECT_EQ(row[3], 0xFF);
  TBitmap colour;
  colour.SetPixelFormat(pf24bit);
  colour.SetSize(1, 1);
  // A bitmap of another format must be left as it is, so its first byte stays 0.
  _Negative1Bit(&colour);
  EXPECT_EQ(static_cast<const std::uint8_t*>(colour.ScanLine(0))[0], 0);
}

TEST(Negative, ProgressPerRowOfTheRectangle) {
  TRKBitmap raster;
  raster.Allocate(3, 5, rk24RGB);
  std::vector<std::int32_t> seen;
  _Negative(&raster, 0, 1, 3, 3, [&](TObject*, std::int32_t p) { seen.push_back(p); }, nullptr);
  EXPECT_EQ(seen, (std::vector<std::int32_t>{66, 133}));
}

TEST(Merge, PercentIsTheImagesOwnShare) {
  TRKBitmap raster, other;
  Row(raster, {Grey(0), Grey(3), Grey(200)});
  Row(other, {Grey(1), Grey(0), Grey(100)});
  // At 100 percent the image keeps its own colours, so the next call still starts from 0, 3 and
  // 200.
  _Merge(&raster, &other, 100, 0, 0, 3, 1, nullptr, nullptr);
  EXPECT_EQ(Text(Pixels(raster)), Text({Grey(0), Grey(3), Grey(200)}));
  // Halves go to the even neighbour: 0.5 -> 0, 1.5 -> 2.
  _Merge(&raster, &other, 50, 0, 0, 3, 1, nullptr, nullptr);
  EXPECT_EQ(Text(Pixels(raster)), Text({Grey(0), Grey(2), Grey(150)}));
  // At 0 percent the other image replaces everything, whatever the earlier calls left behind.
  _Merge(&raster, &other, 0, 0, 0, 3, 1, nullptr, nullptr);
  EXPECT_EQ(Text(Pixels(raster)), Text({Grey(1), Grey(0), Grey(100)}));
}

TEST(Merge, TheOtherIsStretchedOverTheRectangle) {
  TRKBitmap raster, other;
  Row(raster, {Grey(9), Grey(9), Grey(9), Grey(9)});
  Row(other, {Grey(40), Grey(80)});
  // Two source pixels cover four columns, each one repeated twice with no blending between 40 and
  // 80. A share of 0 makes the sampled colours visible directly.
  _Merge(&raster, &other, 0, 0, 0, 4, 1, nullptr, nullptr);
  EXPECT_EQ(Text(Pixels(raster)), Text({Grey(40), Grey(40), Grey(80), Grey(80)}));
}

TEST(Merge, AnEmptyOtherChangesNothing) {
  TRKBitmap raster, other;
  Row(raster, kSample);
  // At 0 percent a usable second image would replace every pixel, so the unchanged sample shows
  // that an unallocated raster and a null pointer both end the call early.
  _Merge(&raster, &other, 0, 0, 0, 4, 1, nullptr, nullptr);
  _Merge(&raster, nullptr, 0, 0, 0, 4, 1, nullptr, nullptr);
  EXPECT_EQ(Text(Pixels(raster)), Text(kSample));
}

TEST(Merge, NarrowerOthersAreReadAsTheirColours) {
  TRKBitmap raster, oneBit, grey;
  Row(raster, {Grey(0), Grey(0)});
  oneBit.Allocate(2, 1, rk1g);
  oneBit.SetPixels_rk1g(1, 0, true);
  // A clear bit is read as black and a set bit as 255.
  _Merge(&raster, &oneBit, 0, 0, 0, 2, 1, nullptr, nullptr);
  EXPECT_EQ(Text(Pixels(raster)), Text({Grey(0), Grey(255)}));
  grey.Allocate(2, 1, rk8g);
  grey.SetPixels_rk8(0, 0, 77);
  grey.SetPixels_rk8(1, 0, 5);
  // An 8-bit level is read as the same grey in all three channels.
  _Merge(&raster, &grey, 0, 0, 0, 2, 1, nullptr, nullptr);
  EXPECT_EQ(Text(Pixels(raster)), Text({Grey(77), Grey(5)}));
}

TEST(SetTransparentColors, OneBitKeysBlackOrWhite) {
  TRKBitmap raster;
  raster.Allocate(3, 1, rk1g);
  raster.SetPixels_rk1g(1, 0, true);
  // Only the low byte of the alpha value is stored, so 0x140 becomes 0x40. Black keys the clear
  // bits; the set bit keeps the opaque 255.
  _SetTransparentColors(&raster, 0, 0, 3, 1, Grey(0), Grey(0), 0x140, nullptr, nullptr);
  TRKBitmap* alpha = raster.GetAlphaChannel();
  EXPECT_EQ(alpha->GetPixels_rk8(0, 0), 0x40);
  EXPECT_EQ(alpha->GetPixels_rk8(1, 0), 255);
  EXPECT_FALSE(alpha->Full);
  // Grey(1) is not white but still keys the set bits. Pixel 2 keeps its 0x40 from the first call,
  // so repeated calls add to the same alpha channel, and the pointer taken above stays in use.
  _SetTransparentColors(&raster, 0, 0, 3, 1, Grey(1), Grey(0), 7, nullptr, nullptr);
  EXPECT_EQ(alpha->GetPixels_rk8(1, 0), 7);
  EXPECT_EQ(alpha->GetPixels_rk8(2, 0), 0x40);
}

TEST(SetTransparentColors, ColoursWithinTheRange) {
  TRKBitmap raster;
  Row(raster, {CreateRGB(10, 20, 30), CreateRGB(10, 20, 31), CreateRGB(5, 20, 30)});
  // Both bounds are inclusive in each channel: the first and third pixels are the bounds
  // themselves and become transparent, while blue 31 is one too high and stays opaque.
  _SetTransparentColors(&raster, 0, 0, 3, 1, CreateRGB(5, 20, 30), CreateRGB(10, 20, 30), 0, nullptr, nullptr);
  TRKBitmap* alpha = raster.GetAlphaChannel();
  EXPECT_EQ(alpha->GetPixels_rk8(0, 0), 0);
  EXPECT_EQ(alpha->GetPixels_rk8(1, 0), 255);
  EXPECT_EQ(alpha->GetPixels_rk8(2, 0), 0);
  // Pixels stay as they are.
  EXPECT_EQ(raster.GetPixels_rk24RGB(0, 0).b, 30);
}

TEST(ColourWorkers, OtherFormatsAndEmptyRectanglesAreLeftAlone) {
  TRKBitmap grey;
  grey.Allocate(4, 1, rk8g);
  grey.Fill(60);
  _HSLvar(&grey, 90, 10, 10, 0, 0, 4, 1, nullptr, nullptr);
  _HSVvar(&grey, 90, 10, 10, 0, 0, 4, 1, nullptr, nullptr);
  _Negative(&grey, 0, 0, 4, 1, nullptr, nullptr);
  _HistAutoEqualize(&grey, 0, 0, 4, 1, nullptr, nullptr);
  EXPECT_EQ(grey.GetPixels_rk8(3, 0), 60);
  TRKBitmap raster;
  Row(raster, kSample);
  // The left and right edges are both 2, so the rectangle is empty. The next one ends at 0 and
  // lies wholly outside the raster.
  _HSVvar(&raster, 90, 10, 10, 2, 0, 2, 1, nullptr, nullptr);
  _HSLvar(&raster, 90, 10, 10, -9, -9, 0, 0, nullptr, nullptr);
  EXPECT_EQ(Text(Pixels(raster)), Text(kSample));
}

TEST(HSVvar, HugeOffsetsSaturate) {
  TRKBitmap raster;
  Row(raster, {CreateRGB(10, 128, 250)});
  // Blue 250 is 97 in steps of 99, and adding this offset would overflow 32 bits and could turn
  // negative, giving black. The value has to be held at its maximum, which puts the largest
  // channel at 255.
  _HSVvar(&raster, 0, 0, 2147483647, 0, 0, 1, 1, nullptr, nullptr);
  const TRGB p = raster.GetPixels_rk24RGB(0, 0);
  EXPECT_EQ(std::max({p.r, p.g, p.b}), 255);
}

}  // namespace
