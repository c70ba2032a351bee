// Each built-in format written and read back through the one call, previews, transparency,
// and types without a filter.
#include <gtest/gtest.h>


#include "imaging/io/codecs/lzw/GIFLZW.h"
#include "imaging/io/dispatch/BuiltInFilters.h"
#include "imaging/io/formats/BuiltInFileTypes.h"
#include "imaging/io/formats/LZWHooks.h"
#include "imaging/io/formats/gif/GifEdit.h"
#include "tests/support/ImageTools.h"

namespace {

using namespace image_tools;

// 5 x 3 pixels, each its own colour.
void Paint(TRKBitmap& raster) {
  // The largest values are 160, 120 and 120, so nothing wraps in a byte. The 15 colours also fit a
  // GIF palette, which is why GIF can be expected to come back unchanged.
  raster.Allocate(5, 3, rk24RGB);
  for (std::int32_t y = 0; y < 3; ++y)
    for (std::int32_t x = 0; x < 5; ++x)
      raster.SetPixels_rk24RGB(x, y, TRGB{static_cast<std::uint8_t>(x * 40), static_cast<std::uint8_t>(y * 60),
                                          static_cast<std::uint8_t>((x + y) * 20)});
}

TEST(BuiltInFilters, EachFormatReadsBackWhatItWrote) {
  struct Case {
    std::int32_t type;
    // False for JPEG and the two JPEG 2000 types, whose pixels may change; for them only the size
    // is compared.
    bool lossless;
  };
  const Case cases[] = {{rkftTIFF, true}, {rkftGIF, true}, {rkftJPEG, false}, {rkftPCX, true},
                        {rkftBMP, true},  {rkftICO, true}, {rkftPNG, true},   {rkftTGA, true},
                        {rkftPXM, true},  {rkftJP2, false}, {rkftJ2K, false}};
  // GIF takes its LZW coder from global hooks, and both its rows fail without them.
  RKInstallGIFLZW();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    ReadTarget written;
    Paint(written.raster);
    // The icon writer takes its image size and depth from the parameters; the other formats in the
    // table are not concerned.
    written.params.ICO_Sizes[0] = {5, 3};
    written.params.ICO_BitCount[0] = 24;
    TMemoryStream s;
    EXPECT_TRUE(HasBuiltInWriter(c.type));
    WriteBuiltInFormat(c.type, s, written.raster, written.params, written.progress);
    ASSERT_FALSE(written.aborting);

    ReadTarget read;
    s.SetPosition(0);
    EXPECT_TRUE(HasBuiltInReader(c.type));
    ReadBuiltInFormat(c.type, s, read.raster, read.params, read.progress, {});
    ASSERT_FALSE(read.aborting);
    EXPECT_EQ(read.raster.Width, 5);
    EXPECT_EQ(read.raster.Height, 3);
    if (c.lossless) {
      EXPECT_TRUE(SamePixels(read.raster, written.raster));
    }
  }
}

TEST(BuiltInFilters, APreviewFillsOnlyTheParameters) {
  ReadTarget written;
  Paint(written.raster);
  TMemoryStream s;
  WriteBuiltInFormat(rkftTIFF, s, written.raster, written.params, written.progress);
  s.SetPosition(0);
  ReadTarget read;
  // A small raster of another size and format stands ready as a marker: if the preview touched it,
  // the width or the pixel format below would differ.
  read.raster.Allocate(2, 2, rk1g);
  // The first option asks for a preview: the image's width of 5 arrives in the parameters while
  // the raster stays 2 wide.
  const TBuiltInReadResult result = ReadBuiltInFormat(rkftTIFF, s, read.raster, read.params, read.progress, {true, 0});
  EXPECT_FALSE(read.aborting);
  EXPECT_EQ(read.params.Width, 5);
  EXPECT_EQ(result.PageCount, 1);
  EXPECT_EQ(read.raster.Width, 2);
  EXPECT_EQ(read.raster.PixelFormat, rk1g);
}

TEST(BuiltInFilters, TransparencyTravelsAsAMask) {
  for (std::int32_t type : std::initializer_list<std::int32_t>{rkftPNG, rkftTGA}) {
    ReadTarget written;
    Paint(written.raster);
    written.raster.GetAlphaChannel()->Fill(255);
    // One fully transparent pixel in an opaque image shows both that the mask is filled and that
    // it is not shifted or inverted.
    written.raster.SetAlpha(1, 1, 0);
    TMemoryStream s;
    WriteBuiltInFormat(type, s, written.raster, written.params, written.progress);
    s.SetPosition(0);
    ReadTarget read;
    const TBuiltInReadResult result = ReadBuiltInFormat(type, s, read.raster, read.params, read.progress, {});
    // Stops the test here when there is no mask, because the next lines dereference it.
    ASSERT_TRUE(result.Mask) << type;
    EXPECT_EQ(result.Mask->GetPixel(1, 1), 0) << type;
    EXPECT_EQ(result.Mask->GetPixel(0, 0), 255) << type;
  }
}

