/*
 * Checks the icon writer by picking apart the bytes it gives and by reading them back. Writer
 * supplies a colour ramp with its own params and abort flag, runs ICOWriteStream over it and
 * returns the icon's bytes, in which the tests follow directory entries to the image data. Further
 * tests stop the writer midway, give it too short a stream, let it resample, and write several
 * rasters through ICOWriteImages and its file form.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "imaging/io/formats/ico/IcoFilter.h"
#include "platform/rtl/files/FileStream.h"
#include "tests/support/ImageTools.h"

namespace {

using image_tools::LeDwordAt;
using image_tools::LeWordAt;

// A square ramp with blue x * 8, green y * 8 and red 99, so a pixel's colour tells its position.
// Sides up to 32 keep the values distinct (31 * 8 = 248); beyond that they wrap. Do not copy a
// Writer: the copy's progress would still point at the first one's flag.
struct Writer {
  TRKBitmap raster;
  TIOParamsVals params{nullptr};
  bool aborting = false;
  TProgressRec progress;

  explicit Writer(std::int32_t side) {
    progress.Aborting = &aborting;
    raster.Location = rkMemory;
    raster.Allocate(side, side, rk24RGB);
    for (std::int32_t y = 0; y < side; ++y)
      for (std::int32_t x = 0; x < side; ++x)
        raster.SetPixels_rk24RGB(x, y, TRGB{static_cast<std::uint8_t>(x * 8), static_cast<std::uint8_t>(y * 8), 99});
  }
  // Puts the given number of filler bytes before the icon and strips them from the result, which
  // shows whether the writer copes with a stream that is not at 0. The stream must be left at its
  // end.
  std::string Write(std::vector<TIOICOSize> sizes, std::vector<std::int32_t> bits, std::int32_t at = 0) {
    TMemoryStream s;
    s.WriteBuffer(std::string(static_cast<std::size_t>(at), 'x').data(), at);
    ICOWriteStream(s, raster, params, progress, sizes, bits);
    EXPECT_EQ(s.Position(), s.Size());
    return image_tools::StreamBytes(s).substr(static_cast<std::size_t>(at));
  }
};

// The first AND byte of the image's bottom row (the AND bitmap follows the XOR rows).
std::uint8_t FirstAndByte(const std::string& icon, std::size_t entry, std::int32_t side, std::int32_t bits) {
  // The image offset is the last 4 bytes of a 16-byte entry, behind the 6-byte directory header.
  const std::size_t image = LeDwordAt(icon, 6 + 16 * entry + 12);
  // No palette is counted, so this holds for 24 and 32 bits. At side 32 and 24 bits a row is 96
  // bytes and the AND bitmap starts 40 + 3072 bytes into the image.
  const std::size_t xorBytes = static_cast<std::size_t>((side * bits + 31) / 32 * 4 * side);
  return static_cast<std::uint8_t>(icon[image + 40 + xorBytes]);
}

TEST(IcoWrite, AndMaskFollowsAlphaExceptAt24Bits) {
  Writer w(32);
  w.raster.GetAlphaChannel()->Fill(255);
  // Alpha 100 is neither clear nor opaque, and it still sets the AND bit at 32 bits. 0x80 is that
  // one leftmost pixel, with its seven neighbours opaque.
  w.raster.SetAlpha(0, 31, 100);  // bottom-left pixel
  const std::string icon = w.Write({{32, 32}, {32, 32}}, {24, 32});
  ASSERT_FALSE(w.aborting);
  EXPECT_EQ(FirstAndByte(icon, 0, 32, 24), 0);
  EXPECT_EQ(FirstAndByte(icon, 1, 32, 32), 0x80);
  // 32 bits: the fourth byte of the bottom-left pixel is its alpha.
  const std::size_t image = LeDwordAt(icon, 6 + 16 + 12);
  EXPECT_EQ(static_cast<std::uint8_t>(icon[image + 40 + 3]), 100);
}

TEST(IcoWrite, DirectoryOfPaletteImages) {
  Writer w(32);
  const std::string icon = w.Write({{16, 16}, {32, 32}}, {4, 8}, 100);
  ASSERT_FALSE(w.aborting);
  EXPECT_EQ(LeWordAt(icon, 4), 2u);
  const struct {
    std::size_t entry;
    int side, colours;
    // A row of 16 pixels at 4 bits takes 8 bytes, a row of 32 at 8 bits takes 32. The colour count
    // is a byte, so 256 colours are recorded as 255.
    std::uint32_t paletteBytes, xorBytes;
  } cases[] = {{0, 16, 16, 64, 16 * 8}, {1, 32, 255, 1024, 32 * 32}};
  // The images start behind the 6-byte header and two 16-byte entries. The first is 40 + 64 + 128
  // + 64 = 296 bytes long, so the second begins at 38 + 296 = 334.
  std::uint32_t expectOffset = 6 + 32;
  for (const auto& c : cases) {
    const std::size_t e = 6 + 16 * c.entry;
    EXPECT_EQ(static_cast<std::uint8_t>(icon[e]), c.side);
    EXPECT_EQ(static_cast<std::uint8_t>(icon[e + 2]), c.colours);
    EXPECT_EQ(LeWordAt(icon, e + 4), 0u);  // planes
    EXPECT_EQ(LeWordAt(icon, e + 6), 0u);  // bit count
    // An AND row is 4 bytes for both widths, 16 being padded to 32 bits.
    const std::uint32_t size = 40 + c.paletteBytes + c.xorBytes + static_cast<std::uint32_t>(c.side * 4);
    EXPECT_EQ(LeDwordAt(icon, e + 8), size);
    // Offsets count from the icon's first byte, not the stream's.
    EXPECT_EQ(LeDwordAt(icon, e + 12), expectOffset);
    expectOffset += size;
    // The image header holds twice the height, for the colour rows and the AND rows.
    EXPECT_EQ(LeDwordAt(icon, LeDwordAt(icon, e + 12) + 8), static_cast<std::uint32_t>(c.side * 2));
  }
  // The count left in the params is that of the last image, at 8 bits, not the 16 of the first.
  EXPECT_EQ(w.params.ColorMapCount, 256);
}

TEST(IcoWrite, ReadsBackThroughTheReader) {
  Writer w(16);
  const std::string icon = w.Write({{16, 16}}, {24});
  TMemoryStream s;
  image_tools::LoadStream(s, icon);
  TRKBitmap back;
  TIOParamsVals p(nullptr);
  TProgressRec progress;
  TRKMask* mask = nullptr;
  ICOReadStream(s, back, p, false, progress, mask, false);
  // The reader hands the mask over through the pointer, and the caller has to delete it.
  delete mask;
  // Column 5 gives blue 40 and row 9 gives green 72, so swapped axes or a flipped image would
  // fail.
  EXPECT_EQ(back.GetPixels_rk24RGB(5, 9).b, 40);
  EXPECT_EQ(back.GetPixels_rk24RGB(5, 9).g, 72);
}

// Stopped before its second image, the icon is not written at all.
TEST(IcoWrite, AnIconThatFailsWritesNothing) {
  Writer w(32);
  // A report of 0 percent lets the work begin; the first one above 0 raises the flag that progress
  // points to.
  w.progress.OnProgress = [&w](TObject*, std::int32_t percent) { w.aborting = percent > 0; };
  TMemoryStream s;
  ICOWriteStream(s, w.raster, w.params, w.progress, std::vector<TIOICOSize>{{32, 32}, {16, 16}},
                 std::vector<std::int32_t>{24, 8});
  EXPECT_TRUE(w.aborting);
  // Neither a directory nor the finished first image may remain in the stream.
  EXPECT_EQ(s.Size(), 0);
}

TEST(IcoWrite, ShortWriteIsAFailure) {
  Writer w(32);
  // The whole icon takes 22 + 40 + 3072 + 128 = 3262 bytes, far more than 300.
  image_tools::ShortWriteStream s(300);
  ICOWriteStream(s, w.raster, w.params, w.progress, std::vector<TIOICOSize>{{32, 32}}, std::vector<std::int32_t>{24});
  EXPECT_TRUE(w.aborting);
}

// A 16-pixel image of a 32-pixel ramp is the ramp halved by the linear resampler: each
// pixel lies between its two source columns.
TEST(IcoWrite, OtherSizesAreResampled) {
  Writer w(32);
  const std::string icon = w.Write({{16, 16}}, {24});
  ASSERT_FALSE(w.aborting);
  TMemoryStream s;
  image_tools::LoadStream(s, icon);
  TRKBitmap back;
  TIOParamsVals p(nullptr);
  TProgressRec progress;
  TRKMask* mask = nullptr;
  ICOReadStream(s, back, p, false, progress, mask, false);
  delete mask;
  ASSERT_EQ(back.Width, 16);
  ASSERT_EQ(back.Height, 16);
  // Pixel 5 comes from columns 10 and 11, blue 80 and 88; the bounds 72 and 96 allow one ramp step
  // to either side. The outermost pixels are left out of these bounds, and the last check keeps
  // the ramp from falling.
  for (std::int32_t x = 1; x < 15; ++x) {
    const std::int32_t blue = back.GetPixels_rk24RGB(x, 0).b;  // the source's blue is x * 8
    EXPECT_GE(blue, 2 * x * 8 - 8) << x;
    EXPECT_LE(blue, 2 * x * 8 + 16) << x;
    EXPECT_LE(back.GetPixels_rk24RGB(x - 1, 0).b, blue) << x;
  }
}

TEST(IcoWriteImages, OneImagePerRasterAtItsOwnSizeAndDepth) {
  Writer a(16), b(8);
  // One sample of 4 bits makes b a 16-colour image, while a keeps its default params and is
  // written at 24 bits. The second directory entry starts at byte 22.
  b.params.BitsPerSample = 4;
  b.params.SamplesPerPixel = 1;
  const TIcoImage images[] = {{&a.raster, &a.params}, {&b.raster, &b.params}};
  TMemoryStream s;
  bool aborting = false;
  TProgressRec progress;
  progress.Aborting = &aborting;
  ICOWriteImages(s, images, progress);
  const std::string icon = image_tools::StreamBytes(s);
  EXPECT_EQ(LeWordAt(icon, 4), 2u);
  EXPECT_EQ(static_cast<std::uint8_t>(icon[6]), 16);
  EXPECT_EQ(LeWordAt(icon, 6 + 6), 24u);
  EXPECT_EQ(static_cast<std::uint8_t>(icon[22]), 8);
  EXPECT_EQ(static_cast<std::uint8_t>(icon[22 + 2]), 16);
  // The writer stores the palette it made in the params of the raster concerned.
  EXPECT_EQ(b.params.ColorMapCount, 16);
}

}  // namespace

TEST(IcoWriteImages, TheFileFormHoldsWhatTheStreamFormWrites) {
  Writer a(16), b(8);
  const TIcoImage images[] = {{&a.raster, &a.params}, {&b.raster, &b.params}};
  TMemoryStream s;
  bool aborting = false;
  TProgressRec progress;
  progress.Aborting = &aborting;
  ICOWriteImages(s, images, progress);
  image_tools::ToolDir dir;
  // The same params serve both writes, so the colour settings left by the first must lead the
  // second to identical bytes.
  RKWriteICOImages(dir / "two.ico", images);
  EXPECT_EQ(image_tools::ReadFile(dir / "two.ico"), image_tools::StreamBytes(s));
  ASSERT_TRUE(dir.Run("/usr/bin/identify -format '%wx%h\\n' two.ico")) << dir.Log();
  EXPECT_EQ(dir.Log(), "16x16\n8x8\n");
  // A file that cannot be created is reported by an exception, as this form has no abort flag to
  // set.
  EXPECT_THROW(RKWriteICOImages(dir / "no/such/folder.ico", images), EFCreateError);
}
