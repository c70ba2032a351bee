// Files that ImageMagick, tiffcp, cjpeg and netpbm wrote, loaded through the component by
// content with a name that says nothing, to the pixels the tools read; and a TIFF the
// component put in the middle of a stream, which the tools read as a file of its own.

#include <gtest/gtest.h>

#include <string>

#include "imaging/io/component/RastekIO.h"
#include "imaging/io/formats/BuiltInFileTypes.h"
#include "tests/support/ImageTools.h"

namespace {

using namespace image_tools;

class DispatchOutsideTruth : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.Run(
        "convert -size 19x11 gradient:orange-navy -depth 8 base.ppm && "
        "for f in bmp png pcx; do convert base.ppm a.$f || exit 1; done && ppmtotga -rgb base.ppm >a.tga && "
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
                        {"a.jpg", rkftJPEG, "jpg.ppm"}};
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

}  // namespace
