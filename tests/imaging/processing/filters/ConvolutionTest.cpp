/*
 * Checks the 3 x 3 convolution on small grey pictures worked out by hand, then on noise against
 * plain 64-bit arithmetic and across storages and threads. Pictures go from rows of numbers into a
 * raster, through the worker for their format, and back into rows for comparison. The workers
 * change the raster in place, so expected values come from an unfiltered copy or from a separate
 * raster. Rectangles are given as left, top, right, bottom, with right and bottom exclusive.
 */
#include "imaging/processing/filters/Convolution.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <vector>

#include "platform/rtl/threads/ParallelRows.h"
#include "tests/imaging/processing/filters/FilterTestRasters.h"
#include "tests/support/RasterStorage.h"

using filter_test::GreyRows;
using filter_test::MakeGrey;
using filter_test::ReadGrey;

namespace {

// Picks the worker by format, since each leaves the other's rasters alone. The input needs at
// least one row, because the width is read from the first. For rk24RGB only the blue channel comes
// back.
GreyRows Filtered(const GreyRows& in, const TGraphFilter& filter, TRKPixelFormat format = rk24RGB) {
  TRKBitmap b;
  MakeGrey(b, in, format);
  if (format == rk24RGB) {
    TProgressRec progress;
    _ApplyFilter(&b, filter, 0, 0, b.Width, b.Height, progress);
  } else {
    _ApplyFilter8(&b, filter, 0, 0, b.Width, b.Height);
  }
  return ReadGrey(b);
}

// With a single weight the sum is weight times pixel, which lets overflow and division be tested
// without the neighbours.
TGraphFilter Centre(std::int32_t weight, std::int32_t divisor) {
  TGraphFilter f{{{0, 0, 0}, {0, weight, 0}, {0, 0, 0}}, divisor};
  return f;
}

}  // namespace

TEST(Convolution, PresetsOnSmallPictures) {
  // The dot lies one pixel in from the corner, so repeated edge pixels are 0, and the last row and
  // column are out of a 3 x 3 kernel's reach.
  const GreyRows dot = {{0, 0, 0, 0}, {0, 255, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}};
  const GreyRows flat = {{90, 90, 90}, {90, 90, 90}, {90, 90, 90}};
  struct Case {
    const char* name;
    TRKFilterPresets preset;
    GreyRows in, out;
  } cases[] = {
      // Divisor 0 counts as 1.
      {"none keeps every pixel", fpNone, dot, dot},
      {"blur spreads 255 div 9", fpBlur, dot, {{28, 28, 28, 0}, {28, 28, 28, 0}, {28, 28, 28, 0}, {0, 0, 0, 0}}},
      {"blur keeps a flat picture", fpBlur, flat, flat},
      {"edge of a flat area is 0", fpEdge, flat, {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}},
      {"edge clamps both ways", fpEdge, dot, {{255, 255, 255, 0}, {255, 0, 255, 0}, {255, 255, 255, 0}, {0, 0, 0, 0}}},
      {"low pass 2 weighs the centre", LowPass2, dot,
       {{15, 31, 15, 0}, {31, 63, 31, 0}, {15, 31, 15, 0}, {0, 0, 0, 0}}},
      {"low pass 1 divides by 10", LowPass1, flat, {{81, 81, 81}, {81, 81, 81}, {81, 81, 81}}},
  };
  // Low pass 2 shows the truncation: weights 1, 2 and 4 over 16 turn 255 into 15, 31 and 63. Low
  // pass 1 has nine equal weights but divisor 10, so a flat 90 darkens to 810 / 10 = 81.
  for (const Case& c : cases) EXPECT_EQ(Filtered(c.in, RKFiltPres[c.preset]), c.out) << c.name;
}

