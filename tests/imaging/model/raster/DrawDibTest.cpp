// Nearest-neighbour stretching of packed DIBs onto a framework bitmap's canvas.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "imaging/model/raster/DrawDibWrappers.h"
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Canvas.h"

namespace {

// Matches none of the source colours, so a pixel still holding it was not drawn on.
constexpr TColor kUnset = 0x123456;

// A packed DIB: header, colour table, rows bottom-up and DWORD-aligned.
struct PackedDib {
  std::vector<std::uint8_t> memory;
  // Kept as an offset, not a pointer, because inserting into the vector may move its storage.
  // Pointers from header() and bits() likewise hold only until the next insertion.
  std::size_t bitsOffset = 0;
  const BITMAPINFOHEADER* header() const { return reinterpret_cast<const BITMAPINFOHEADER*>(memory.data()); }
  const void* bits() const { return memory.data() + bitsOffset; }
};

// 3 x 2 pixels at 24 bits: top row red, green, blue; bottom row white, black, grey.
PackedDib Rgb3x2() {
  PackedDib dib;
  BITMAPINFOHEADER h{};
  h.biSize = sizeof h;
  h.biWidth = 3;
  h.biHeight = 2;
  h.biPlanes = 1;
  h.biBitCount = 24;
  dib.memory.resize(sizeof h);
  std::memcpy(dib.memory.data(), &h, sizeof h);
  dib.bitsOffset = dib.memory.size();
  // Three pixels take 9 bytes, so each row ends in three zero bytes to reach 12.
  const std::uint8_t rows[2][12] = {
      {255, 255, 255, 0, 0, 0, 128, 128, 128, 0, 0, 0},  // bottom row first (BGR)
      {0, 0, 255, 0, 255, 0, 255, 0, 0, 0, 0, 0},
  };
  for (const auto& row : rows) dib.memory.insert(dib.memory.end(), std::begin(row), std::end(row));
  return dib;
}

class DrawDibTest : public ::testing::Test {
 protected:
  // Fills the canvas with the marker colour before each test, so that both drawn and untouched
  // pixels can be recognised.
  void SetUp() override {
    bitmap_.SetPixelFormat(pf24bit);
    bitmap_.SetSize(12, 12);
    dc()->Brush.Color = kUnset;
    dc()->FillRect(Rect(0, 0, 12, 12));
  }
  TCanvas* dc() { return bitmap_.Canvas(); }
  TColor At(int x, int y) { return dc()->Pixels(x, y); }

 private:
  TBitmap bitmap_;
};

// These values hold red in the low byte, the reverse of the blue, green, red byte order in the DIB
// rows.
constexpr TColor kRed = 0x0000FF, kGreen = 0x00FF00, kBlue = 0xFF0000, kWhite = 0xFFFFFF, kGrey = 0x808080;

TEST_F(DrawDibTest, StretchDoublesEveryPixel) {
  const PackedDib dib = Rgb3x2();
  // The destination covers x 1 to 6 and y 1 to 4, so each source pixel becomes a 2 x 2 block.
  // Destination offset (5, 3) falls in source column 2 of the bottom row, which is grey.
  DrawDib(dc()->Handle(), 1, 1, 6, 4, dib.header(), dib.bits(), 0, 0, 3, 2);
  const TColor expected[4][6] = {
      {kRed, kRed, kGreen, kGreen, kBlue, kBlue},
      {kRed, kRed, kGreen, kGreen, kBlue, kBlue},
      {kWhite, kWhite, 0, 0, kGrey, kGrey},
      {kWhite, kWhite, 0, 0, kGrey, kGrey},
  };
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 6; ++x) EXPECT_EQ(At(1 + x, 1 + y), expected[y][x]) << x << "," << y;
  }
  // (0, 0) and (7, 5) touch the destination's corners diagonally from outside, so a rectangle one
  // pixel too large in both directions would overwrite one of them.
  EXPECT_EQ(At(0, 0), kUnset);
  EXPECT_EQ(At(7, 5), kUnset);
}

