// Files that ImageMagick, tiffcp, cjpeg and netpbm wrote, loaded through the component by
// content with a name that says nothing, to the pixels the tools read; a TIFF the
// component put in the middle of a stream, which the tools read as a file of its own; and a
// frame the component added to an ImageMagick GIF, as PIL and ImageMagick see the file.

#include <gtest/gtest.h>

#include <string>

#include "imaging/io/codecs/lzw/GIFLZW.h"
#include "imaging/io/component/RastekIO.h"
#include "imaging/io/formats/BuiltInFileTypes.h"
#include "imaging/io/formats/FileFormats.h"
#include "imaging/io/multipage/MultiPageFiles.h"
#include "tests/support/ImageTools.h"

namespace {

using namespace image_tools;

class DispatchOutsideTruth : public ::testing::Test {
 protected:
  void SetUp() override {
    RKInstallGIFLZW();
    RKUpdateGIFStatus();
    ASSERT_TRUE(dir.Run(
        "convert -size 19x11 gradient:orange-navy -depth 8 base.ppm && "
        "for f in bmp png pcx gif; do convert base.ppm a.$f || exit 1; done && ppmtotga -rgb base.ppm >a.tga && "
        "convert base.ppm plain.tif && tiffcp -c packbits plain.tif a.tif && "
        "cjpeg -quality 95 base.ppm >a.jpg && djpeg -ppm a.jpg >jpg.ppm && cp base.ppm a.ppm"))
        << dir.Log();
  }
  ToolDir dir;
};

TEST_F(DispatchOutsideTruth, FilesLoadByContentToTheToolsPixels) {
  struct Case {
    const char* file;
    std::int32_t type;
    const char* expected;
  };
  const Case cases[] = {{"a.bmp", rkftBMP, "base.ppm"}, {"a.png", rkftPNG, "base.ppm"}, {"a.tga", rkftTGA, "base.ppm"},
                        {"a.pcx", rkftPCX, "base.ppm"}, {"a.tif", rkftTIFF, "base.ppm"}, {"a.ppm", rkftPXM, "base.ppm"},
                        {"a.gif", rkftGIF, "base.ppm"}, {"a.jpg", rkftJPEG, "jpg.ppm"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    TRastekIO io(nullptr);
    TMemoryStream s;
    LoadStream(s, ReadFile(dir / c.file));
    io.LoadFromStream(s);
    EXPECT_FALSE(io.Aborting);
    EXPECT_EQ(io.IOParams->FileType, c.type);
    if (c.type != rkftJPEG) {
      EXPECT_TRUE(SamePixels(*io.GetRKBitmap(), ReadNetpbm(dir / c.expected)));
    }

    // Under a name that says nothing, only content detection finds the format.
    ASSERT_TRUE(dir.Run(std::string("cp ") + c.file + " renamed.dat"));
    TRastekIO named(nullptr);
    named.LoadFromFile(dir / "renamed.dat");
    EXPECT_TRUE(named.Aborting);
    named.ParamsFromFile(dir / "renamed.dat");
    EXPECT_EQ(named.IOParams->FileType, rkftNone);
    named.LoadFromFileFormat(dir / "renamed.dat", c.type);
    EXPECT_FALSE(named.Aborting);
    EXPECT_EQ(named.GetRKBitmap()->Width, 19);
  }
}

TEST_F(DispatchOutsideTruth, ATIFFSavedIntoAStreamIsAFileOfItsOwn) {
  TRastekIO io(nullptr);
  RasterFrom(ReadNetpbm(dir / "base.ppm"), *io.GetRKBitmap());
  for (bool headers : {false, true}) {
    SCOPED_TRACE(headers);
    io.StreamHeaders = headers;
    TMemoryStream s;
    s.WriteBuffer(std::string(100, 'x').data(), 100);
    io.SaveToStreamTIFF(s);
    ASSERT_FALSE(io.Aborting);
    WriteFile(dir / "cut.tif", StreamBytes(s).substr(headers ? 112 : 100));
    ASSERT_TRUE(dir.Run("tiffinfo -D cut.tif >/dev/null && convert cut.tif -depth 8 cut.ppm")) << dir.Log();
    EXPECT_TRUE(SamePixels(*io.GetRKBitmap(), ReadNetpbm(dir / "cut.ppm")));
  }
}

TEST_F(DispatchOutsideTruth, AFrameInsertedIntoAGifIsSeenByTheTools) {
  // Two 80 x 80 frames on an 80 x 80 screen.
  ASSERT_TRUE(dir.Run("convert -size 80x80 xc:red xc:blue two.gif")) << dir.Log();
  TRastekIO io(nullptr);
  EXPECT_EQ(io.LoadFromFileGif(dir / "two.gif"), 2);
  ASSERT_FALSE(io.Aborting);
  io.GetRKBitmap()->Allocate(100, 50, rk24RGB);
  for (std::int32_t y = 0; y < 50; ++y)
    for (std::int32_t x = 0; x < 100; ++x) io.GetRKBitmap()->SetPixels_rk24RGB(x, y, TRGB{0, 255, 0});
  io.IOParams->GIF_XPos = 20;
  io.IOParams->GIF_YPos = 0;
  io.IOParams->GIF_ImageIndex = 1;
  EXPECT_EQ(io.InsertToFileGif(dir / "two.gif"), 3);
  EXPECT_FALSE(io.Aborting);
  EXPECT_EQ(EnumGifIm(dir / "two.gif"), 3);
  EXPECT_TRUE(CheckAniGif(dir / "two.gif"));

  // The screen grew to hold the new frame at x 20, the file loops for ever, and the new
  // frame is the second.
  ASSERT_TRUE(dir.Run("/usr/bin/python3 -c \"from PIL import Image; im = Image.open('two.gif'); "
                      "print(im.n_frames, im.size, im.info.get('loop')); im.seek(1); "
                      "print(im.convert('RGB').getpixel((70, 25)))\" >pil.txt && "
                      "identify two.gif | wc -l >identify.txt"))
      << dir.Log();
  EXPECT_EQ(ReadFile(dir / "pil.txt"), "3 (120, 80) 0\n(0, 255, 0)\n");
  EXPECT_EQ(std::stoi(ReadFile(dir / "identify.txt")), 3);

  TRastekIO reader(nullptr);
  reader.IOParams->GIF_ImageIndex = 1;
  reader.LoadFromFile(dir / "two.gif");
  EXPECT_FALSE(reader.Aborting);
  EXPECT_EQ(reader.IOParams->GIF_ImageCount, 3);
  EXPECT_EQ(reader.GetRKBitmap()->Width, 100);
  const TRGB corner = reader.GetRKBitmap()->GetPixels(99, 49);
  EXPECT_EQ(corner.g, 255);
  EXPECT_EQ(corner.r + corner.b, 0);
}

}  // namespace