TEST(Convolution, EdgesRepeatInOneRowAndOneColumn) {
  // Left and right of a pixel in a single column are the pixel itself.
  const TGraphFilter leftMinusRight{{{0, 0, 0}, {1, 0, -1}, {0, 0, 0}}, 1};
  // Each difference is a pixel minus itself. Reading past the row would bring in another value or
  // foreign memory.
  EXPECT_EQ(Filtered({{10}, {50}, {90}}, leftMinusRight), (GreyRows{{0}, {0}, {0}}));
  const TGraphFilter upAndDown{{{0, 1, 0}, {0, 0, 0}, {0, 1, 0}}, 2};
  // Above and below a single row are the row itself: (50 + 50) / 2 = 50.
  EXPECT_EQ(Filtered({{10, 50, 90}}, upAndDown), (GreyRows{{10, 50, 90}}));
  // Beside the edge the outer neighbour is the edge pixel again.
  EXPECT_EQ(Filtered({{10, 50, 90}}, leftMinusRight), (GreyRows{{0, 0, 0}}));
  const TGraphFilter rightMinusLeft{{{0, 0, 0}, {-1, 0, 1}, {0, 0, 0}}, 1};
  // The mirrored kernel shows the differences that clamping hid just above: 50 - 10 = 40, 90 - 10
  // = 80 and, with the edge repeated, 90 - 50 = 40.
  EXPECT_EQ(Filtered({{10, 50, 90}}, rightMinusLeft), (GreyRows{{40, 80, 40}}));
}

// The right and bottom limits are exclusive, so 1, 1, 3, 3 covers the inner 2 x 2 pixels.
TEST(Convolution, RectangleReadsItsSurroundingsAndWritesOnlyItself) {
  TRKBitmap b;
  MakeGrey(b, {{9, 9, 9, 9}, {9, 0, 0, 9}, {9, 0, 0, 9}, {9, 9, 9, 9}});
  TProgressRec progress;
  _ApplyFilter(&b, RKFiltPres[fpBlur], 1, 1, 3, 3, progress);
  // An inner pixel sees five 9s and four 0s: 45 / 9 = 5. If the lower row read the upper one after
  // it was written, two of those 0s would be 5s and give 55 / 9 = 6.
  EXPECT_EQ(ReadGrey(b), (GreyRows{{9, 9, 9, 9}, {9, 5, 5, 9}, {9, 5, 5, 9}, {9, 9, 9, 9}}));
  // Past the raster: cut to it. Empty: nothing.
  MakeGrey(b, {{0, 90}, {0, 0}});
  _ApplyFilter(&b, RKFiltPres[fpBlur], 0, 0, 500, 500, progress);
  // Repeated edges count the 90 several times: twice for the top left pixel (180 / 9 = 20), four
  // times for its own place (40), once for the bottom left (10).
  EXPECT_EQ(ReadGrey(b), (GreyRows{{20, 40}, {10, 20}}));
  // Equal left and right limits make an empty rectangle, and the next call has its bottom above
  // its top; both must leave the pixels as they are.
  _ApplyFilter(&b, RKFiltPres[fpEdge], 1, 0, 1, 2, progress);
  _ApplyFilter(&b, RKFiltPres[fpEdge], 0, 1, 2, 0, progress);
  EXPECT_EQ(ReadGrey(b), (GreyRows{{20, 40}, {10, 20}}));
}

TEST(Convolution, SumsBeyond32BitsNeverWrap) {
  // In 32 bits 2^31 - 1 times a byte wraps to a value of either sign.
  EXPECT_EQ(Filtered({{7, 200}}, Centre(INT_MAX, INT_MAX)), (GreyRows{{7, 200}}));
  // Weight and divisor are both negative, so the quotient is positive again: 200 comes back as
  // 200.
  EXPECT_EQ(Filtered({{7, 200}}, Centre(INT_MIN, INT_MIN)), (GreyRows{{7, 200}}));
  const TGraphFilter big{{{1 << 30, 1 << 30, 1 << 30}, {1 << 30, 1 << 30, 1 << 30}, {1 << 30, 1 << 30, 1 << 30}},
                         1 << 30};
  // Nine products of 20 * 2^30 add up to 180 * 2^30, far beyond 32 bits, and the division brings
  // that down to 180.
  EXPECT_EQ(Filtered({{20, 20}, {20, 20}}, big), (GreyRows{{180, 180}, {180, 180}}));
  EXPECT_EQ(Filtered({{20, 20}, {20, 20}}, big, rk8g), (GreyRows{{180, 180}, {180, 180}}));
}

