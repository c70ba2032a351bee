#include "imaging/processing/geometry/FilteredResample.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>

#include "ResampleTestRasters.h"
#include "tests/support/RasterStorage.h"

using namespace resample_test;

namespace {

struct SizeCase {
  int w, h, w2, h2;
};

TEST(FilteredResample, FlatImagesStayFlatForEveryFilterAndSize) {
  const SizeCase sizes[] = {{7, 5, 23, 17}, {30, 20, 10, 7}, {100, 3, 2, 9}, {1, 5, 3, 12}, {12, 12, 12, 12},
                            {9, 9, 4, 20}};
  for (const TResampleFilter filter : kEveryFilter)
    for (const SizeCase& s : sizes)
      for (const int value : {0, 1, 128, 254, 255}) {
        TRKBitmap source, dest;
        FillGrey(source, Grey(s.h, std::vector<int>(s.w, value)));
        Make(dest, s.w2, s.h2, rk24RGB);
        _ResampleEx(&source, &dest, filter, {}, nullptr);
        EXPECT_EQ(ReadGrey(dest), Grey(s.h2, std::vector<int>(s.w2, value)))
            << "filter " << int(filter) << ", " << s.w << "x" << s.h << " to " << s.w2 << "x" << s.h2 << ", value "
            << value;
      }
}

TEST(FilteredResample, NearestTakesOneSourcePixelAndTiesGoLow) {
  TRKBitmap source, dest;
  FillGrey(source, {{10, 20, 30}, {40, 50, 60}});
  Make(dest, 5, 2, rk24RGB);
  _ResampleEx(&source, &dest, rfNearest, {}, nullptr);
  // The ends align, so destination column i sits at i / 2: 0, 0.5, 1, 1.5, 2.
  EXPECT_EQ(ReadGrey(dest), (Grey{{10, 10, 20, 20, 30}, {40, 40, 50, 50, 60}}));
}

TEST(FilteredResample, TriangleEnlargingAlignsTheEndPixels) {
  TRKBitmap source, dest;
  FillGrey(source, {{0, 90}, {0, 90}});
  Make(dest, 4, 2, rk24RGB);
  _ResampleEx(&source, &dest, rfTriangle, {}, nullptr);
  // Columns at 0, 1/3, 2/3, 1: weights 256 | 171, 85 | 85, 171 | 256, sums divided and cut.
  EXPECT_EQ(ReadGrey(dest), (Grey{{0, 90 * 85 / 256, 90 * 171 / 256, 90}, {0, 29, 60, 90}}));
}

TEST(FilteredResample, RingingIsClampedToTheByteRange) {
  Grey edge(4, std::vector<int>(16, 0));
  for (auto& row : edge) std::fill(row.begin() + 8, row.end(), 255);
  TRKBitmap source, dest;
  FillGrey(source, edge);
  Make(dest, 61, 4, rk24RGB);
  _ResampleEx(&source, &dest, rfLanczos3, {}, nullptr);
  const Grey out = ReadGrey(dest);
  // The negative lobes overshoot on both sides of the edge: black stays 0 rather than
  // wrapping round to a light value, white stays 255.
  for (int x = 0; x < 26; ++x) EXPECT_LE(out[0][x], 8) << x;
  for (int x = 35; x < 61; ++x) EXPECT_GE(out[0][x], 247) << x;
  EXPECT_EQ(out[0].front(), 0);
  EXPECT_EQ(out[0].back(), 255);
}

TEST(FilteredResample, StrongReductionLimitsMirroredIndicesToTheEdges) {
  Grey ramp(2, std::vector<int>(100));
  for (auto& row : ramp)
    for (int x = 0; x < 100; ++x) row[x] = x * 2;
  TRKBitmap source, dest;
  FillGrey(source, ramp);
  Make(dest, 2, 2, rk24RGB);
  _ResampleEx(&source, &dest, rfLanczos3, {}, nullptr);
  const Grey out = ReadGrey(dest);
  // Windows 297 pixels wide around each end: mostly the far edges' pixels, so both ends
  // land near the middle, the first below the second.
  EXPECT_LT(out[0][0], out[0][1]);
  EXPECT_GT(out[0][0], 50);
  EXPECT_LT(out[0][1], 150);
}

TEST(FilteredResample, SourcesWithoutTwoPixelsInEitherDirectionAreNotWritten) {
  TRKBitmap one, column, dest;
  FillGrey(one, {{200}});
  FillGrey(column, {{0}, {50}, {100}, {150}, {200}});
  Make(dest, 3, 3, rk24RGB);
  dest.Fill(0x070707);
  _ResampleEx(&one, &dest, rfTriangle, {}, nullptr);
  EXPECT_EQ(ReadGrey(dest), Grey(3, std::vector<int>(3, 7)));
  _ResampleEx(&column, &dest, rfTriangle, {}, nullptr);
  // Rows at 0, 2 and 4 with half weights one row away; row -1 mirrors to row 1, row 5 to row 4.
  EXPECT_EQ(ReadGrey(dest), (Grey{{25, 25, 25}, {100, 100, 100}, {187, 187, 187}}));
}

TEST(FilteredResample, ProgressCountsSourceRowsThenDestinationColumns) {
  TRKBitmap source, dest;
  FillGrey(source, {{0, 1}, {2, 3}});
  Make(dest, 3, 4, rk24RGB);
  std::vector<int> seen;
  _ResampleEx(&source, &dest, rfBell, [&](TObject*, std::int32_t p) { seen.push_back(p); }, nullptr);
  // 100 / 5.5 per step: two source rows, then three destination columns.
  EXPECT_EQ(seen, (std::vector<int>{18, 36, 54, 72, 90}));
}

// Destination rows are made in bands on threads, each passing its source rows across as
// it needs them; progress still reads as two passes, every step once and in order.
TEST(FilteredResample, ProgressOnThreadsStillCountsEveryStepInOrder) {
  for (const auto& [width, height] : {std::pair{97, 611}, std::pair{640, 40}}) {
    TRKBitmap source, dest;
    source.Allocate(301, 203, rk24RGB);
    model_test::Pattern(source, 3);
    Make(dest, width, height, rk24RGB);
    std::vector<int> seen;
    _ResampleEx(&source, &dest, rfLanczos3, [&](TObject*, std::int32_t p) { seen.push_back(p); }, nullptr);
    std::vector<int> want;
    for (std::int32_t step = 1; step <= 203 + width; ++step)
      want.push_back(static_cast<int>(step * (100.0 / (203 + width + 0.5))));
    EXPECT_EQ(seen, want) << width << " x " << height;
  }
}

// Rows on a mapped file are reached one at a time, rows in memory by several threads; the
// bytes are the same.
class FilteredStorageTest : public model_test::TempFolderTest {};

TEST_F(FilteredStorageTest, FileAndMemoryRastersGiveTheSameBytes) {
  for (const TResampleFilter filter : {rfLanczos3, rfMitchell, rfFastLinear}) {
    std::vector<std::uint8_t> results[2];
    for (const model_test::Storage storage : {model_test::Storage::Memory, model_test::Storage::File}) {
      TRKBitmap source, dest;
      model_test::Place(source, storage);
      model_test::Place(dest, storage);
      source.Allocate(301, 203, rk24RGB);
      model_test::Pattern(source, 3);
      dest.Allocate(97, 611, rk24RGB);
      _ResampleEx(&source, &dest, filter, {}, nullptr);
      results[storage == model_test::Storage::File] = model_test::Rows(dest);
    }
    EXPECT_EQ(results[0], results[1]) << int(filter);
  }
}

TEST(FilteredResample1Bit, SetBitsCountAs255InAGreyResult) {
  TRKBitmap source, dest;
  FillBits(source, {"..##", "..##"});
  Make(dest, 7, 2, rk24RGB);
  _Resample1bitEx(&source, &dest, rfTriangle);
  const Grey out = ReadGrey(dest);
  EXPECT_EQ(out[0], (std::vector<int>{0, 0, 0, 127, 255, 255, 255}));
  EXPECT_EQ(dest.GetPixels_rk24RGB(3, 1).r, 127);
}

TEST(FilteredResampleAlpha, MasksAndAlphaChannelsResampleOneBytePerPixel) {
  TRKMask from, to;
  FillMask(from, {{0, 90}, {0, 90}});
  to.AllocateBits(4, 2, 8);
  _ResampleAlpha(&from, &to, rfTriangle);
  EXPECT_EQ(ReadMask(to), (Grey{{0, 29, 60, 90}, {0, 29, 60, 90}}));

  TRKBitmap source(2, 2, rkMemory), dest(4, 2, rkMemory);
  source.SetPixels_rk8(1, 0, 90);
  source.SetPixels_rk8(1, 1, 90);
  source.SetPixels_rk8(0, 0, 0);
  source.SetPixels_rk8(0, 1, 0);
  _ResampleAlphaEx(&source, &dest, rfTriangle);
  EXPECT_EQ(ReadGrey(dest), (Grey{{0, 29, 60, 90}, {0, 29, 60, 90}}));
}

}  // namespace
