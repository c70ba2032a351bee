// Targa writing: image types, run-length packets, colour maps, alpha, the extension area
// and the footer, and refusals that leave nothing behind.
#include <gtest/gtest.h>

#include <string>

#include "TgaBytes.h"
#include "imaging/io/formats/tga/TgaFilter.h"
#include "tests/support/ImageTools.h"

namespace {

using namespace image_tools;
using namespace tga_bytes;
using namespace std::string_literals;

// TRGB is filled blue first, so blue grows with x, green with y, and red is 7. Pixels differ from
// one another while x stays at 6 or less and y at 4 or less; beyond that the byte casts wrap.
void Colours(TRKBitmap& raster, int w, int h) {
  raster.Location = rkMemory;
  raster.Allocate(w, h, rk24RGB);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      raster.SetPixels_rk24RGB(x, y, TRGB{static_cast<std::uint8_t>(x * 40), static_cast<std::uint8_t>(y * 60), 7});
}

// The writer adjusts the parameters in the target, so tests can check them after the call as well
// as the bytes.
std::string Write(TRKBitmap& raster, ReadTarget& t, TRKMask* mask = nullptr) {
  TMemoryStream stream;
  WriteTGAStream(stream, raster, t.params, t.progress, mask);
  return StreamBytes(stream);
}

TEST(TgaWrite, RowOfEqualPixelsBecomesRunPackets) {
  TRKBitmap raster;
  raster.Location = rkMemory;
  raster.Allocate(200, 1, rk24RGB);
  raster.Fill(0x030201);  // a TColor: red 1, green 2, blue 3
  ReadTarget t;
  t.params.TGA_Compressed = true;
  t.params.TGA_ImageID = "";
  const std::string bytes = Write(raster, t);
  // The last argument is the ID length: an empty ID still takes one byte, at offset 18, so pixel
  // data starts at 19.
  EXPECT_EQ(bytes.substr(0, 18), Header(10, 200, 1, 24, 0x20, 0, 0, 0, 0, 1));
  // A packet holds at most 128 pixels, so 200 become 128 (0xFF) and 72 (0xC7, that is 0x80 + 71),
  // each followed by blue, green, red.
  EXPECT_EQ(bytes.substr(19, 8), "\xFF\x03\x02\x01\xC7\x03\x02\x01"s);
  // Header, ID, the two packets, extension area and footer.
  EXPECT_EQ(bytes.size(), 18u + 1 + 8 + 495 + 26);
}

TEST(TgaWrite, MixedRowPackets) {
  TRKBitmap raster;
  raster.Location = rkMemory;
  raster.Allocate(5, 1, rk24RGB);
  const TRGB px[5] = {{1, 1, 1}, {2, 2, 2}, {3, 3, 3}, {3, 3, 3}, {4, 4, 4}};
  for (int x = 0; x < 5; ++x) raster.SetPixels_rk24RGB(x, 0, px[x]);
  ReadTarget t;
  t.params.TGA_Compressed = true;
  // All these pixels are grey; with this off they are still written as three bytes each.
  t.params.TGA_GrayLevel = false;
  const std::string bytes = Write(raster, t);
  // Two raw pixels (0x01), a run of two (0x81), then one raw pixel (0x00): even a pair of equal
  // pixels ends the raw packet.
  EXPECT_EQ(bytes.substr(19, 15), "\x01\x01\x01\x01\x02\x02\x02\x81\x03\x03\x03\x00\x04\x04\x04"s);
}

TEST(TgaWrite, PalettedImageKeepsItsMap) {
  TRKBitmap raster;
  Colours(raster, 4, 3);
  ReadTarget t;
  t.params.SamplesPerPixel = 1;
  t.params.BitsPerSample = 8;
  t.params.TGA_Compressed = false;
  const std::string bytes = Write(raster, t);
  // The map has 256 entries of 24 bits from index 0, though the picture has just 12 colours. As
  // these fit the map, the pixels must come back exactly.
  EXPECT_EQ(bytes.substr(0, 18), Header(1, 4, 3, 8, 0x20, 1, 0, 256, 24, 1));
  EXPECT_EQ(t.params.ColorMapCount, 256);
  ReadTarget back;
  TMemoryStream stream;
  LoadStream(stream, bytes);
  ReadTGAStream(stream, back.raster, back.params, back.progress, false, back.mask, false);
  ASSERT_FALSE(back.aborting);
  for (int i = 0; i < 12; ++i) {
    const TRGB a = raster.GetPixels(i % 4, i / 4), b = back.raster.GetPixels(i % 4, i / 4);
    EXPECT_TRUE(a.r == b.r && a.g == b.g && a.b == b.b) << i;
  }
}

TEST(TgaWrite, AlphaMakesA32BitUncompressedImage) {
  TRKBitmap raster;
  Colours(raster, 2, 1);
  TRKMask mask;
  mask.AllocateBits(2, 1, 8);
  mask.GetScanLine(0)[0] = 0x10;
  mask.GetScanLine(0)[1] = 0xF0;
  ReadTarget t;
  // Compression is asked for, but the mask overrides it, and the writer clears the flag to report
  // what it wrote.
  t.params.TGA_Compressed = true;
  const std::string bytes = Write(raster, t, &mask);
  EXPECT_FALSE(t.params.TGA_Compressed);
  EXPECT_EQ(bytes.substr(0, 18), Header(2, 2, 1, 32, 0x28, 0, 0, 0, 0, 1));
  // Blue, green, red, then the mask value: the second pixel has blue 40 (0x28), red 7 and alpha
  // 0xF0.
  EXPECT_EQ(bytes.substr(19, 8), "\x00\x00\x07\x10\x28\x00\x07\xF0"s);
}

TEST(TgaWrite, ExtensionAreaAndFooter) {
  TRKBitmap raster;
  Colours(raster, 1, 1);
  ReadTarget t;
  t.params.TGA_Compressed = false;
  t.params.TGA_ImageID = "pic";
  t.params.TGA_Author = std::string(50, 'a');
  t.params.TGA_JobName = "job";
  t.params.TGA_Date = 45351 + (13 * 3600 + 14 * 60 + 15) / 86400.0;
  t.params.TGA_Gamma = 2.2;
  t.params.TGA_AspectRatio = 1.0;
  t.params.TGA_Background = TRGB{3, 2, 1};
  TMemoryStream stream;
  // Three bytes stand before the image, so the footer's offset must count from where the image
  // starts, not from the start of the stream.
  stream.WriteBuffer("pre", 3);
  WriteTGAStream(stream, raster, t.params, t.progress, nullptr);
  const std::string bytes = StreamBytes(stream).substr(3);
  // Header, "pic" with its NUL, and one 24-bit pixel: the area starts at 25.
  const std::size_t area = 18 + 4 + 3;
  ASSERT_EQ(bytes.size(), area + 495 + 26);
  EXPECT_EQ(LeWordAt(bytes, area), 495u);
  // The 50 letters are cut to 40 so that the 41-byte field keeps its closing NUL.
  EXPECT_EQ(bytes.substr(area + 2, 41), std::string(40, 'a') + '\0');
  EXPECT_EQ(bytes.substr(area + 367, 12), Le16(2) + Le16(29) + Le16(2024) + Le16(13) + Le16(14) + Le16(15));
  EXPECT_EQ(bytes.substr(area + 379, 4), "job\0"s);
  EXPECT_EQ(bytes.substr(area + 470, 4), "\x00\x01\x02\x03"s);
  // Ratios are written over a denominator of 10000, so gamma 2.2 is 22000 / 10000.
  EXPECT_EQ(bytes.substr(area + 474, 8), Le16(10000) + Le16(10000) + Le16(22000) + Le16(10000));
  EXPECT_EQ(bytes.substr(area + 495), Footer(static_cast<std::uint32_t>(area)));

  ReadTarget back;
  // Read back without the three leading bytes, so that offset 25 again points at the area.
  LoadStream(stream, bytes);
  ReadTGAStream(stream, back.raster, back.params, back.progress, false, back.mask, false);
  EXPECT_DOUBLE_EQ(back.params.TGA_Gamma, 2.2);
  EXPECT_DOUBLE_EQ(back.params.TGA_Date, t.params.TGA_Date);
  // The reader returns the ID with its stored NUL, making four characters.
  EXPECT_EQ(back.params.TGA_ImageID, "pic\0"s);
}

// A raster of this format is refused before any byte goes out, so no half-made file is left.
TEST(TgaWrite, RefusedRasterWritesNothing) {
  TRKBitmap raster;
  raster.Location = rkMemory;
  raster.Allocate(2, 2, rk8p);
  ReadTarget t;
  EXPECT_EQ(Write(raster, t), "");
  EXPECT_TRUE(t.aborting);
}

// Unlike the anymap writer, this one does not invert the bits.
TEST(TgaWrite, OneBitRowsAsStored) {
  TRKBitmap raster;
  raster.Location = rkMemory;
  raster.Allocate(10, 1, rk1g);
  raster.GetScanLine(0)[0] = 0xA5;
  raster.GetScanLine(0)[1] = 0x40;
  ReadTarget t;
  t.params.SamplesPerPixel = 1;
  t.params.BitsPerSample = 1;
  const std::string bytes = Write(raster, t);
  EXPECT_EQ(bytes.substr(0, 18), Header(3, 10, 1, 1, 0x20, 0, 0, 0, 0, 1));
  EXPECT_EQ(bytes.substr(19, 2), "\xA5\x40"s);
  EXPECT_FALSE(t.params.TGA_Compressed);
}

TEST(TgaWrite, ShortWriteSetsAborting) {
  TRKBitmap raster;
  Colours(raster, 4, 4);
  ReadTarget t;
  // Header and ID take 19 bytes, the extension area and footer another 521, so 30 is too few
  // however the pixels are coded.
  ShortWriteStream stream(30);
  WriteTGAStream(stream, raster, t.params, t.progress, nullptr);
  EXPECT_TRUE(t.aborting);
}

}  // namespace