TEST(BuiltInFilters, AGifTellsItsFramesAndReadsTheOneAsked) {
  RKInstallGIFLZW();
  ReadTarget written;
  Paint(written.raster);
  TMemoryStream s;
  WriteBuiltInFormat(rkftGIF, s, written.raster, written.params, written.progress);
  // The second frame has another size than the first, 2 x 4 against 5 x 3, so the width alone
  // tells which frame was read.
  written.raster.Allocate(2, 4, rk24RGB);
  // Frames are counted from 0, so index 1 puts the new frame behind the first. The insert returns
  // the new number of frames, 2.
  written.params.GIF_ImageIndex = 1;
  s.SetPosition(0);
  ASSERT_EQ(_InsertGifImStream(s, written.raster, written.params, written.progress), 2);

  for (bool preview : {false, true}) {
    SCOPED_TRACE(preview);
    ReadTarget read;
    read.params.GIF_ImageIndex = 1;
    s.SetPosition(0);
    const TBuiltInReadResult result = ReadBuiltInFormat(rkftGIF, s, read.raster, read.params, read.progress, {preview, 0});
    EXPECT_FALSE(read.aborting);
    EXPECT_EQ(result.PageCount, 2);
    EXPECT_EQ(read.params.Width, 2);
    // The raster starts empty and a preview leaves it so, while the frame's width still reaches
    // the parameters.
    EXPECT_EQ(read.raster.Width, preview ? 0 : 2);
    // The frame's transparency comes as a mask, except in a preview.
    EXPECT_EQ(result.Mask != nullptr, !preview);
  }
}

// The library has no LZW coder of its own: without the host's, GIF is neither read nor written.
TEST(BuiltInFilters, GifWithoutTheLZWHooksFails) {
  // The sample is written while the hooks are in place, so the failed read further down can only
  // come from their absence.
  RKInstallGIFLZW();
  ReadTarget written;
  Paint(written.raster);
  TMemoryStream s;
  WriteBuiltInFormat(rkftGIF, s, written.raster, written.params, written.progress);
  ASSERT_FALSE(written.aborting);
  // These are globals shared by the whole process. They are installed again at the end so that
  // later tests can use GIF.
  DefGIF_LZWDECOMPFUNC = nullptr;
  DefGIF_LZWCOMPFUNC = nullptr;

  ReadTarget t;
  s.SetPosition(0);
  ReadBuiltInFormat(rkftGIF, s, t.raster, t.params, t.progress, {});
  EXPECT_TRUE(t.aborting);
  EXPECT_EQ(t.raster.Width, 0);
  // The progress record reports through this flag, so it is cleared to let the write show a
  // failure of its own. The failed read left the raster empty, so it is painted again to give the
  // writer a real image.
  t.aborting = false;
  Paint(t.raster);
  TMemoryStream out;
  WriteBuiltInFormat(rkftGIF, out, t.raster, t.params, t.progress);
  EXPECT_TRUE(t.aborting);
  RKInstallGIFLZW();
}

TEST(BuiltInFilters, TypesWithoutAFilterFail) {
  for (std::int32_t type : std::initializer_list<std::int32_t>{rkftNone, rkftWMF, rkftEMF, 250}) {
    ReadTarget t;
    Paint(t.raster);
    TMemoryStream s;
    // The content looks like a GIF, but the type passed in decides, so it must not be read as one.
    LoadStream(s, "GIF89a and more");
    EXPECT_FALSE(HasBuiltInReader(type));
    EXPECT_FALSE(HasBuiltInWriter(type));
    ReadBuiltInFormat(type, s, t.raster, t.params, t.progress, {});
    EXPECT_TRUE(t.aborting) << type;
    t.aborting = false;
    WriteBuiltInFormat(type, s, t.raster, t.params, t.progress);
    EXPECT_TRUE(t.aborting) << type;
  }
  // Cursors can be read but not written, so the two questions have to be asked separately.
  EXPECT_TRUE(HasBuiltInReader(rkftCUR));
  EXPECT_FALSE(HasBuiltInWriter(rkftCUR));
}

}  // namespace