TEST(Convolution, DivisionTruncatesBeforeClamping) {
  EXPECT_EQ(Filtered({{7}}, Centre(1, 2)), (GreyRows{{3}}));
  // -7 / 2 is negative and stops at 0, whichever way it is rounded.
  EXPECT_EQ(Filtered({{7}}, Centre(-1, 2)), (GreyRows{{0}}));
  // The order shows here: -7 / -2 gives 3, while clamping the sum -7 to 0 first would give 0.
  EXPECT_EQ(Filtered({{7}}, Centre(-1, -2)), (GreyRows{{3}}));
  // 765 / 2 = 382 is clamped to 255; clamping 765 first would give 127.
  EXPECT_EQ(Filtered({{255}}, Centre(3, 2)), (GreyRows{{255}}));
}

// Each kernel's sums take the narrowest type that holds them; every type must divide exactly,
// whatever the divisor, as plain 64-bit arithmetic does.
TEST(Convolution, EveryDivisorMatchesPlainArithmetic) {
  const std::int32_t width = 41, height = 5;
  TRKBitmap source;
  filter_test::MakeNoise(source, width, height, 11, rk8g);
  const std::vector<std::uint8_t> in = filter_test::PixelBytes(source);
  // Repeats edge pixels by clamping the coordinates, and returns 64 bits so that the products
  // below are formed in 64 bits too. The index relies on PixelBytes packing rows without padding.
  const auto at = [&](std::int32_t x, std::int32_t y) -> std::int64_t {
    return in[static_cast<std::size_t>(std::clamp(y, 0, height - 1) * width + std::clamp(x, 0, width - 1))];
  };
  // The limit is set by the weights' absolute sum. The second kernel has 128, and 128 * 255 =
  // 32640 fits a signed 16-bit number; one more in the centre makes 129 * 255 = 32895, which does
  // not. The zero divisors are replaced in the loop.
  const TGraphFilter kernels[] = {
      {{{1, 2, 1}, {2, 4, 2}, {1, 2, 1}}, 0},            // sums fit 16 bits
      {{{3, -40, 2}, {-9, 64, 1}, {2, 0, -7}}, 0},       // the most that fits 16 bits
      {{{3, -40, 2}, {-9, 65, 1}, {2, 0, -7}}, 0},       // 32 bits
      {{{1, 1, 1}, {1, 1 << 29, 1}, {1, 1, -1}}, 0},     // 64 bits
  };
  // The values crowd around powers of two, where narrow types and reciprocals go wrong first: past
  // 2^24 a float no longer holds every integer, and INT_MIN has no positive counterpart in 32
  // bits. Zero must stay out, as the plain division below would divide by it.
  const std::int32_t divisors[] = {1,     2,      3,       7,       16,          127,    128,    129,
                                   255,   256,    1000,    32767,   32768,       65537,  1 << 24, (1 << 24) + 1,
                                   -1,    -3,     -128,    -129,    -40000,      INT_MAX, INT_MIN};
  for (const TGraphFilter& kernel : kernels)
    for (const std::int32_t divisor : divisors) {
      TGraphFilter f = kernel;
      f.Divisor = divisor;
      TRKBitmap b;
      // Each divisor starts again from the noise, because the filter overwrites its raster.
      b.Assign(&source);
      _ApplyFilter8(&b, f, 0, 0, width, height);
      std::vector<std::uint8_t> want;
      for (std::int32_t y = 0; y < height; ++y)
        for (std::int32_t x = 0; x < width; ++x) {
          std::int64_t sum = 0;
          for (std::int32_t dy = -1; dy <= 1; ++dy)
            for (std::int32_t dx = -1; dx <= 1; ++dx) sum += f.Values[dy + 1][dx + 1] * at(x + dx, y + dy);
          want.push_back(static_cast<std::uint8_t>(std::clamp<std::int64_t>(sum / divisor, 0, 255)));
        }
      EXPECT_EQ(filter_test::PixelBytes(b), want) << "centre " << kernel.Values[1][1] << ", divisor " << divisor;
    }
}

