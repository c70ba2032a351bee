// Files that independent tools wrote in every format the component reads, cut short as a
// failed copy or download leaves them: each cut file either fails to load or loads exactly
// the whole file's pixels. A cut JPEG may load what it holds, but then says so through its
// warning count.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "imaging/io/formats/BuiltInFileTypes.h"
#include "imaging/io/formats/FileFormats.h"
#include "tests/imaging/io/component/CutFiles.h"

namespace {

using namespace image_tools;
using cut_files::Load;

// A 120 x 90 picture, its 200- and 16-colour versions and a black and white one, written in
// every format the component reads.
const char* kMakeFiles =
    // ImageMagick, in one run: each -write takes the settings given before it.
    "/usr/bin/convert -size 120x90 -seed 7 plasma:fractal -depth 8 -write p.ppm -write a.bmp -write a.png "
    "-write rgb.pcx -write magick.jpg -write a.ico -write a.cur -write a.pgm -compress none -write plain.tif "
    "-write plain.ppm -compress RLE -write rle.tga +compress '(' +clone -threshold 50% -write bw.pbm +delete ')' "
    "'(' +clone -colors 16 -write q16.ppm +delete ')' -colors 200 -write q200.ppm -type palette -write pal.pcx "
    "-write a.gif -compress none -write palette.tif -compress RLE bmp3:rle.bmp && "
    // libtiff's tools write a page's directory, and the arrays it points to, after its data:
    // strips, tiles, JPEG tiles with their tables, fax pages and a big-endian page.
    "tiffcp -c none -r 8 plain.tif strips.tif && tiffcp -c lzw -r 8 plain.tif lzw.tif && "
    "tiffcp -c packbits -r 8 plain.tif packbits.tif && tiffcp -t -w 32 -l 32 plain.tif tiles.tif && "
    "tiffcp -c jpeg:r -t -w 32 -l 32 plain.tif jpegtiles.tif && tiffcp -B -c lzw plain.tif bigendian.tif && "
    "pnmtotiff bw.pbm > bw.tif && tiffcp -c g4 bw.tif g4.tif && tiffcp -c g3:2d -r 16 bw.tif g3.tif && "
    // netpbm, cjpeg and OpenJPEG.
    "ppmtopcx -8bit q200.ppm > netpbm8.pcx && ppmtopcx -24bit p.ppm > netpbm24.pcx && "
    "ppmtopcx -packed q16.ppm > packed.pcx && ppmtopcx -planes=4 q16.ppm > planes.pcx && ppmtopcx bw.pbm > bw.pcx && "
    "ppmtobmp p.ppm > netpbm.bmp && pnmtopng q200.ppm > netpbm.png && ppmtotga -rgb p.ppm > netpbm.tga && "
    "cp p.ppm a.ppm && cp bw.pbm a.pbm && cjpeg p.ppm > a.jpg && cjpeg -progressive p.ppm > progressive.jpg && "
    "opj_compress -i p.ppm -o a.jp2 && opj_compress -i p.ppm -o a.j2k && "
    // PIL.
    "/usr/bin/python3 -c \"from PIL import Image\n"
    "p = Image.open('p.ppm')\n"
    "q = p.quantize(200)\n"
    "p.save('pil.tif', compression='tiff_lzw')\n"
    "q.save('pil_palette.tif')\n"
    "p.save('pil.pcx')\n"
    "q.save('pil_palette.pcx')\n"
    "p.save('pil.bmp')\n"
    "q.save('pil_palette.bmp')\n"
    "p.save('pil.png')\n"
    "q.save('pil.gif')\n"
    "p.save('pil.jpg')\n"
    "p.save('pil.tga', rle=True)\n"
    "p.save('pil.jp2')\n"
    "p.save('pil.ico', sizes=[(64, 64)])\"";

struct File {
  const char* name;
  std::int32_t type;
};

const File kFiles[] = {
    {"plain.tif", rkftTIFF}, {"bw.tif", rkftTIFF}, {"strips.tif", rkftTIFF}, {"lzw.tif", rkftTIFF},
    {"packbits.tif", rkftTIFF}, {"tiles.tif", rkftTIFF}, {"jpegtiles.tif", rkftTIFF}, {"bigendian.tif", rkftTIFF},
    {"g4.tif", rkftTIFF}, {"g3.tif", rkftTIFF}, {"palette.tif", rkftTIFF}, {"pil.tif", rkftTIFF},
    {"pil_palette.tif", rkftTIFF},
    {"pal.pcx", rkftPCX}, {"rgb.pcx", rkftPCX}, {"netpbm8.pcx", rkftPCX}, {"netpbm24.pcx", rkftPCX},
    {"packed.pcx", rkftPCX}, {"planes.pcx", rkftPCX}, {"bw.pcx", rkftPCX}, {"pil.pcx", rkftPCX},
    {"pil_palette.pcx", rkftPCX},
    {"a.bmp", rkftBMP}, {"rle.bmp", rkftBMP}, {"netpbm.bmp", rkftBMP}, {"pil.bmp", rkftBMP},
    {"pil_palette.bmp", rkftBMP},
    {"a.png", rkftPNG}, {"netpbm.png", rkftPNG}, {"pil.png", rkftPNG},
    {"a.gif", rkftGIF}, {"pil.gif", rkftGIF},
    {"a.jpg", rkftJPEG}, {"progressive.jpg", rkftJPEG}, {"magick.jpg", rkftJPEG}, {"pil.jpg", rkftJPEG},
    {"netpbm.tga", rkftTGA}, {"rle.tga", rkftTGA}, {"pil.tga", rkftTGA},
    {"a.ppm", rkftPXM}, {"a.pgm", rkftPXM}, {"a.pbm", rkftPXM}, {"plain.ppm", rkftPXM},
    {"a.ico", rkftICO}, {"pil.ico", rkftICO}, {"a.cur", rkftCUR},
    {"a.jp2", rkftJP2}, {"pil.jp2", rkftJP2}, {"a.j2k", rkftJ2K},
};

// Where a file is cut: at a share of its length, or short of its end by a few bytes.
std::vector<std::size_t> CutSizes(std::size_t size) {
  std::vector<std::size_t> cuts;
  for (int percent : {10, 20, 30, 40, 50, 60, 70, 80, 90, 95, 99}) cuts.push_back(size * percent / 100);
  for (std::size_t lost : {1, 10, 100, 300})
    if (lost < size) cuts.push_back(size - lost);
  return cuts;
}

class CutFiles : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    cut_files::InstallLzwCoders();
    dir_ = new ToolDir();
    ASSERT_TRUE(dir_->Run(kMakeFiles)) << "scripts/setup installs the tools" << dir_->Log();
  }
  static void TearDownTestSuite() { delete dir_; }

  static ToolDir* dir_;
};
ToolDir* CutFiles::dir_ = nullptr;

TEST_F(CutFiles, FailOrGiveTheWholeFilesPixels) {
  for (const File& f : kFiles) {
    SCOPED_TRACE(f.name);
    const std::string whole = ReadFile(*dir_ / f.name);
    TRastekIO full(nullptr);
    Load(full, whole, f.type);
    ASSERT_FALSE(full.Aborting);
    ASSERT_GT(full.GetRKBitmap()->Width, 0);
    for (const std::size_t size : CutSizes(whole.size())) {
      SCOPED_TRACE("cut to " + std::to_string(size) + " of " + std::to_string(whole.size()) + " bytes");
      TRastekIO cut(nullptr);
      Load(cut, whole.substr(0, size), f.type);
      if (cut.Aborting) continue;
      if (f.type == rkftJPEG && cut.IOParams->JPEG_WarningCount > 0) continue;
      EXPECT_TRUE(SamePixels(*cut.GetRKBitmap(), *full.GetRKBitmap()));
    }
  }
}

}  // namespace
