// Raster exchange with framework bitmaps and DIB sections whose rows pass 32-bit bit
// counts. Each copy moves half a gigabyte, so these run apart from the quick tests.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "imaging/model/raster/DibBitmap.h"
#include "imaging/model/raster/RKBitmap.h"
#include "tests/support/RasterStorage.h"
#include "platform/gfx/Bitmap.h"

namespace {

using model_test::Place;
using model_test::Storage;

std::uint8_t* Row(TBitmap& b, int y) { return static_cast<std::uint8_t*>(b.ScanLine(y)); }

// Rows of this many 24-bit pixels are 536870916 bytes long, while their bit count,
// 4294967304, wraps in 32 bits to a row of 4 bytes. One row only, since a whole copy moves
// all 512 MiB of it: the last pixel tells whether it was copied whole.
constexpr std::int32_t kWrappingWidth = 178956971;
constexpr std::int32_t kWrappingRowLen = 536870916;
constexpr std::size_t kLastPixel = 3 * std::size_t{kWrappingWidth - 1};
constexpr std::uint8_t kMark[3] = {1, 2, 3};

TEST(WideRowExchange, FrameworkRowsWhoseBitCountPasses32BitsKeepTheirLength) {
  struct Case {
    const char* name;
    std::function<void(TRKBitmap&)> copy;
  };
  const Case cases[] = {
      {"FromTBitmap",
       [](TRKBitmap& b) {
         TBitmap source;
         source.SetPixelFormat(pf24bit);
         source.SetSize(kWrappingWidth, 1);
         std::memcpy(Row(source, 0) + kLastPixel, kMark, 3);
         b.CopyFromTBitmap(&source);
         ASSERT_NE(b.GetScanLine(0), nullptr);
         EXPECT_EQ(std::memcmp(b.GetScanLine(0) + kLastPixel, kMark, 3), 0);
       }},
      {"FromTDibBitmap",
       [](TRKBitmap& b) {
         TRKDibbitmap dib;
         ASSERT_TRUE(dib.AllocateBits(kWrappingWidth, 1, 24));
         std::memcpy(dib.GetScanLine(0) + kLastPixel, kMark, 3);
         b.CopyFromTDibBitmap(&dib);
         ASSERT_NE(b.GetScanLine(0), nullptr);
         EXPECT_EQ(std::memcmp(b.GetScanLine(0) + kLastPixel, kMark, 3), 0);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TRKBitmap b;
    Place(b, Storage::Framework);
    c.copy(b);
    EXPECT_EQ(b.Width, kWrappingWidth);
    EXPECT_EQ(b.GetRowLen(), kWrappingRowLen);
  }
}

TEST(WideRowExchange, RowsWhoseBitCountPasses32BitsReachTheBitmapWhole) {
  TRKBitmap b;
  Place(b, Storage::Memory);
  b.Allocate(kWrappingWidth, 1, rk24RGB);
  std::memcpy(b.GetScanLine(0) + kLastPixel, kMark, 3);
  TBitmap framework;
  b.CopyToTBitmap(&framework);
  ASSERT_EQ(framework.Width(), kWrappingWidth);
  EXPECT_EQ(std::memcmp(Row(framework, 0) + kLastPixel, kMark, 3), 0);
}

}  // namespace
