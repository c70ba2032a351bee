/*
 * Round trips small pictures through WritePNGStream and ReadPNGStream, and feeds the reader PNGs
 * assembled byte by byte where a chunk's exact content matters. Writer holds a raster, parameters
 * and an optional mask and turns them into file bytes; Reader takes file bytes and keeps what the
 * read produced for the checks. HandMadePng builds its files out of Chunk and Be32, with real
 * CRCs, so that a read of one fails only for what the test put in it. Failure shows in two ways:
 * most cases look at the aborting flag behind the progress record, while a refused pixel layout
 * throws.
 */
#include "imaging/io/codecs/png/PngCodec.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <memory>
#include <string>
#include <vector>

#include "imaging/model/support/ScreenValues.h"
#include "platform/gfx/InvalidGraphic.h"
#include "tests/support/ImageTools.h"
#include "tests/support/PeakMemory.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Appends v with its most significant byte first, the order PNG uses for its integers: 13 becomes
// 0, 0, 0, 13.
void Be32(Bytes& b, std::uint32_t v) {
  for (int i = 3; i >= 0; --i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// The length counts the data alone, while the CRC covers the type and the data; that is why the
// two are joined in body first.
void Chunk(Bytes& png, const char* type, const Bytes& data) {
  Be32(png, static_cast<std::uint32_t>(data.size()));
  Bytes body(type, type + 4);
  body.insert(body.end(), data.begin(), data.end());
  png.insert(png.end(), body.begin(), body.end());
  Be32(png, static_cast<std::uint32_t>(crc32(0, body.data(), static_cast<uInt>(body.size()))));
}

// A PNG laid out by hand: the header, the extra chunks given, and the rows (each with its
// filter byte 0) in one IDAT.
std::string HandMadePng(std::uint32_t w, std::uint32_t h, std::uint8_t depth, std::uint8_t colorType,
                        const std::vector<std::pair<const char*, Bytes>>& chunks, const Bytes& rows) {
  Bytes png{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  Bytes ihdr;
  Be32(ihdr, w), Be32(ihdr, h);
  // After depth and colour type come compression, filter and interlace method, all 0, so hand-made
  // files are not interlaced.
  ihdr.insert(ihdr.end(), {depth, colorType, 0, 0, 0});
  Chunk(png, "IHDR", ihdr);
  for (const auto& [type, data] : chunks) Chunk(png, type, data);
  // compressBound gives the worst case, and compress then puts the real size in packedSize.
  // Without the resize, IDAT would carry the unused tail of the buffer.
  uLongf packedSize = compressBound(static_cast<uLong>(rows.size()));
  Bytes packed(packedSize);
  compress(packed.data(), &packedSize, rows.data(), static_cast<uLong>(rows.size()));
  packed.resize(packedSize);
  Chunk(png, "IDAT", packed);
  Chunk(png, "IEND", {});
  return {png.begin(), png.end()};
}

// The results stay in the members inherited from ReadTarget, so a test can set params before Read
// and inspect them afterwards. Use a fresh Reader for each file, or a flag left by an earlier read
// could pass for a result.
struct Reader : image_tools::ReadTarget {
  void Read(const std::string& bytes, bool blend = false, bool paramsOnly = false) {
    TMemoryStream s;
    image_tools::LoadStream(s, bytes);
    ReadPNGStream(s, raster, params, progress, paramsOnly, mask, blend);
  }
};

// The progress record points at this object's own aborting flag, so a copied Writer would go on
// reporting to the original.
struct Writer {
  TRKBitmap raster;
  TIOParamsVals params{nullptr};
  bool aborting = false;
  TProgressRec progress;
  std::unique_ptr<TRKMask> mask;

  Writer(std::int32_t w, std::int32_t h) {
    progress.Aborting = &aborting;
    raster.Location = rkMemory;
    // The fill below gives four blues and three greens with a fixed red, 12 colours at most, which
    // fit even the 16 entries of a 4-bit palette.
    raster.Allocate(w, h, rk24RGB);
    // A few colours, so that palettes hold them exactly.
    for (std::int32_t y = 0; y < h; ++y)
      for (std::int32_t x = 0; x < w; ++x)
        raster.SetPixels_rk24RGB(x, y, TRGB{static_cast<std::uint8_t>(40 * (x % 4)), static_cast<std::uint8_t>(60 * (y % 3)), 200});
  }
  // Column 0 is clear and the others hold 255 - y: row 0 is opaque and row 6 holds 249, so clear,
  // partial and full alpha all occur.
  void AddMask() {
    mask = std::make_unique<TRKMask>();
    mask->AllocateBits(raster.Width, raster.Height, 8);
    for (std::int32_t y = 0; y < raster.Height; ++y)
      for (std::int32_t x = 0; x < raster.Width; ++x) mask->GetScanLine(y)[x] = static_cast<std::uint8_t>(x == 0 ? 0 : 255 - y);
    // The bytes were set directly through GetScanLine, so the flag is set here to agree with them.
    mask->Full = false;
  }
  std::string Write() {
    TMemoryStream s;
    WritePNGStream(s, raster, params, progress, mask.get());
    return image_tools::StreamBytes(s);
  }
};

// The two bytes in front and the start at position 2 show that the look begins at the current
// position, not at the start of the stream. Streams of three bytes or none must answer false.
TEST(IsPNGStream, LooksAtTheFirstFourBytesAndKeepsThePosition) {
  const struct {
    std::string bytes;
    bool png;
  } cases[] = {{"\x89PNG", true}, {std::string("\x89PNG\r\n\x1a\n", 8) + "rest", true}, {"\x89PN", false},
               {"GIF89a..", false}, {"", false}};
  for (const auto& c : cases) {
    TMemoryStream s;
    image_tools::LoadStream(s, "ab" + c.bytes);
    s.SetPosition(2);
    EXPECT_EQ(IsPNGStream(s), c.png) << c.bytes;
    EXPECT_EQ(s.Position(), 2);
  }
}

// Writes a 13 x 7 picture in each layout and reads it back without blending, so alpha comes back
// as a mask. A mask is expected even for files without alpha, with Full set and each byte 255.
TEST(PngRoundTrip, EachRowLayoutGivesBackItsPixels) {
  const struct {
    const char* name;
    std::int32_t bits, samples;
    bool mask, interlaced;
  } cases[] = {{"rgb", 8, 3, false, false},     {"rgba", 8, 3, true, false},      {"palette 8", 8, 1, false, false},
               {"palette 4", 4, 1, false, false}, {"palette with mask", 8, 1, true, false},
               {"interlaced rgba", 8, 3, true, true}, {"interlaced palette", 8, 1, false, true}};
  for (const auto& c : cases) {
    Writer w(13, 7);
    w.params.BitsPerSample = c.bits;
    w.params.SamplesPerPixel = c.samples;
    w.params.PNG_Interlaced = c.interlaced;
    if (c.mask) w.AddMask();
    const std::string file = w.Write();
    ASSERT_FALSE(w.aborting) << c.name;
    Reader r;
    r.Read(file);
    ASSERT_FALSE(r.aborting) << c.name;
    EXPECT_EQ(r.params.PNG_Interlaced, c.interlaced) << c.name;
    ASSERT_EQ(r.raster.PixelFormat, rk24RGB) << c.name;
    ASSERT_NE(r.mask, nullptr);
    EXPECT_EQ(r.mask->Full, !c.mask) << c.name;
    for (std::int32_t y = 0; y < 7; ++y)
      for (std::int32_t x = 0; x < 13; ++x) {
        const std::uint8_t m = c.mask ? w.mask->GetScanLine(y)[x] : 255;
        // A palette keeps transparency as one transparent entry.
        const std::uint8_t alpha = c.samples == 1 && m < 255 ? 0 : m;
        EXPECT_EQ(r.mask->GetScanLine(y)[x], alpha) << c.name << " " << x << "," << y;
        // The colour under the transparent palette entry is not kept, so there is nothing to
        // compare. With three samples the colour must survive even where alpha is 0.
        if (alpha == 0 && c.samples == 1) continue;
        const TRGB a = w.raster.GetPixels_rk24RGB(x, y), b = r.raster.GetPixels_rk24RGB(x, y);
        EXPECT_TRUE(a.r == b.r && a.g == b.g && a.b == b.b) << c.name << " " << x << "," << y;
      }
  }
}

TEST(PngRoundTrip, GreyAndOneBit) {
  Writer w(9, 3);
  // Each column gets one grey of 30 times x, so column 4 is 120 and the last, 240, still fits a
  // byte.
  for (std::int32_t x = 0; x < 9; ++x) w.raster.FillRect(x, 0, x, 2, 0x010101 * (x * 30));
  w.params.SamplesPerPixel = 1;
  Reader r;
  r.Read(w.Write());
  EXPECT_EQ(r.raster.GetPixels_rk24RGB(4, 1).g, 120);
  // One bit per sample with three samples: written as one grey bit per pixel.
  Writer one(9, 3);
  one.raster.Fill(0xFFFFFF);
  one.raster.FillRect(2, 0, 2, 2, 0);
  one.params.BitsPerSample = 1;
  one.params.SamplesPerPixel = 3;
  Reader r1;
  r1.Read(one.Write());
  ASSERT_FALSE(r1.aborting);
  // The writer changes the caller's parameters to the layout it really wrote: three samples went
  // in and one comes out.
  EXPECT_EQ(one.params.SamplesPerPixel, 1);
  EXPECT_EQ(r1.raster.PixelFormat, rk1g);
  EXPECT_EQ(r1.params.SamplesPerPixel, 1);
  EXPECT_FALSE(r1.raster.GetPixels_rk1g(2, 1));
  EXPECT_TRUE(r1.raster.GetPixels_rk1g(3, 1));
}

TEST(PngRead, BackgroundColourOfTheFile) {
  const Bytes rgbaRow{0, 10, 20, 30, 0};  // one transparent pixel
  // bKGD holds two bytes per sample whatever the depth. An 8-bit file may carry the value in the
  // low byte (0, 255) or in the high one (0x80, 0 is 128); 16-bit 0x1234 keeps its high byte 0x12,
  // and 2-bit grey 2 of 3 scales to 2 * 255 / 3 = 170.
  const struct {
    const char* name;
    std::uint8_t depth, colorType;
    Bytes bkgd;
    Bytes rows;
    std::uint8_t r, g, b;
  } cases[] = {
      {"8-bit white", 8, 6, {0, 255, 0, 255, 0, 255}, rgbaRow, 255, 255, 255},
      {"8-bit values stored times 256", 8, 6, {0xFF, 0, 0x80, 0, 0x10, 0}, rgbaRow, 255, 128, 16},
      {"16-bit", 16, 6, {0xFF, 0xFF, 0x12, 0x34, 0, 0}, {0, 1, 1, 2, 2, 3, 3, 0, 0}, 255, 0x12, 0},
      {"2-bit grey", 2, 0, {0, 2}, {0, 0}, 170, 170, 170},
  };
  for (const auto& c : cases) {
    Reader r;
    r.Read(HandMadePng(1, 1, c.depth, c.colorType, {{"bKGD", c.bkgd}}, c.rows), true);
    ASSERT_FALSE(r.aborting) << c.name;
    const TRGB bg = r.params.PNG_Background;
    EXPECT_EQ(bg.r, c.r) << c.name;
    EXPECT_EQ(bg.g, c.g) << c.name;
    EXPECT_EQ(bg.b, c.b) << c.name;
  }
  // Composed over it: the transparent pixel is the background.
  Reader r;
  r.Read(HandMadePng(1, 1, 8, 6, {{"bKGD", {0, 255, 0, 255, 0, 255}}}, rgbaRow), true);
  EXPECT_EQ(r.raster.GetPixels_rk24RGB(0, 0).r, 255);
  EXPECT_EQ(r.mask, nullptr);
  // Without one the caller's colour is used and kept.
  Reader own;
  // TRGB is initialised blue, green, red, so the 9 is the red that the two checks expect.
  own.params.PNG_Background = TRGB{7, 8, 9};
  own.Read(HandMadePng(1, 1, 8, 6, {}, Bytes{0, 100, 100, 100, 0}), true);
  EXPECT_EQ(own.raster.GetPixels_rk24RGB(0, 0).r, 9);
  EXPECT_EQ(own.params.PNG_Background.r, 9);
}

TEST(PngRead, ResolutionParametersAndTransparency) {
  Bytes phys;
  // 3780 pixels per metre times 0.0254 is 96.01, hence 96 dpi. The last byte is the unit: 1 is the
  // metre, and 0 in noUnit leaves it unknown.
  Be32(phys, 3780), Be32(phys, 3780), phys.push_back(1);
  Bytes noUnit = phys;
  noUnit.back() = 0;
  Reader r;
  // The row byte 0x01 holds two 4-bit indices: pixel 0 uses entry 0, with red 1 and alpha 255, and
  // pixel 1 uses entry 1, with alpha 0.
  r.Read(HandMadePng(2, 1, 4, 3, {{"PLTE", {1, 2, 3, 4, 5, 6}}, {"tRNS", {255, 0}}, {"pHYs", phys}}, {0, 0x01}));
  ASSERT_FALSE(r.aborting);
  EXPECT_EQ(r.params.DpiX, 96);
  EXPECT_EQ(r.params.BitsPerSample, 4);
  EXPECT_EQ(r.params.SamplesPerPixel, 1);
  EXPECT_EQ(r.params.ColorMapCount, 2);
  EXPECT_FALSE(r.mask->Full);
  EXPECT_EQ(r.mask->GetScanLine(0)[0], 255);
  EXPECT_EQ(r.mask->GetScanLine(0)[1], 0);
  EXPECT_EQ(r.raster.GetPixels_rk24RGB(0, 0).r, 1);
  // 8-bit grey with tRNS keeps no alpha; no metre unit gives the screen's resolution.
  Reader g;
  // The tRNS value 9 matches the only pixel, so a reader that applied it would clear that pixel
  // and Full with it.
  g.Read(HandMadePng(1, 1, 8, 0, {{"tRNS", {0, 9}}, {"pHYs", noUnit}}, {0, 9}));
  EXPECT_TRUE(g.mask->Full);
  EXPECT_EQ(g.params.DpiX, gSystemDPIX);
  // 16-bit colour reads as 24-bit.
  Reader c;
  // The raster takes the high byte of each sample, 0xABCD giving 0xAB, while params still report
  // the file's 16 bits.
  c.Read(HandMadePng(1, 1, 16, 2, {}, {0, 0xAB, 0xCD, 1, 2, 3, 4}));
  EXPECT_EQ(c.params.BitsPerSample, 16);
  EXPECT_EQ(c.params.SamplesPerPixel, 3);
  EXPECT_EQ(c.raster.GetPixels_rk24RGB(0, 0).r, 0xAB);
  // 1-bit palette: the raster holds the indices.
  Reader p;
  p.Read(HandMadePng(8, 1, 1, 3, {{"PLTE", {9, 9, 9, 200, 200, 200}}}, {0, 0x81}));
  EXPECT_EQ(p.raster.PixelFormat, rk1g);
  EXPECT_EQ(p.raster.GetScanLine(0)[0], 0x81);
  EXPECT_EQ(p.params.ColorMap[1].r, 200);
}

TEST(PngRead, DamagedAndTruncatedFilesFailQuietly) {
  Writer w(20, 20);
  const std::string good = w.Write();
  std::string badCrc = good;
  // The signature takes 8 bytes, the length 4, the type 4 and the IHDR data 13, so the CRC starts
  // at offset 29.
  badCrc[29] = static_cast<char>(badCrc[29] ^ 1);  // inside IHDR's CRC
  Reader r;
  EXPECT_NO_THROW(r.Read(badCrc));
  EXPECT_TRUE(r.aborting);
  Reader t;
  EXPECT_NO_THROW(t.Read(good.substr(0, good.size() / 2)));
  EXPECT_TRUE(t.aborting);
  Reader params;
  // A read of the parameters alone fills in the size but leaves the raster unallocated.
  params.Read(good, false, true);
  EXPECT_FALSE(params.aborting);
  EXPECT_EQ(params.params.Width, 20);
  EXPECT_EQ(params.raster.Width, 0);
}

// A text chunk whose length field claims nearly two gigabytes in a file of a few dozen bytes:
// the library would size its buffer by the claim; the read fails without asking for it.
TEST(PngRead, AChunkLongerThanTheFileIsRefused) {
  Bytes png{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  Bytes ihdr;
  Be32(ihdr, 13), Be32(ihdr, 7);
  ihdr.insert(ihdr.end(), {8, 6, 0, 0, 0});
  Chunk(png, "IHDR", ihdr);
  // The claimed length is about 1.7 billion, yet only six data bytes follow the type and the file
  // ends without a CRC.
  Be32(png, 0x6560'0000u);
  png.insert(png.end(), {'t', 'E', 'X', 't', 'd', 'a', 't', 'e', 0, '1'});
  Reader r;
  EXPECT_NO_THROW(r.Read(std::string(png.begin(), png.end())));
  EXPECT_TRUE(r.aborting);
  EXPECT_EQ(r.raster.Width, 0);
}

// The alpha mask is made also when only the parameters are asked for: a header of a few
// dozen bytes declaring a hundred million pixels makes no mask, while a header its rows can
// fill does.
TEST(PngRead, AMaskFarLargerThanTheDataIsNotMade) {
  const std::string huge = HandMadePng(1000000, 100, 8, 6, {}, {});
  // Each row is a filter byte and 1000 RGBA pixels, 4001 bytes. All zeros, they deflate to a few
  // kilobytes, so a limit on the mask must allow for deflate's high ratio or this good file would
  // be refused too.
  const std::string fits = HandMadePng(1000, 1000, 8, 6, {}, Bytes(1000 * 4001, 0));
  for (const bool paramsOnly : {true, false}) {
    SCOPED_TRACE(paramsOnly ? "parameters only" : "whole read");
    Reader r;
    r.Read(huge, false, paramsOnly);
    EXPECT_TRUE(r.aborting);
    EXPECT_TRUE(r.mask == nullptr || r.mask->Width == 0);
    Reader neighbour;
    neighbour.Read(fits, false, paramsOnly);
    EXPECT_FALSE(neighbour.aborting);
    ASSERT_NE(neighbour.mask, nullptr);
    EXPECT_EQ(neighbour.mask->Width, 1000);
  }
  // Without a mask, the parameters alone take no memory and are answered.
  Reader r;
  // With blending no mask is made, so there is nothing large to refuse.
  r.Read(huge, true, true);
  EXPECT_FALSE(r.aborting);
  EXPECT_EQ(r.params.Width, 1000000);
}

// The reader has no use for text: 30 compressed text chunks of 8 KB, each of 7.9 MB of text,
// are skipped rather than inflated and held.
TEST(PngRead, CompressedTextIsNotInflated) {
  Bytes text(7'900'000, 'a');
  uLongf packedSize = compressBound(static_cast<uLong>(text.size()));
  Bytes packed(packedSize);
  compress(packed.data(), &packedSize, text.data(), static_cast<uLong>(text.size()));
  packed.resize(packedSize);
  // zTXt data is a keyword, its closing 0, the compression method 0 and then the zlib stream.
  Bytes chunk{'C', 'o', 'm', 'm', 'e', 'n', 't', 0, 0};
  chunk.insert(chunk.end(), packed.begin(), packed.end());
  const std::string png = HandMadePng(2, 1, 8, 0, std::vector(30, std::pair{"zTXt", chunk}), {0, 7, 9});
  // The peak is reset only once the file is built, so the buffers used to make it do not count.
  // Inflating and holding all 30 texts would take about 237 MB, well over the 64 MiB allowed.
  if (!ResetPeakResident()) GTEST_SKIP() << "the system keeps the peak resident memory";
  const std::int64_t before = PeakResidentBytes();
  Reader r;
  r.Read(png);
  ASSERT_FALSE(r.aborting);
  EXPECT_EQ(r.raster.GetPixels(1, 0).g, 9);
  EXPECT_LT(PeakResidentBytes() - before, 64 << 20);
}

TEST(PngWrite, SixteenBitPaletteIsRefused) {
  Writer w(4, 4);
  w.params.SamplesPerPixel = 1;
  w.params.BitsPerSample = 16;
  // The message is compared as well, so an EInvalidGraphic thrown for another reason does not
  // pass. The refusal comes as an exception and leaves aborting false.
  try {
    w.Write();
    FAIL() << "no exception";
  } catch (const EInvalidGraphic& e) {
    EXPECT_STREQ(e.what(), kPngCreateError);
  }
  EXPECT_FALSE(w.aborting);
}

// Unlike a refused layout, a stream that takes too little is reported through aborting; an
// exception escaping here would fail the test.
TEST(PngWrite, ShortWriteSetsAborting) {
  Writer w(64, 64);
  image_tools::ShortWriteStream s(60);
  WritePNGStream(s, w.raster, w.params, w.progress, nullptr);
  EXPECT_TRUE(w.aborting);
}

TEST(PngWrite, WritesResolutionAndBackground) {
  Writer w(3, 3);
  // PNG stores whole pixels per metre: 300 dpi becomes 11811, which converts back to 299.9994, so
  // 300 returns only if the reader rounds.
  w.params.DpiX = 300;
  w.params.DpiY = 300;
  w.params.PNG_Background = TRGB{255, 255, 255};
  Reader r;
  r.Read(w.Write(), true);
  EXPECT_EQ(r.params.DpiX, 300);
  EXPECT_EQ(r.params.PNG_Background.r, 255);
  EXPECT_EQ(r.params.PNG_Background.b, 255);
}

}  // namespace
