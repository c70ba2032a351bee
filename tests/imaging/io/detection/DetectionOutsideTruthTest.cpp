// Files made by ImageMagick, tiffcp, cjpeg and netpbm, renamed so that their extension says
// nothing, are recognised by content; the extension check accepts them under their own
// extension.
#include <gtest/gtest.h>

#include "imaging/io/detection/FormatDetection.h"
#include "imaging/io/formats/BuiltInFileTypes.h"
#include "tests/support/ImageTools.h"

namespace {

using namespace image_tools;

struct CorpusFile {
  const char* name;
  std::int32_t type;
};

// Each made from a 23 x 17 gradient, base.ppm.
constexpr CorpusFile kCorpus[] = {
    {"a.bmp", rkftBMP},     {"a.gif", rkftGIF},     {"a.pcx", rkftPCX},     {"a.png", rkftPNG},
    {"a.tga", rkftTGA},     {"a.ico", rkftICO},     {"a.cur", rkftCUR},     {"a.jp2", rkftJP2},
    {"a.j2k", rkftJ2K},     {"a.tif", rkftTIFF},    {"b.tif", rkftTIFF},    {"a.jpg", rkftJPEG},
    {"a.pbm", rkftPXM},     {"a.pgm", rkftPXM},     {"base.ppm", rkftPXM},  {"plain.pgm", rkftPXM},
};

class DetectionOutsideTruth : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new ToolDir;
    ASSERT_TRUE(dir_->Run(
        "convert -size 23x17 gradient:orange-navy -depth 8 base.ppm && "
        "for f in bmp gif pcx png tga ico jp2 j2k; do convert base.ppm a.$f || exit 1; done && "
        // ImageMagick writes cursors with the icon's resource type; the type made 2.
        "cp a.ico a.cur && printf '\\002' | dd of=a.cur bs=1 seek=2 conv=notrunc 2>/dev/null && "
        "convert base.ppm plain.tif && tiffcp -c lzw plain.tif a.tif && tiffcp -B -c none plain.tif b.tif && "
        "cjpeg -quality 90 base.ppm >a.jpg && "
        "pbmmake -gray 23 17 >a.pbm && pgmmake 0.5 23 17 >a.pgm && pnmtoplainpnm a.pgm >plain.pgm"))
        << dir_->Log();
  }
  static void TearDownTestSuite() {
    delete dir_;
    dir_ = nullptr;
  }
  static ToolDir* dir_;
};
ToolDir* DetectionOutsideTruth::dir_ = nullptr;

TEST_F(DetectionOutsideTruth, EveryFileIsRecognisedWhateverItsExtensionSays) {
  for (const CorpusFile& f : kCorpus) {
    SCOPED_TRACE(f.name);
    const std::string path = *dir_ / f.name;
    EXPECT_EQ(FindFileFormat(path, true), f.type);
    ASSERT_TRUE(dir_->Run(std::string("cp ") + f.name + " renamed.dat")) << dir_->Log();
    EXPECT_EQ(FindFileFormat(*dir_ / "renamed.dat", false), f.type);
    EXPECT_EQ(FindFileFormat(*dir_ / "renamed.dat", true), rkftNone);

    // The same bytes 100 bytes into a stream.
    TMemoryStream s;
    LoadStream(s, std::string(100, '\x01') + ReadFile(path));
    s.SetPosition(100);
    EXPECT_EQ(FindStreamFormat(s), f.type);
    EXPECT_EQ(s.Position(), 100);
  }
}

}  // namespace