// A raster of the wrong format is left unchanged without an error. Blurring 0, 255 would give 85,
// 170, so a worker that ran would show. The last check confirms that the matching worker does run:
// 90 * 3 / 9 = 30.
TEST(Convolution, WorkersKeepToTheirFormats) {
  TRKBitmap grey;
  MakeGrey(grey, {{0, 255}}, rk8g);
  TProgressRec progress;
  _ApplyFilter(&grey, RKFiltPres[fpBlur], 0, 0, 2, 1, progress);
  EXPECT_EQ(ReadGrey(grey), (GreyRows{{0, 255}}));
  TRKBitmap colour;
  MakeGrey(colour, {{0, 255}});
  _ApplyFilter8(&colour, RKFiltPres[fpBlur], 0, 0, 2, 1);
  EXPECT_EQ(ReadGrey(colour), (GreyRows{{0, 255}}));
  EXPECT_EQ(Filtered({{0, 90, 0}}, RKFiltPres[fpBlur], rk8g), (GreyRows{{30, 30, 30}}));
}

TEST(Convolution, ProgressAfterEveryRow) {
  TRKBitmap b;
  MakeGrey(b, GreyRows(4, std::vector<int>(3, 0)));
  std::vector<std::int32_t> reports;
  TProgressRec progress;
  progress.OnProgress = [&](TObject*, std::int32_t p) { reports.push_back(p); };
  // The fractions are cut off: 28.57, 57.14, 85.71, 114.28. The last report passes 100, so a
  // handler must accept more than that.
  _ApplyFilter(&b, RKFiltPres[fpBlur], 0, 0, 3, 4, progress);
  // 100 / 3.5 per row.
  EXPECT_EQ(reports, (std::vector<std::int32_t>{28, 57, 85, 114}));
}

// Results are written in place, band by band: the bands' edges (more of them when progress
// is reported on threads) must still read the rows as they were.
TEST(Convolution, SameBytesInEveryStorageAndOnThreads) {
  TRKBitmap memory, file, reported, serial;
  model_test::Place(memory, model_test::Storage::Memory);
  model_test::Place(file, model_test::Storage::File);
  model_test::Place(reported, model_test::Storage::Memory);
  model_test::Place(serial, model_test::Storage::Memory);
  // The same seed fills all four with the same bytes, so later differences can only come from the
  // filtering.
  for (TRKBitmap* b : {&memory, &file, &reported, &serial}) filter_test::MakeNoise(*b, 301, 403, 5);
  TProgressRec progress;
  // Uneven weights of both signs make a wrong or already filtered neighbour likely to change the
  // result.
  const TGraphFilter odd{{{3, -1, 2}, {-4, 9, 1}, {2, 0, -3}}, 7};
  _ApplyFilter(&memory, odd, 13, 7, 290, 400, progress);
  _ApplyFilter(&file, odd, 13, 7, 290, 400, progress);
  {
    // The braces end this scope before the reporting run below, which must be free to use threads.
    const TSerialRowsScope oneThread;
    _ApplyFilter(&serial, odd, 13, 7, 290, 400, progress);
  }
  std::int32_t reports = 0;
  // The counter has no lock, so the exact count relies on the handler not being called from two
  // threads at once.
  progress.OnProgress = [&](TObject*, std::int32_t) { ++reports; };
  _ApplyFilter(&reported, odd, 13, 7, 290, 400, progress);
  // One report for each row of the rectangle: 400 - 7 = 393.
  EXPECT_EQ(reports, 393);
  const std::vector<std::uint8_t> want = filter_test::PixelBytes(serial);
  EXPECT_EQ(filter_test::PixelBytes(memory), want);
  EXPECT_EQ(filter_test::PixelBytes(file), want);
  EXPECT_EQ(filter_test::PixelBytes(reported), want);
}
