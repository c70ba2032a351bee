// The mean colour of a whole raster (_GetMediaContrastRGB), read row by row in each pixel
// format and shared among threads, against the plain reading of one pixel at a time.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <string>

#include "imaging/model/color/ColorMeasures.h"
#include "imaging/model/color/RowColors.h"
#include "imaging/model/raster/RKBitmap.h"
#include "platform/rtl/threads/ParallelRows.h"
#include "tests/support/PinnedThread.h"
#include "tests/support/RasterStorage.h"

namespace {

using TMean = std::array<std::int32_t, 3>;

// Each row's channel sums divided by the width, those row means added up and divided by
// the height, every pixel's colour read on its own.
TMean PlainMean(TRKBitmap& b) {
  const TRowColors colors(b);
  std::array<std::int64_t, 3> totals{};
  for (std::int32_t y = 0; y < b.Height; ++y) {
    const std::uint8_t* row = b.GetScanLine(y);
    std::array<std::int64_t, 3> sums{};
    for (std::int32_t x = 0; x < b.Width; ++x) {
      const TRGB c = colors.At(row, x);
      sums[0] += c.r;
      sums[1] += c.g;
      sums[2] += c.b;
    }
    for (std::size_t i = 0; i < 3; ++i) totals[i] += sums[i] / b.Width;
  }
  TMean mean{};
  for (std::size_t i = 0; i < 3; ++i) mean[i] = static_cast<std::int32_t>(totals[i] / b.Height);
  return mean;
}

TMean MeanOf(TRKBitmap& b) {
  TMean mean{};
  _GetMediaContrastRGB(b, mean[0], mean[1], mean[2]);
  return mean;
}

enum class Fill { Noise, White };

// Every byte of every row, padding included, from a fixed sequence or 255; a palette of
// distinct colours for rk8p.
void FillRaster(TRKBitmap& b, model_test::Storage Storage, TRKPixelFormat Format, std::int32_t Width,
                std::int32_t Height, Fill With) {
  model_test::Place(b, Storage);
  b.Allocate(Width, Height, Format);
  if (Format == rk8p)
    for (std::int32_t i = 0; i < 256; ++i)
      b.SetPalette(i, TRGB{static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(255 - i),
                           static_cast<std::uint8_t>(i * 7)});
  std::uint32_t s = static_cast<std::uint32_t>(Width * 31 + Format);
  for (std::int32_t y = 0; y < Height; ++y) {
    std::uint8_t* row = b.GetScanLine(y);
    for (std::int32_t i = 0; i < b.GetRowLen(); ++i) {
      s = s * 1664525u + 1013904223u;
      row[i] = With == Fill::White ? 0xFF : static_cast<std::uint8_t>(s >> 24);
    }
  }
}

constexpr TRKPixelFormat kFormats[] = {rk1g, rk8p, rk8g, rk16g, rk24RGB};

// Widths about the 16- and 32-pixel blocks the rows are summed in, and rows long enough
// that a block's 16-bit sums must be emptied before they overflow (a white row overflows
// first).
TEST(MeanColor, EqualsThePlainMeanInEveryPixelFormatWidthAndStorage) {
  for (const auto storage : {model_test::Storage::Memory, model_test::Storage::File})
    for (const TRKPixelFormat format : kFormats)
      for (const std::int32_t width : {1, 7, 15, 16, 17, 31, 33, 47, 48, 49, 301, 4113, 8300})
        for (const Fill fill : {Fill::Noise, Fill::White}) {
          TRKBitmap b;
          FillRaster(b, storage, format, width, width > 1000 ? 3 : 37, fill);
          const std::string name = std::string(model_test::StorageName(storage)) + " format " +
                                    std::to_string(format) + " width " + std::to_string(width) +
                                    (fill == Fill::White ? " white" : " noise");
          ASSERT_EQ(MeanOf(b), PlainMean(b)) << name;
        }
}

// The rows go to threads in bands that differ with the number of threads; each band's
// total is a sum of whole row means, so every count gives the same last bit.
TEST(MeanColor, TheSameOnOneTwoAndEightThreads) {
  for (const TRKPixelFormat format : kFormats) {
    TRKBitmap b;
    FillRaster(b, model_test::Storage::Memory, format, 301, 4001, Fill::Noise);
    const TMean want = PlainMean(b);
    {
      const TSerialRowsScope oneThread;
      EXPECT_EQ(MeanOf(b), want) << format << " on one thread";
    }
    for (const std::int32_t processors : {2, 8}) {
      const test_threads::TPinnedThread pin(processors);
      if (!pin.Pinned()) continue;  // fewer processors allowed than that
      EXPECT_EQ(MeanOf(b), want) << format << " on " << processors;
    }
  }
}

}  // namespace
