// The reader on small files laid out entry by entry: defaults, limits and damage.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "imaging/io/formats/tiff/TIFFRead.h"
#include "imaging/io/formats/tiff/TIFFTags.h"
#include "tests/imaging/io/formats/tiff/TIFFBuilder.h"
#include "tests/support/ToolDir.h"

namespace {

struct Result {
  TRKBitmap bitmap;
  TIOParamsVals params{nullptr};
  bool aborting = false;
  std::int32_t pages = 0;
};

// Counts the bytes the reader takes from it.
class CountingStream : public TMemoryStream {
 public:
  std::int32_t Read(void* Buffer, std::int32_t Count) override {
    const std::int32_t n = TMemoryStream::Read(Buffer, Count);
    taken += n;
    return n;
  }
  std::int64_t taken = 0;
};

// Returns the bytes the reader took from the stream.
std::int64_t Read(const std::vector<std::uint8_t>& file, Result& r, std::int32_t page = 0, bool paramsOnly = false) {
  CountingStream stream;
  stream.Write(file.data(), static_cast<std::int32_t>(file.size()));
  stream.SetPosition(0);
  r.params.TIFF_ImageIndex = page;
  TProgressRec progress;
  progress.Aborting = &r.aborting;
  TRKMask* mask = nullptr;
  TIFFReadStream(&r.bitmap, stream, r.pages, &r.params, progress, paramsOnly, mask, true, true);
  return stream.taken;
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

// Nothing is read from a file without one readable page, and the caller is told so.
TEST(TIFFRead, AFileWhoseFirstDirectoryCannotBeReadFails) {
  const auto whole = GreyPage(true).Build();
  const auto cut = [&whole](std::size_t size) { return std::vector<std::uint8_t>(whole.begin(), whole.begin() + size); };
  const struct {
    const char* name;
    std::vector<std::uint8_t> file;
  } cases[] = {
      {"first directory beyond the end", {'I', 'I', 42, 0, 0, 1, 0, 0}},
      {"no first directory", {'I', 'I', 42, 0, 0, 0, 0, 0}},
      {"cut after the header", cut(8)},
      {"cut within the entry count", cut(9)},
      {"cut within the entries", cut(8 + 2 + 12 * 2)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Result r;
    Read(c.file, r);
    EXPECT_TRUE(r.aborting);
    EXPECT_EQ(r.pages, 0);
    EXPECT_EQ(r.bitmap.PixelFormat, rknull);
  }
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

TEST(TIFFRead, AStripCutInsideARowFailsAfterTheRowsBefore) {
  // The data end one byte into the last row, raw and inside the last row's PackBits run.
  const struct {
    const char* name;
    std::uint16_t compression;
    std::vector<std::uint8_t> data;
  } cases[] = {{"raw", 1, {0, 1, 10, 11, 20}}, {"packbits", 32773, {0x01, 0, 1, 0x01, 10, 11, 0x01, 20}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TIFFBuilder b(true);
    const std::uint32_t data = b.AddData(c.data);
    b.Shorts(256, {2}).Shorts(257, {3}).Shorts(258, {8}).Shorts(262, {1}).Shorts(259, {c.compression});
    b.Longs(273, {TIFFBuilder::kDataRef + data}).Longs(279, {static_cast<std::uint32_t>(c.data.size() + 1)});
    Result r;
    Read(b.Build(), r);
    EXPECT_TRUE(r.aborting);
    EXPECT_EQ(r.bitmap.GetPixels(1, 1).g, 11);
  }
}

// A 2 x 3 grey page (values 10 * row + column) in three blocks of one row each, strips or
// tiles, whose offsets entry Offsets writes from the blocks' offsets and the file's size.
using OffsetsEntry = std::function<void(TIFFBuilder&, std::uint16_t Tag, const std::vector<std::uint32_t>& Blocks,
                                        std::uint32_t FileSize)>;

std::vector<std::uint8_t> ThreeBlockPage(bool tiled, const OffsetsEntry& Offsets) {
  const auto build = [&](std::uint32_t fileSize) {
    TIFFBuilder b(true);
    std::vector<std::uint32_t> blocks;
    for (std::uint8_t y = 0; y < 3; ++y)
      blocks.push_back(TIFFBuilder::kDataRef + b.AddData({static_cast<std::uint8_t>(10 * y), static_cast<std::uint8_t>(10 * y + 1)}));
    b.Shorts(256, {2}).Shorts(257, {3}).Shorts(258, {8}).Shorts(262, {1});
    if (tiled)
      b.Shorts(322, {2}).Shorts(323, {1});
    else
      b.Shorts(278, {1});
    Offsets(b, tiled ? 324 : 273, blocks, fileSize);
    b.Longs(tiled ? 325 : 279, {2, 2, 2});
    return b.Build();
  };
  // The file's size does not depend on the value the entry holds.
  return build(static_cast<std::uint32_t>(build(0).size()));
}

std::vector<std::uint8_t> Le32(std::uint32_t v) {
  return {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v >> 16),
          static_cast<std::uint8_t>(v >> 24)};
}

TEST(TIFFRead, OffsetsTheFileDoesNotHoldAreRefusedBeforeDecoding) {
  const struct {
    const char* name;
    OffsetsEntry offsets;
  } cases[] = {
      {"beyond the file's end",
       [](TIFFBuilder& b, std::uint16_t tag, const auto&, std::uint32_t) { b.Bytes(tag, 4, 3, Le32(0x7F000000)); }},
      {"cut by the file's end",
       [](TIFFBuilder& b, std::uint16_t tag, const auto&, std::uint32_t size) { b.Bytes(tag, 4, 3, Le32(size - 4)); }},
      {"count 0", [](TIFFBuilder& b, std::uint16_t tag, const auto&, std::uint32_t) { b.Bytes(tag, 4, 0, Le32(8)); }},
      {"count 0xFFFFFFFF",
       [](TIFFBuilder& b, std::uint16_t tag, const auto&, std::uint32_t) { b.Bytes(tag, 4, 0xFFFFFFFF, Le32(8)); }},
      {"fewer offsets than blocks",
       [](TIFFBuilder& b, std::uint16_t tag, const auto& blocks, std::uint32_t) { b.Longs(tag, {blocks[0], blocks[1]}); }},
  };
  for (bool tiled : {false, true}) {
    SCOPED_TRACE(tiled ? "tiles" : "strips");
    Result whole;
    Read(ThreeBlockPage(tiled, [](TIFFBuilder& b, std::uint16_t tag, const auto& blocks, std::uint32_t) {
           b.Longs(tag, blocks);
         }),
         whole);
    ExpectGreyRows(whole);
    for (const auto& c : cases) {
      SCOPED_TRACE(c.name);
      Result r;
      Read(ThreeBlockPage(tiled, c.offsets), r);
      EXPECT_TRUE(r.aborting);
      // The directory was read; the page was refused before a row was decoded.
      EXPECT_EQ(r.params.Height, 3);
      EXPECT_EQ(r.bitmap.PixelFormat, rknull);
    }
  }
}

TEST(TIFFRead, ByteCountsAndAPaletteTheFileDoesNotHoldAreRefusedBeforeDecoding) {
  // The grey page with its byte counts beyond the file's end.
  TIFFBuilder counts(true);
  const std::uint32_t grey = counts.AddData({0, 1, 10, 11, 20, 21});
  counts.Shorts(256, {2}).Shorts(257, {3}).Shorts(258, {8}).Shorts(262, {1});
  counts.Longs(273, {TIFFBuilder::kDataRef + grey}).Bytes(279, 4, 2, Le32(0x7F000000));
  // A 1-bit palette page whose colour map lies beyond the file's end.
  TIFFBuilder palette(true);
  const std::uint32_t data = palette.AddData({0x80});
  palette.Shorts(256, {1}).Shorts(257, {1}).Shorts(258, {1}).Shorts(262, {3});
  palette.Longs(273, {TIFFBuilder::kDataRef + data}).Bytes(320, 3, 6, Le32(0x7F000000));
  for (const TIFFBuilder* b : {&counts, &palette}) {
    Result r;
    Read(b->Build(), r);
    EXPECT_TRUE(r.aborting);
    EXPECT_EQ(r.params.Height, b == &counts ? 3 : 1);
    EXPECT_EQ(r.bitmap.PixelFormat, rknull);
  }
}

// Without offsets a page has no pixels: in no compression may it pass for a black picture.
TEST(TIFFRead, APageWithoutStripOrTileOffsetsIsRefused) {
  const struct {
    const char* name;
    std::uint16_t compression;
    std::uint16_t bits;
    bool tiled;
  } cases[] = {{"none", 1, 8, false},    {"LZW", 5, 8, false},     {"deflate", 8, 8, false},
               {"PackBits", 32773, 8, false}, {"fax G3", 3, 1, false}, {"fax G4", 4, 1, false},
               {"JPEG", 7, 8, false},    {"tiles, none", 1, 8, true}, {"tiles, deflate", 8, 8, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TIFFBuilder b(true);
    b.Shorts(256, {16}).Shorts(257, {16}).Shorts(258, {c.bits}).Shorts(259, {c.compression}).Shorts(262, {1});
    if (c.tiled) b.Shorts(322, {16}).Shorts(323, {16}).Longs(325, {4});
    else b.Longs(279, {4});
    Result r;
    // Any decoder: the page must be refused before one is asked.
    r.params.TIFF_LZWDecompress = [](const std::uint8_t*, std::int32_t, void*&) -> std::uint8_t* { return nullptr; };
    Read(b.Build(), r);
    EXPECT_TRUE(r.aborting);
    EXPECT_EQ(r.pages, 1);
  }
}

// The first page names a second one beyond the file's end: the first reads, the second is
// told missing from a damaged file, not from a good one.
TEST(TIFFRead, APageChainThatLeavesTheFileIsTold) {
  TIFFBuilder b = GreyPage(true);
  b.lastNext = 37604;
  const auto file = b.Build();
  Result first;
  Read(file, first, 0);
  ExpectGreyRows(first);
  EXPECT_EQ(first.pages, 1);
  Result second;
  Read(file, second, 1);
  EXPECT_TRUE(second.aborting);
  TMemoryStream stream;
  stream.Write(file.data(), static_cast<std::int32_t>(file.size()));
  stream.SetPosition(0);
  EXPECT_FALSE(TIFFPageChainWhole(stream));
  const auto good = GreyPage(true).NextPage().Shorts(256, {1}).Build();
  TMemoryStream goodStream;
  goodStream.Write(good.data(), static_cast<std::int32_t>(good.size()));
  goodStream.SetPosition(0);
  EXPECT_TRUE(TIFFPageChainWhole(goodStream));
}

// The directory of a file that tiffcp wrote, loaded from its first Size bytes.
TTIFFEnv LoadDirectory(const std::vector<std::uint8_t>& file, std::size_t Size, TMemoryStream& stream) {
  stream.Write(file.data(), static_cast<std::int32_t>(Size));
  stream.SetPosition(0);
  TTIFFEnv env;
  std::int32_t pages = 0;
  EXPECT_TRUE(TIFFLoadTags(stream, pages, 0, env));
  return env;
}

// tiffcp writes a tiled JPEG page's tables after its directory and tile arrays: a file cut
// inside them keeps every tile.
TEST(TIFFRead, JpegTilesWhoseTablesAreCutAreRefusedBeforeDecoding) {
  ToolDir dir;
  ASSERT_TRUE(dir.Run("pgmramp -diagonal 32 32 > g.pgm && pnmtotiff g.pgm > g.tif && "
                      "tiffcp -c jpeg -t -w 16 -l 16 g.tif t.tif"))
      << dir.Log();
  const std::string bytes = ReadFile(dir / "t.tif");
  const std::vector<std::uint8_t> file(bytes.begin(), bytes.end());
  Result whole;
  Read(file, whole);
  ASSERT_FALSE(whole.aborting);
  ASSERT_EQ(whole.bitmap.Height, 32);
  TMemoryStream wholeStream;
  const TTIFFEnv env = LoadDirectory(file, file.size(), wholeStream);
  const TTIFFTag& tables = env.IFD[static_cast<std::size_t>(TIFFFindTAG(347, env))];
  for (std::int32_t kept : {1, tables.DataNum / 2, tables.DataNum - 1}) {
    SCOPED_TRACE(kept);
    const std::size_t size = tables.DataPos + static_cast<std::uint32_t>(kept);
    TMemoryStream cutStream;
    const TTIFFEnv cut = LoadDirectory(file, size, cutStream);
    ASSERT_EQ(TIFFReadArrayIntegers(cut, 324).size(), 4u);
    ASSERT_EQ(TIFFReadArrayIntegers(cut, 325).size(), 4u);
    Result r;
    Read({file.begin(), file.begin() + static_cast<std::ptrdiff_t>(size)}, r);
    EXPECT_TRUE(r.aborting);
    EXPECT_EQ(r.params.Height, 32);
    EXPECT_EQ(r.bitmap.PixelFormat, rknull);
  }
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

// Blocks that share one small piece of data: a page of Rows rows of 1 x 1 grey pixel in
// one-row tiles of TileWidth, each of two bytes of PackBits that fill a whole row.
std::vector<std::uint8_t> SharedTiles(std::uint32_t Rows, std::uint32_t TileWidth) {
  TIFFBuilder b(true);
  // Two runs of 128 bytes: a row of the 256-wide tile whole.
  const std::uint32_t data = b.AddData({0x81, 77, 0x81, 77});
  b.Shorts(256, {1}).Longs(257, {Rows}).Shorts(258, {8}).Shorts(262, {1}).Shorts(259, {32773});
  b.Longs(322, {TileWidth}).Longs(323, {1});
  b.Longs(324, std::vector<std::uint32_t>(Rows, TIFFBuilder::kDataRef + data));
  return b.Longs(325, std::vector<std::uint32_t>(Rows, 4)).Build();
}

TEST(TIFFRead, TilesThatWouldDecodeFarMoreThanThePageAreRefused) {
  // 64 rows of a tile 1 MiB wide are 64 MiB to decode for a one-pixel-wide page of 1.5 KB.
  Result wide;
  Read(SharedTiles(64, 1 << 20), wide);
  EXPECT_TRUE(wide.aborting);
  EXPECT_EQ(wide.bitmap.PixelFormat, rknull);
  Result narrow;
  Read(SharedTiles(64, 256), narrow);
  ASSERT_FALSE(narrow.aborting);
  ASSERT_EQ(narrow.bitmap.Height, 64);
  EXPECT_EQ(narrow.bitmap.GetPixels(0, 63).g, 77);
}

TEST(TIFFRead, StripsWithoutCountsDoNotEachTakeTheRestOfTheFile) {
  // 100 one-row strips at one offset and 256 KiB of data after it: a strip runs to the
  // file's end, but no strip of 8 pixels needs more than a few KiB of it.
  TIFFBuilder b(true);
  std::vector<std::uint8_t> data(256 << 10, 0);
  data[0] = 7;
  data[1] = 5;
  const std::uint32_t at = b.AddData(data);
  b.Shorts(256, {8}).Shorts(257, {100}).Shorts(258, {8}).Shorts(262, {1}).Shorts(278, {1});
  b.Longs(273, std::vector<std::uint32_t>(100, TIFFBuilder::kDataRef + at));
  const auto file = b.Build();
  Result r;
  const std::int64_t taken = Read(file, r);
  ASSERT_FALSE(r.aborting);
  EXPECT_EQ(r.bitmap.GetPixels(1, 99).g, 5);
  EXPECT_LT(taken, 4 * static_cast<std::int64_t>(file.size()));
}

// A page of Width x Rows grey pixels in strips of 8 rows that all hold one JPEG stream, with
// the page's JPEG tables when given.
std::vector<std::uint8_t> SharedJpegStrips(const std::string& Jpeg, std::uint32_t Width, std::uint32_t Rows,
                                           const std::vector<std::uint8_t>& Tables = {}) {
  TIFFBuilder b(true);
  const std::uint32_t data = b.AddData({Jpeg.begin(), Jpeg.end()});
  b.Longs(256, {Width}).Longs(257, {Rows}).Shorts(258, {8}).Shorts(262, {1}).Shorts(259, {7}).Shorts(278, {8});
  if (!Tables.empty()) b.Bytes(347, 7, static_cast<std::uint32_t>(Tables.size()), Tables);
  const std::uint32_t strips = (Rows + 7) / 8;
  b.Longs(273, std::vector<std::uint32_t>(strips, TIFFBuilder::kDataRef + data));
  return b.Longs(279, std::vector<std::uint32_t>(strips, static_cast<std::uint32_t>(Jpeg.size()))).Build();
}

TEST(TIFFRead, JpegStripsWhoseFrameIsFarLargerThanTheStripAreRefused) {
  ToolDir dir;
  ASSERT_TRUE(dir.Run("printf 'P5 256 8 255\\n' > g.pgm && head -c 2048 /dev/zero | tr '\\0' '\\140' >> g.pgm && "
                      "cjpeg -grayscale g.pgm > g.jpg"))
      << dir.Log();
  const std::string jpeg = ReadFile(dir / "g.jpg");
  // Every strip of an 8-pixel-wide page would decode all 256 x 8 pixels of the frame.
  Result wide;
  Read(SharedJpegStrips(jpeg, 8, 64), wide);
  EXPECT_TRUE(wide.aborting);
  // The frame is the strip: it reads.
  Result fits;
  Read(SharedJpegStrips(jpeg, 256, 8), fits);
  ASSERT_FALSE(fits.aborting);
  EXPECT_NEAR(fits.bitmap.GetPixels(255, 7).g, 0140, 1);
}

// Every strip reads the page's tables again: 4096 strips of 8 x 8 pixels with 64 KiB of
// tables (one long comment) would read 256 MiB of them from a file of 100 KiB.
TEST(TIFFRead, JpegTablesReadForEveryStripBeyondWhatTheFileJustifiesAreRefused) {
  ToolDir dir;
  ASSERT_TRUE(dir.Run("printf 'P5 8 8 255\\n' > g.pgm && head -c 64 /dev/zero | tr '\\0' '\\140' >> g.pgm && "
                      "cjpeg -grayscale g.pgm > g.jpg"))
      << dir.Log();
  const std::string jpeg = ReadFile(dir / "g.jpg");
  std::vector<std::uint8_t> tables = {0xFF, 0xD8, 0xFF, 0xFE, 0xFF, 0xFF};
  tables.resize(tables.size() + 0xFFFD, 'c');
  tables.insert(tables.end(), {0xFF, 0xD9});
  Result many;
  Read(SharedJpegStrips(jpeg, 8, 8 * 4096, tables), many);
  EXPECT_TRUE(many.aborting);
  EXPECT_EQ(many.bitmap.PixelFormat, rknull);
  Result few;
  Read(SharedJpegStrips(jpeg, 8, 8 * 64, tables), few);
  ASSERT_FALSE(few.aborting);
  EXPECT_NEAR(few.bitmap.GetPixels(7, 8 * 64 - 1).g, 0140, 1);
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
