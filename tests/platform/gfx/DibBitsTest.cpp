/*
 * Checks the export of a bitmap as a device-independent header, colour table and pixel block.
 * Callers ask GetDIBSizes for both lengths first, allocate the two buffers, and then let GetDIB
 * fill them.
 */
#include "platform/gfx/DibBits.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/gfx/Bitmap.h"

namespace {

TEST(DibBits, SizesCountTheHeaderTheColourTableAndTheAlignedRows) {
  struct Case {
    TPixelFormat format;
    DWORD info, image;
  } cases[] = {{pf1bit, 40 + 2 * 4, 4 * 2}, {pf8bit, 40 + 256 * 4, 4 * 2}, {pf24bit, 40, 12 * 2}, {pf32bit, 40, 12 * 2},
               {pf16bit, 0, 0}};
  for (const Case& c : cases) {
    TBitmap bitmap;
    bitmap.SetPixelFormat(c.format);
    bitmap.SetSize(3, 2);
    // Both start at 1 so that the zeros expected for the 16-bit format prove that the call wrote
    // them.
    DWORD info = 1, image = 1;
    GetDIBSizes(bitmap, info, image);
    EXPECT_EQ(info, c.info) << c.format;
    EXPECT_EQ(image, c.image) << c.format;
  }
  TBitmap empty;
  empty.SetPixelFormat(pf24bit);
  std::uint8_t unused[64];
  // A bitmap without a size has nothing to export, and the result says so.
  EXPECT_FALSE(GetDIB(empty, unused, unused));
}

TEST(DibBits, HandsOutTheHeaderAndTheRowsBottomUp) {
  TBitmap bitmap;
  bitmap.SetPixelFormat(pf24bit);
  bitmap.SetSize(1, 2);
  static_cast<std::uint8_t*>(bitmap.ScanLine(0))[0] = 11;  // top row
  static_cast<std::uint8_t*>(bitmap.ScanLine(1))[0] = 22;
  DWORD infoSize = 0, imageSize = 0;
  GetDIBSizes(bitmap, infoSize, imageSize);
  std::vector<std::uint8_t> info(infoSize), bits(imageSize);
  ASSERT_TRUE(GetDIB(bitmap, info.data(), bits.data()));
  BITMAPINFOHEADER header;
  std::memcpy(&header, info.data(), sizeof header);
  EXPECT_EQ(header.biSize, 40u);
  EXPECT_EQ(header.biWidth, 1);
  EXPECT_EQ(header.biHeight, 2);
  EXPECT_EQ(header.biBitCount, 24);
  EXPECT_EQ(header.biCompression, BI_RGB);
  EXPECT_EQ(bits[0], 22);
  // One 24-bit pixel takes 3 bytes padded to 4, so the second stored row, which is the top one,
  // starts at byte 4.
  EXPECT_EQ(bits[4], 11);
  EXPECT_EQ(GdiFlush(), 1);
}

TEST(DibBits, CarriesTheColourTableOfOneBitBitmaps) {
  TBitmap bitmap;
  bitmap.SetPixelFormat(pf1bit);
  bitmap.SetSize(8, 1);
  // Palette entries list red first, while the exported table lists blue first. Entry 1 follows the
  // 40-byte header and the 4 bytes of entry 0, so its blue 60 is at offset 44 and its red 40 at
  // 46.
  bitmap.SetPalette({{10, 20, 30, 0}, {40, 50, 60, 0}});
  DWORD infoSize = 0, imageSize = 0;
  GetDIBSizes(bitmap, infoSize, imageSize);
  std::vector<std::uint8_t> info(infoSize), bits(imageSize);
  ASSERT_TRUE(GetDIB(bitmap, info.data(), bits.data()));
  // RGBQUAD order: blue, green, red.
  EXPECT_EQ(info[40 + 4], 60);
  EXPECT_EQ(info[40 + 6], 40);
}

}  // namespace
