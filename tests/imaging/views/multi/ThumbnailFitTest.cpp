// The reduction of a picture to its thumbnail: what it makes of each pixel format and
// filter, and a stop that ends it between bands of rows.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <set>
#include <vector>

#include "imaging/model/raster/RKBitmap.h"
#include "imaging/model/support/ProgressRec.h"
#include "imaging/processing/geometry/FilteredResample.h"
#include "imaging/processing/geometry/OneBitReduce.h"
#include "imaging/processing/geometry/Stretch.h"
#include "imaging/views/multi/ThumbnailFit.h"
#include "tests/support/RasterStorage.h"

namespace {

struct Case {
  const char* name;
  TRKPixelFormat format;
  TResampleFilter filter;
};

// The fast linear, area and kernel resamplers on a 24-bit picture, and the formats that are
// converted to 24-bit first or reduced from 1 bit. Without a filter the picture is stretched,
// which reads no more than the thumbnail's pixels: only a conversion before it is long.
const Case kCases[] = {
    {"24-bit, fast linear", rk24RGB, rfFastLinear}, {"24-bit, bicubic", rk24RGB, rfBicubic},
    {"24-bit, Lanczos", rk24RGB, rfLanczos3},       {"palette, no filter", rk8p, rfNone},
    {"palette", rk8p, rfFastLinear},                {"palette, Lanczos", rk8p, rfLanczos3},
    {"8-bit grey", rk8g, rfBilinear},               {"16-bit grey", rk16g, rfFastLinear},
    {"1-bit", rk1g, rfFastLinear},
};

// Rows in several bands: the conversion looks at the stop after each.
constexpr std::int32_t kWidth = 90;
constexpr std::int32_t kHeight = 3 * kRowsPerStopCheck + 5;

void MakeSource(TRKBitmap& Source, TRKPixelFormat Format) {
  Source.Allocate(kWidth, kHeight, Format);
  model_test::Pattern(Source, 3);
  if (Format == rk8p)
    for (std::int32_t i = 0; i < 256; ++i)
      Source.SetPalette(i, TRGB{static_cast<std::uint8_t>(i * 7), static_cast<std::uint8_t>(255 - i),
                                static_cast<std::uint8_t>(i * 3)});
}

// Notes the rows read from it, so that a test sees how much of the picture is read between
// two looks at the stop (a row read again at the edge of two boxes counts once). Resamplers
// read rows on several threads at once; the looks come between their bands.
class TCountedSource : public TRKBitmap {
 public:
  std::uint8_t* GetScanLine(std::int32_t Row) override {
    {
      std::lock_guard lock(mutex_);
      RowsRead.insert(Row);
    }
    return TRKBitmap::GetScanLine(Row);
  }
  std::set<std::int32_t> RowsRead;

 private:
  std::mutex mutex_;
};

TRKThumbSettings Settings(TResampleFilter Filter) {
  TRKThumbSettings s;
  s.ReduceToThumb = true;
  s.ThumbWidth = 40;
  s.ThumbHeight = 100;
  s.ZoomFilter = Filter;
  return s;
}

// The thumbnail as the whole picture was reduced in one step: converted whole to 24-bit,
// then resampled.
std::vector<std::uint8_t> OneStepThumbnail(TRKBitmap& Source, TResampleFilter Filter, std::int32_t Width,
                                           std::int32_t Height) {
  TRKBitmap thumb;
  thumb.Allocate(Width, Height, rk24RGB);
  if (Source.PixelFormat == rk1g) {
    _SubResample1bitFilteredEx(&Source, 0, 0, Source.Width - 1, Source.Height - 1, &thumb);
    return model_test::Rows(thumb);
  }
  TRKBitmap rgb;
  rgb.Assign(&Source);
  rgb.ConvertToPixelFormat(rk24RGB);
  if (Filter != rfNone)
    _ResampleEx(&rgb, &thumb, Filter, nullptr, nullptr);
  else
    _RKBmpStretchEx(&rgb, &thumb);
  return model_test::Rows(thumb);
}

TEST(ThumbnailFit, AReductionThatRunsToItsEndMakesWhatOneStepMade) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    TRKBitmap source;
    MakeSource(source, c.format);
    TThumbReduction reduced = ReduceToThumbnail(Settings(c.filter), &source, [] { return false; });
    ASSERT_FALSE(reduced.Stopped);
    ASSERT_NE(reduced.Picture, nullptr);
    EXPECT_EQ(reduced.Picture->Width, 11);
    EXPECT_EQ(reduced.Picture->Height, 100);
    EXPECT_EQ(model_test::Rows(*reduced.Picture), OneStepThumbnail(source, c.filter, 11, 100));
  }
}

// A stop found at a look ends the reduction there: no look after it, no thumbnail. Stops
// at the first look, one in the middle and the last one.
TEST(ThumbnailFit, AStopEndsTheReductionAtTheLookThatFindsIt) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    TCountedSource source;
    MakeSource(source, c.format);
    std::int32_t looks = 0;
    // No more than a band of source rows is read before a look, a conversion's included:
    // a whole copy of the picture first would be read with no look at all.
    source.RowsRead.clear();
    std::size_t mostRowsUnlooked = 0;
    ASSERT_FALSE(ReduceToThumbnail(Settings(c.filter), &source, [&] {
                   mostRowsUnlooked = std::max(mostRowsUnlooked, source.RowsRead.size());
                   source.RowsRead.clear();
                   return ++looks, false;
                 }).Stopped);
    EXPECT_LE(mostRowsUnlooked, std::size_t{kRowsPerStopCheck});
    // Every band of source rows, at least, is a look.
    ASSERT_GE(looks, kHeight / kRowsPerStopCheck);
    const std::int32_t all = looks;
    for (const std::int32_t stopAt : {1, (all + 1) / 2, all}) {
      SCOPED_TRACE(stopAt);
      looks = 0;
      TThumbReduction reduced = ReduceToThumbnail(Settings(c.filter), &source, [&] { return ++looks == stopAt; });
      EXPECT_TRUE(reduced.Stopped);
      EXPECT_EQ(reduced.Picture, nullptr);
      EXPECT_EQ(looks, stopAt);
    }
  }
}

}  // namespace
