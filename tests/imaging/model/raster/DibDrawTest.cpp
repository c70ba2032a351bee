// Drawing packed DIBs into a DIB section: every layout the decoder reads must come out of
// the drawing as the same pixels, and what cannot be drawn must not be reported as drawn.

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "imaging/model/raster/DibBitmap.h"
#include "imaging/model/raster/DibCopy.h"
#include "imaging/model/raster/RKBitmap.h"
#include "imaging/model/raster/VideoFrames.h"
#include "platform/gfx/Dib.h"

namespace {

using TBytes = std::vector<std::uint8_t>;

TBytes Le32(std::uint32_t v) { return {BYTE(v), BYTE(v >> 8), BYTE(v >> 16), BYTE(v >> 24)}; }

// rowBytes is the stored length of a row with its padding; bitCount doubles as the value both
// functions must return.
struct DrawCase {
  const char* name;
  WORD bitCount;
  DWORD compression;
  TBytes tableOrMasks;
  std::int32_t rowBytes;
  DWORD clrUsed = 0;
};

// Header, table or masks, then two rows of seeded bytes, three (four for video) pixels wide.
TBytes MakeDib(const DrawCase& c, std::int32_t width) {
  BITMAPINFOHEADER header{40, width, 2, 1, c.bitCount, c.compression, 0, 0, 0, c.clrUsed, 0};
  TBytes dib(sizeof header);
  std::memcpy(dib.data(), &header, sizeof header);
  dib.insert(dib.end(), c.tableOrMasks.begin(), c.tableOrMasks.end());
  // Seeding from the case gives the same bytes on each run, so a failing row can be reproduced.
  std::mt19937 random(c.bitCount * 31 + c.compression);
  for (std::int32_t i = 0; i < 2 * c.rowBytes; ++i) dib.push_back(BYTE(random()));
  return dib;
}

TBytes Table(int entries) {
  TBytes table;
  for (int i = 0; i < entries; ++i) {
    // Blue, green, red and reserved. The steps differ per channel, so swapping two channels
    // changes the colours.
    const TBytes q = {BYTE(17 * i), BYTE(255 - 9 * i), BYTE(40 + 13 * i), 0};
    table.insert(table.end(), q.begin(), q.end());
  }
  return table;
}

// Red, green, blue, each a little-endian 32-bit number, in the order in which they follow the
// header.
TBytes Masks(std::uint32_t r, std::uint32_t g, std::uint32_t b) {
  TBytes masks = Le32(r);
  for (std::uint32_t m : {g, b}) {
    const TBytes bytes = Le32(m);
    masks.insert(masks.end(), bytes.begin(), bytes.end());
  }
  return masks;
}

class DibDrawing : public ::testing::TestWithParam<DrawCase> {};

TEST_P(DibDrawing, GivesTheDecodersPixels) {
  const DrawCase& c = GetParam();
  // The video codes are numerically above BI_BITFIELDS. YUY2 stores pixels in pairs, so it needs
  // an even width.
  const std::int32_t width = c.compression > BI_BITFIELDS ? 4 : 3;
  const TBytes dib = MakeDib(c, width);
  TRKBitmap decoded;
  ASSERT_EQ(_CopyDIB2BitmapEx(dib.data(), dib.size(), &decoded), c.bitCount);
  TRKDibbitmap drawn;
  // The decoder's result is the reference here: the two paths are held to each other, not to fixed
  // colours.
  ASSERT_EQ(_RKCopyDIB2Bitmap2Ex(dib.data(), dib.size(), &drawn), c.bitCount);
  ASSERT_EQ(drawn.GetWidth(), width);
  ASSERT_EQ(drawn.GetBitCount(), decoded.GetBitCount());
  // Only pixel bytes are compared, without the row padding: three one-bit pixels fit in one byte,
  // and the other layouts come out as 3 bytes per pixel.
  const std::size_t bytes = c.bitCount == 1 ? 1 : 3 * width;
  for (int row = 0; row < 2; ++row) {
    TBytes want(decoded.GetScanLine(row), decoded.GetScanLine(row) + bytes);
    TBytes got(drawn.GetScanLine(row), drawn.GetScanLine(row) + bytes);
    if (c.bitCount == 1) want[0] &= 0xE0, got[0] &= 0xE0;  // the three pixels, not the padding
    EXPECT_EQ(got, want) << "row " << row;
  }
}

// rowBytes follows from the width: three 16-bit pixels take 6 bytes, padded to 8, three 24-bit
// ones 9, padded to 12, and four YUY2 pixels 8. OneBitMarkedAsMasked has a colour table where
// BI_BITFIELDS would suggest masks, and RunLengthAsPlainRows puts unencoded rows under BI_RLE8;
// drawing must treat both as the decoder does.
INSTANTIATE_TEST_SUITE_P(
    Layouts, DibDrawing,
    ::testing::Values(DrawCase{"OneBit", 1, BI_RGB, {0, 0, 0, 0, 255, 255, 255, 0}, 4},
                      DrawCase{"OneBitMarkedAsMasked", 1, BI_BITFIELDS, {0, 0, 0, 0, 255, 255, 255, 0}, 4},
                      DrawCase{"FourBits", 4, BI_RGB, Table(16), 4},
                      DrawCase{"EightBitsShortTable", 8, BI_RGB, Table(256), 4},
                      DrawCase{"RunLengthAsPlainRows", 8, BI_RLE8, Table(256), 4},
                      DrawCase{"Sixteen555", 16, BI_RGB, {}, 8},
                      DrawCase{"Sixteen565", 16, BI_BITFIELDS, Masks(0xF800, 0x07E0, 0x001F), 8},
                      DrawCase{"TwentyFour", 24, BI_RGB, {}, 12},
                      DrawCase{"ThirtyTwo", 32, BI_RGB, {}, 12},
                      DrawCase{"ThirtyTwoMasks", 32, BI_BITFIELDS, Masks(0xFF0000, 0xFF00, 0xFF), 12},
                      DrawCase{"VideoYUY2", 16, MakeFourCC('Y', 'U', 'Y', '2'), {}, 8}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DibDrawing, RefusedDibLeavesTheSectionAlone) {
  TRKDibbitmap section;
  // A size unlike the DIBs' 3 by 2, so an allocation made before the refusal would show.
  ASSERT_TRUE(section.AllocateBits(5, 4, 24));
  const TBytes shortRows = MakeDib(DrawCase{"", 24, BI_RGB, {}, 4}, 3);  // rows of 9 bytes needed
  EXPECT_EQ(_RKCopyDIB2Bitmap2Ex(shortRows.data(), shortRows.size(), &section), 0);
  // Its rows are complete, so the compression alone is the reason to refuse.
  const TBytes jpeg = MakeDib(DrawCase{"", 24, 4 /* BI_JPEG */, {}, 12}, 3);
  EXPECT_EQ(_RKCopyDIB2Bitmap2Ex(jpeg.data(), jpeg.size(), &section), 0);
  EXPECT_EQ(section.GetWidth(), 5);
  EXPECT_EQ(section.GetHeight(), 4);
}

}  // namespace