TEST_F(DrawDibTest, SourceOriginIsTheLowerLeftCorner) {
  const PackedDib dib = Rgb3x2();
  // One row high from y 0: the bottom row.
  ASSERT_EQ(StretchDIBits(dc()->Handle(), 0, 0, 2, 1, 1, 0, 2, 1, dib.bits(), dib.header(), DIB_RGB_COLORS, SRCCOPY), 1);
  // The source starts at column 1, so white is skipped and black and grey follow.
  EXPECT_EQ(At(0, 0), 0);
  EXPECT_EQ(At(1, 0), kGrey);
  // From y 1: the top row; shrinking takes every other pixel.
  StretchDIBits(dc()->Handle(), 0, 2, 2, 1, 0, 1, 3, 1, dib.bits(), dib.header(), DIB_RGB_COLORS, SRCCOPY);
  // Three columns shrink to two: red and green stay, blue is dropped, and no colours are blended.
  EXPECT_EQ(At(0, 2), kRed);
  EXPECT_EQ(At(1, 2), kGreen);
}

TEST_F(DrawDibTest, PaletteDibThroughTheEmulationWithoutAHandle) {
  PackedDib dib;
  BITMAPINFOHEADER h{};
  h.biSize = sizeof h;
  h.biWidth = 2;
  h.biHeight = 1;
  h.biBitCount = 8;
  dib.memory.resize(sizeof h);
  std::memcpy(dib.memory.data(), &h, sizeof h);
  // Table entries are stored blue, green, red, reserved, so 255 in the third place is red.
  const RGBQUAD table[2] = {{0, 0, 255, 0}, {255, 0, 0, 0}};  // red, blue
  dib.memory.insert(dib.memory.end(), reinterpret_cast<const std::uint8_t*>(table),
                    reinterpret_cast<const std::uint8_t*>(table) + sizeof table);
  // Taken after the table and before the pixels are appended: 40 header bytes plus two entries of
  // 4 give 48.
  dib.bitsOffset = dib.memory.size();
  // Two index bytes and two of padding. The indices run 1, 0, against the table's order, so blue
  // before red shows that the colours were looked up.
  dib.memory.insert(dib.memory.end(), {1, 0, 0, 0});
  EXPECT_TRUE(DrawDibDrawEmu(nullptr, dc()->Handle(), 0, 0, 2, 1, dib.header(), dib.bits(), 0, 0, 2, 1, 0));
  EXPECT_EQ(At(0, 0), kBlue);
  EXPECT_EQ(At(1, 0), kRed);
}

TEST_F(DrawDibTest, WrappersDrawThroughAHandle) {
  const PackedDib dib = Rgb3x2();
  HDRAWDIB hdd = RKDrawDibOpen();
  ASSERT_NE(hdd, nullptr);
  EXPECT_TRUE(RKDrawDibDraw(hdd, dc()->Handle(), 0, 0, 3, 2, dib.header(), dib.bits(), 0, 0, 3, 2, 0));
  EXPECT_EQ(RKDrawDibRealize(hdd, dc()->Handle(), 0), 0u);
  // The handle is closed before the pixels are read, as the drawing is already on the canvas; the
  // emulated call after it passes a null handle.
  RKDrawDibClose(hdd);
  EXPECT_EQ(At(2, 0), kBlue);
  EXPECT_TRUE(DrawDibDrawEmu(nullptr, dc()->Handle(), 5, 5, 3, 2, dib.header(), dib.bits(), 0, 0, 3, 2, 0));
  // The second copy starts at (5, 5), so (5, 6) is the first pixel of its lower row, white.
  EXPECT_EQ(At(5, 6), kWhite);
}

TEST_F(DrawDibTest, UnsupportedInputDrawsNothing) {
  PackedDib dib = Rgb3x2();
  EXPECT_EQ(StretchDIBits(dc()->Handle(), 0, 0, 0, 2, 0, 0, 3, 2, dib.bits(), dib.header(), DIB_RGB_COLORS, SRCCOPY), 0);
  EXPECT_EQ(StretchDIBits(dc()->Handle(), 0, 0, 3, 2, 0, 0, 3, 2, nullptr, dib.header(), DIB_RGB_COLORS, SRCCOPY), 0);
  // Patched in place after the first two calls, so those fail on the zero destination width and
  // the null bits alone, with the header still describing uncompressed rows.
  reinterpret_cast<BITMAPINFOHEADER*>(dib.memory.data())->biCompression = BI_RLE8;  // run-length data is not drawn
  EXPECT_EQ(StretchDIBits(dc()->Handle(), 0, 0, 3, 2, 0, 0, 3, 2, dib.bits(), dib.header(), DIB_RGB_COLORS, SRCCOPY), 0);
  // Checked once after all three calls: had any of them painted the corner they share, the marker
  // colour would be gone.
  EXPECT_EQ(At(0, 0), kUnset);
}

}  // namespace
