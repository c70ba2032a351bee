/*
 * Rasters a few pixels in size go through BMPWriteStream, and the tests compare the bytes that
 * come out with offsets and values worked out from the BMP layout. A Writer holds the raster,
 * parameters and progress record of one call; a test adjusts them and then calls Write, which
 * returns the finished file as a string. The parameters are also an output, since the writer
 * leaves the palette size in them. The two-colour test reads its file back, and the last one
 * brings a stream of its own.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "imaging/io/formats/bmp/BmpFilter.h"
#include "tests/support/ImageTools.h"

namespace {

using image_tools::LeDwordAt;
using image_tools::LeWordAt;

// progress points at this object's own aborting flag, so a copied Writer would still report into
// the original.
struct Writer {
  TRKBitmap raster;
  TIOParamsVals params{nullptr};
  bool aborting = false;
  TProgressRec progress;

  Writer(std::int32_t w, std::int32_t h, TRKPixelFormat f = rk24RGB) {
    progress.Aborting = &aborting;
    raster.Location = rkMemory;
    raster.Allocate(w, h, f);
    if (f == rk24RGB) raster.Fill(0x000000);
  }
  // Puts the given number of filler bytes ahead of the bitmap and strips them from the result, so
  // offsets and sizes in the headers must count from the bitmap's start. The position check makes
  // the writer end behind its output, even if it went back to fill in a header.
  std::string Write(std::int32_t at = 0) {
    TMemoryStream s;
    s.WriteBuffer(std::string(static_cast<std::size_t>(at), 'x').data(), at);
    BMPWriteStream(s, raster, params, progress);
    EXPECT_EQ(s.Position(), s.Size());
    return image_tools::StreamBytes(s).substr(static_cast<std::size_t>(at));
  }
};

TEST(BmpWrite, TrueColourHeaderFields) {
  Writer w(3, 2);
  w.params.DpiX = 96;
  w.params.DpiY = 300;
  const std::string b = w.Write(7);
  ASSERT_FALSE(w.aborting);
  EXPECT_EQ(b.substr(0, 2), "BM");
  EXPECT_EQ(LeDwordAt(b, 2), b.size());
  EXPECT_EQ(LeDwordAt(b, 10), 54u);
  EXPECT_EQ(LeDwordAt(b, 14), 40u);
  EXPECT_EQ(LeWordAt(b, 28), 24u);
  EXPECT_EQ(LeDwordAt(b, 30), 0u);
  // A row of 3 pixels takes 9 bytes, padded to 12.
  EXPECT_EQ(LeDwordAt(b, 34), 2 * 12u);
  // Pixels per metre: 96 / 0.0254 is 3779.5, rounded up to 3780, and 300 / 0.0254 gives 11811.
  EXPECT_EQ(LeDwordAt(b, 38), 3780u);
  EXPECT_EQ(LeDwordAt(b, 42), 11811u);
  EXPECT_EQ(LeDwordAt(b, 46), 0u);
  EXPECT_EQ(LeDwordAt(b, 50), 16777216u);
}

TEST(BmpWrite, Rle8RowsAndEndOfBitmap) {
  Writer w(300, 2);
  w.params.BitsPerSample = 8;
  w.params.SamplesPerPixel = 1;
  w.params.BMP_Compression = ioBMP_RLE;
  // Bottom row all one colour; top row five colours then the same.
  const TRGB colours[5] = {{0, 0, 10}, {0, 0, 20}, {0, 0, 30}, {0, 0, 40}, {0, 0, 50}};
  w.raster.FillRect(0, 1, 299, 1, 0x123456);
  for (int x = 0; x < 300; ++x) w.raster.SetPixels_rk24RGB(x, 0, x < 5 ? colours[x] : TRGB{0x56, 0x34, 0x12});
  const std::string b = w.Write();
  ASSERT_FALSE(w.aborting);
  EXPECT_EQ(LeDwordAt(b, 30), 1u);
  EXPECT_EQ(LeDwordAt(b, 46), 256u);
  const std::size_t data = LeDwordAt(b, 10);
  EXPECT_EQ(data, 14 + 40 + 1024u);
  const auto index = static_cast<char>(b[data + 1]);
  // Rows are stored bottom up. A run holds at most 255 pixels, so 300 equal ones become 255 + 45,
  // and 0 0 ends the row.
  EXPECT_EQ(b.substr(data, 6), (std::string{static_cast<char>(255), index, 45, index, 0, 0}));
  const std::string top = b.substr(data + 6);
  EXPECT_EQ(top[0], 0);
  EXPECT_EQ(top[1], 5);
  EXPECT_EQ(top[7], 0);  // padding of the odd literal
  EXPECT_EQ(b.substr(b.size() - 2), std::string("\0\1", 2));
  EXPECT_EQ(w.params.ColorMapCount, 256);
}

TEST(BmpWrite, CoreHeaderNeverEncodesAndStoresThreeBytesPerEntry) {
  Writer w(3, 1);
  w.params.BMP_Version = ioBMP_BMOS2V1;
  w.params.BMP_Compression = ioBMP_RLE;
  w.params.BitsPerSample = 4;
  w.params.SamplesPerPixel = 1;
  const std::string b = w.Write();
  EXPECT_EQ(LeDwordAt(b, 14), 12u);
  EXPECT_EQ(LeWordAt(b, 24), 4u);
  // Core palette entries have no fourth byte: 14 + 12 + 48 puts the pixels at 74.
  EXPECT_EQ(LeDwordAt(b, 10), 14 + 12 + 16 * 3u);
  // One stored row of 4 bytes, then the end-of-bitmap code that RLE requests bring.
  EXPECT_EQ(b.size(), 14 + 12 + 48 + 4 + 2u);
}

TEST(BmpWrite, OneBitRasterWithBlackWhitePalette) {
  Writer w(9, 1, rk1g);
  w.raster.GetScanLine(0)[0] = 0xA5;
  // The ninth pixel is the top bit of the second byte.
  w.raster.GetScanLine(0)[1] = 0x80;
  w.params.BitsPerSample = 1;
  const std::string b = w.Write();
  EXPECT_EQ(LeWordAt(b, 28), 1u);
  EXPECT_EQ(b.substr(54, 8), std::string("\0\0\0\0\xFF\xFF\xFF\0", 8));
  EXPECT_EQ(static_cast<std::uint8_t>(b[62]), 0xA5);
  EXPECT_EQ(static_cast<std::uint8_t>(b[63]), 0x80);
}

TEST(BmpWrite, TwoColourImageKeepsItsColours) {
  Writer w(2, 1);
  w.raster.SetPixels_rk24RGB(0, 0, TRGB{0, 0, 200});
  w.raster.SetPixels_rk24RGB(1, 0, TRGB{0, 100, 0});
  w.params.BitsPerSample = 1;
  const std::string b = w.Write();
  ASSERT_EQ(w.params.ColorMapCount, 2);
  TMemoryStream s;
  image_tools::LoadStream(s, b);
  TRKBitmap back;
  TIOParamsVals p(nullptr);
  TProgressRec progress;
  BMPReadStream(s, back, 0, p, progress, false);
  ASSERT_EQ(p.ColorMapCount, 2);
  // The order of the palette is left open, so the bit of pixel 0 tells which entry must be the red
  // one.
  const std::int32_t first = back.GetPixels_rk1g(0, 0) ? 1 : 0;
  EXPECT_EQ(p.ColorMap[first].r, 200);
  EXPECT_EQ(p.ColorMap[1 - first].g, 100);
}

TEST(BmpWrite, ShortWriteSetsAbortingAndLeavesHeadersUnpatched) {
  Writer w(50, 50);
  // The whole file would take 54 + 50 * 152 = 7654 bytes, far more than 100, so writing fails
  // before the size field gets its value.
  image_tools::ShortWriteStream s(100);
  BMPWriteStream(s, w.raster, w.params, w.progress);
  EXPECT_TRUE(w.aborting);
  EXPECT_EQ(LeDwordAt(image_tools::StreamBytes(s), 2), 0u);
}

}  // namespace
