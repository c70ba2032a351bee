// The reader on small files laid out entry by entry: defaults, limits and damage.
#include <gtest/gtest.h>

#include <memory>

#include "imaging/io/formats/tiff/TIFFRead.h"
#include "tests/imaging/io/formats/tiff/TIFFBuilder.h"

namespace {

struct Result {
  TRKBitmap bitmap;
  TIOParamsVals params{nullptr};
  bool aborting = false;
  std::int32_t pages = 0;
};

void Read(const std::vector<std::uint8_t>& file, Result& r, std::int32_t page = 0, bool paramsOnly = false) {
  TMemoryStream stream;
  stream.Write(file.data(), static_cast<std::int32_t>(file.size()));
  stream.SetPosition(0);
  r.params.TIFF_ImageIndex = page;
  TProgressRec progress;
  progress.Aborting = &r.aborting;
  TRKMask* mask = nullptr;
  TIFFReadStream(&r.bitmap, stream, r.pages, &r.params, progress, paramsOnly, mask, true, true);
}

// A 2 x 3 grey page (values 10 * row + column) in one block of data.
TIFFBuilder GreyPage(bool intel) {
  TIFFBuilder b(intel);
  const std::uint32_t data = b.AddData({0, 1, 10, 11, 20, 21});
  b.Shorts(256, {2}).Shorts(257, {3}).Shorts(258, {8}).Shorts(262, {1});
  b.Longs(273, {TIFFBuilder::kDataRef + data}).Longs(279, {6});
  return b;
}

void ExpectGreyRows(Result& r) {
  ASSERT_FALSE(r.aborting);
  ASSERT_EQ(r.bitmap.Height, 3);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 2; ++x) EXPECT_EQ(r.bitmap.GetPixels(x, y).g, 10 * y + x) << x << "," << y;
}

TEST(TIFFRead, RowsPerStripOutsideTheHeightMeansOneStrip) {
  for (std::uint32_t rows : {0u, 0xFFFFFFFFu, 7u, 0x80000000u}) {
    SCOPED_TRACE(rows);
    Result r;
    Read(GreyPage(true).Longs(278, {rows}).Build(), r);
    ExpectGreyRows(r);
  }
}

TEST(TIFFRead, BigEndianPagesAndTheirPageNumber) {
  Result r;
  Read(GreyPage(false).Shorts(297, {2, 5}).Build(), r);
  ExpectGreyRows(r);
  EXPECT_EQ(r.params.TIFF_PageNumber, 2);
  EXPECT_EQ(r.params.TIFF_PageCount, 5);
}

TEST(TIFFRead, IPTCIsCountTimesTheSizeOfItsTypeCutToTheFile) {
  // One dataset 2:5 "Title".
  const std::vector<std::uint8_t> iim = {0x1C, 2, 5, 0, 5, 'T', 'i', 't', 'l', 'e', 0, 0};
  struct Row {
    const char* name;
    std::uint16_t type;
    std::uint32_t count;
  };
  for (const Row& row : {Row{"bytes", 1, 12}, Row{"longs", 4, 3}, Row{"undefined", 7, 12}, Row{"past_end", 4, 900}}) {
    SCOPED_TRACE(row.name);
    Result r;
    Read(GreyPage(true).Bytes(33723, row.type, row.count, iim).Build(), r);
    ExpectGreyRows(r);
    ASSERT_EQ(r.params.IPTC_Info.GetCount(), 1);
    EXPECT_EQ(r.params.IPTC_Info.GetStrings(0), "Title");
  }
}

TEST(TIFFRead, ParametersOnlyAndResolutionUnits) {
  Result r;
  Read(GreyPage(true).Rational(282, 100, 1).Rational(283, 300, 2).Shorts(296, {3}).Build(), r, 0, true);
  EXPECT_EQ(r.bitmap.PixelFormat, rknull);
  EXPECT_EQ(r.params.DpiX, 254);
  EXPECT_EQ(r.params.DpiY, 381);
  EXPECT_EQ(r.params.TIFF_ImageCount, 1);
  Result none;
  Read(GreyPage(true).Build(), none, 0, true);
  EXPECT_EQ(none.params.DpiX, 96);
}

TEST(TIFFRead, AStringTagKeepsItsTerminatingZero) {
  Result r;
  Read(GreyPage(true).Bytes(269, 2, 3, {'A', 'B', 0}).Bytes(270, 2, 6, {'l', 'o', 'n', 'g', 'e', 0}).Build(), r, 0,
       true);
  EXPECT_EQ(r.params.TIFF_DocumentName, std::string("AB\0", 3));
  EXPECT_EQ(r.params.TIFF_ImageDescription, std::string("longe\0", 6));
}

TEST(TIFFRead, PagesAreCountedAndAPageBeyondThemIsQuietlyMissing) {
  auto file = GreyPage(true).NextPage().Shorts(256, {1}).Shorts(257, {1}).NextPage().Shorts(256, {1}).Build();
  Result r;
  Read(file, r, 3);
  EXPECT_EQ(r.pages, 3);
  EXPECT_FALSE(r.aborting);
  EXPECT_EQ(r.bitmap.PixelFormat, rknull);
  TMemoryStream stream;
  stream.Write(file.data(), static_cast<std::int32_t>(file.size()));
  stream.SetPosition(0);
  EXPECT_EQ(_EnumTIFFImStream(stream), 3);
}

TEST(TIFFRead, ADirectoryChainThatLoopsEnds) {
  TIFFBuilder b = GreyPage(true);
  b.NextPage().Shorts(256, {1});
  b.lastNext = TIFFBuilder::kPageRef + 0;
  Result r;
  Read(b.Build(), r, 5);
  EXPECT_EQ(r.pages, 2);
}

TEST(TIFFRead, TruncatedStripKeepsTheRowsBeforeAndSaysSo) {
  TIFFBuilder b(true);
  const std::uint32_t data = b.AddData({0, 1, 10, 11});
  b.Shorts(256, {2}).Shorts(257, {3}).Shorts(258, {8}).Shorts(262, {1});
  b.Longs(273, {TIFFBuilder::kDataRef + data}).Longs(279, {6});
  Result r;
  Read(b.Build(), r);
  EXPECT_TRUE(r.aborting);
  EXPECT_EQ(r.bitmap.GetPixels(1, 1).g, 11);
}

TEST(TIFFRead, SizesBeyondWhatTheFileCouldHoldAreRefusedBeforeAllocating) {
  struct Row {
    const char* name;
    std::uint32_t width, height, tileWidth;
    std::uint16_t bits;
  };
  for (const Row& row : {Row{"huge", 0x7FFFFFFF, 0x7FFFFFFF, 0, 8}, Row{"wide", 0x40000000, 1, 0, 8},
                         Row{"tile", 16, 16, 0x40000000, 8}, Row{"bits", 2, 3, 0, 33}}) {
    SCOPED_TRACE(row.name);
    TIFFBuilder b(true);
    b.Longs(256, {row.width}).Longs(257, {row.height}).Shorts(258, {row.bits}).Shorts(262, {1});
    if (row.tileWidth)
      b.Longs(322, {row.tileWidth}).Longs(323, {16}).Longs(324, {8});
    else
      b.Longs(273, {8});
    Result r;
    Read(b.Build(), r);
    EXPECT_TRUE(r.aborting);
    EXPECT_EQ(r.bitmap.PixelFormat, rknull);
  }
}

TEST(TIFFRead, DifferentBitsPerSampleAndUnknownByteOrderAreRefused) {
  Result r;
  Read(GreyPage(true).Shorts(258, {8, 8, 4}).Shorts(277, {3}).Build(), r);
  EXPECT_TRUE(r.aborting);
  Result bad;
  Read({'X', 'X', 42, 0, 8, 0, 0, 0}, bad);
  EXPECT_TRUE(bad.aborting);
  // A count of two thousand million values that are not in the file ends at once.
  Result counted;
  Read(GreyPage(true).Bytes(258, 3, 0x7FFFFFFF, {8, 0, 8, 0, 8, 0}).Build(), counted);
  EXPECT_FALSE(counted.aborting);
}

TEST(TIFFRead, AnAlphaSampleOfAPalettePageIsOpacity) {
  // 2 x 1 palette page of 1-bit indexes with an 8-bit alpha sample each.
  TIFFBuilder b(true);
  const std::uint32_t data = b.AddData({0, 255, 1, 40});
  b.Shorts(256, {2}).Shorts(257, {1}).Shorts(258, {8, 8}).Shorts(262, {3}).Shorts(277, {2}).Shorts(338, {2});
  std::vector<std::uint16_t> map(3 * 256, 0);
  map[1] = 0xFF00;  // index 1 red
  b.Shorts(320, map).Longs(273, {TIFFBuilder::kDataRef + data}).Longs(279, {4});
  Result r;
  TMemoryStream stream;
  const auto file = b.Build();
  stream.Write(file.data(), static_cast<std::int32_t>(file.size()));
  stream.SetPosition(0);
  TProgressRec progress;
  progress.Aborting = &r.aborting;
  TRKMask* mask = nullptr;
  TIFFReadStream(&r.bitmap, stream, r.pages, &r.params, progress, false, mask, true, false);
  std::unique_ptr<TRKMask> owned(mask);
  ASSERT_FALSE(r.aborting);
  ASSERT_TRUE(owned);
  EXPECT_EQ(r.bitmap.GetPixels(1, 0).r, 255);
  EXPECT_EQ(owned->GetPixel(0, 0), 255);
  EXPECT_EQ(owned->GetPixel(1, 0), 40);
}

TEST(TIFFRead, LZWPagesWithoutADecoderAreRefused) {
  Result r;
  r.params.TIFF_LZWDecompress = nullptr;
  Read(GreyPage(true).Shorts(259, {5}).Build(), r);
  EXPECT_TRUE(r.aborting);
}

}  // namespace
