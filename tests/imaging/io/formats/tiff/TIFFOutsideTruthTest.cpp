// Pages written by tiffcp, tiffset, ImageMagick and PIL (make_tiff_fixtures.py) read to the
// pixels that PIL or ImageMagick give for their uncompressed copies.
#include <gtest/gtest.h>

#include <QImage>
#include <QTemporaryDir>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "imaging/io/codecs/lzw/TIFFLZW.h"
#include "imaging/io/formats/tiff/TIFFRead.h"
#include "platform/rtl/files/FileStream.h"

namespace {

// One line of the manifest. The name leads to the reference PNG and the file to the TIFF; kind
// turns on the extra checks for jpeg and alpha, and a nonzero orientation asks the reader to apply
// it.
struct Case {
  std::string name;
  std::string file;
  std::string kind;
  int orientation;
  int page;
};

class TIFFOutsideTruth : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new QTemporaryDir();
    const std::string command = std::string("/usr/bin/python3 ") + TIFF_FIXTURE_SCRIPT + " " + Dir();
    // A failed assertion returns from the set-up at once, so the message names the tools that the
    // script needs.
    ASSERT_EQ(std::system(command.c_str()), 0) << "scripts/setup installs libtiff-tools, ImageMagick and PIL";
    RKInstallTIFFLZW();
  }
  // Deleting a QTemporaryDir also removes the folder with the fixtures.
  static void TearDownTestSuite() { delete dir_; }
  static std::string Dir() { return dir_->path().toStdString(); }

  static std::vector<Case> Manifest() {
    std::ifstream in(Dir() + "/manifest.txt");
    std::vector<Case> cases;
    // Fields are split at white space, so names cannot hold blanks. A missing file gives an empty
    // list, which the size check in the pixel test catches.
    Case c;
    while (in >> c.name >> c.file >> c.kind >> c.orientation >> c.page) cases.push_back(c);
    return cases;
  }

  static QTemporaryDir* dir_;
};
QTemporaryDir* TIFFOutsideTruth::dir_ = nullptr;

// Filled in place through a reference. The abort flag lives here because the reader gets a pointer
// to it and the test looks at it after Load has returned.
struct Loaded {
  TRKBitmap bitmap;
  std::unique_ptr<TRKMask> mask;
  TIOParamsVals params{nullptr};
  bool aborting = false;
  std::int32_t pages = 0;
};

// Of the case only page and orientation are used, so callers without a manifest line may fill in
// the other fields freely.
void Load(const std::string& path, const Case& c, Loaded& out) {
  TMemoryStream stream;
  std::ifstream file(path, std::ios::binary);
  std::stringstream bytes;
  bytes << file.rdbuf();
  const std::string data = bytes.str();
  stream.Write(data.data(), static_cast<std::int32_t>(data.size()));
  stream.SetPosition(0);
  out.params.TIFF_ImageIndex = c.page;
  out.params.TIFF_ApplyOrientation = c.orientation != 0;
  TProgressRec progress;
  progress.Aborting = &out.aborting;
  TRKMask* mask = nullptr;
  TIFFReadStream(&out.bitmap, stream, out.pages, &out.params, progress, false, mask, true, false);
  // Takes ownership of the mask the reader handed back; null leaves out.mask empty, which the
  // alpha check tests for.
  out.mask.reset(mask);
}

TEST_F(TIFFOutsideTruth, PagesReadToTheIndependentReadersPixels) {
  const auto cases = Manifest();
  // Without this an empty or truncated manifest would let the loop pass with little or nothing
  // compared.
  ASSERT_GT(cases.size(), 50u);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file + " page " + std::to_string(c.page));
    Loaded got;
    Load(Dir() + "/" + c.file, c, got);
    ASSERT_FALSE(got.aborting);
    // ARGB32 is not premultiplied, so the colours of half-transparent pixels stay as stored and
    // can be compared directly with the bitmap's.
    const QImage ref =
        QImage(QString::fromStdString(Dir() + "/" + c.name + ".png")).convertToFormat(QImage::Format_ARGB32);
    ASSERT_FALSE(ref.isNull());
    ASSERT_EQ(got.bitmap.Width, ref.width());
    ASSERT_EQ(got.bitmap.Height, ref.height());
    // Wrong pixels are counted and reported once, so a bad page gives one failure instead of one
    // for each pixel.
    int wrong = 0;
    for (int y = 0; y < ref.height(); ++y)
      for (int x = 0; x < ref.width(); ++x) {
        const QRgb want = ref.pixel(x, y);
        const TRGB have = got.bitmap.GetPixels(x, y);
        if (have.r != qRed(want) || have.g != qGreen(want) || have.b != qBlue(want)) ++wrong;
      }
    EXPECT_EQ(wrong, 0);
    if (c.kind == "jpeg") {
      // Each strip is decoded with a record of its own: the page keeps the file's resolution.
      Loaded plain;
      // The uncompressed page serves as the yardstick for the resolution and width the record
      // should hold.
      Load(Dir() + "/rgb_none.tif", Case{"rgb", "rgb_none.tif", "rgb", 0, 0}, plain);
      EXPECT_EQ(got.params.DpiX, plain.params.DpiX);
      EXPECT_EQ(got.params.DpiY, plain.params.DpiY);
      EXPECT_EQ(got.params.Width, plain.params.Width);
    }
    if (c.kind == "alpha") {
      ASSERT_TRUE(got.mask);
      ASSERT_EQ(got.mask->Width, ref.width());
      ASSERT_EQ(got.mask->Height, ref.height());
      int wrongAlpha = 0;
      // The mask is expected to hold alpha itself, 255 for opaque, with no inversion.
      for (int y = 0; y < ref.height(); ++y)
        for (int x = 0; x < ref.width(); ++x)
          if (got.mask->GetPixel(x, y) != qAlpha(ref.pixel(x, y))) ++wrongAlpha;
      EXPECT_EQ(wrongAlpha, 0);
    }
  }
}

TEST_F(TIFFOutsideTruth, ExifSubDirectoryAndIPTCOfExiftool) {
  Loaded got;
  Load(Dir() + "/exif.tif", Case{"rgb", "exif.tif", "rgb", 0, 0}, got);
  ASSERT_FALSE(got.aborting);
  // Text fields keep their terminating zero, so the expected strings give explicit lengths: seven
  // letters and a zero make 8.
  EXPECT_EQ(got.params.EXIF_Make, std::string("Tolvane\0", 8));
  EXPECT_DOUBLE_EQ(got.params.EXIF_ExposureTime, 1.0 / 125);
  EXPECT_DOUBLE_EQ(got.params.EXIF_FNumber, 5.6);
  EXPECT_DOUBLE_EQ(got.params.EXIF_FocalLength, 35);
  EXPECT_EQ(got.params.GetEXIF_ISOSpeedRatings(0), 200);
  EXPECT_EQ(got.params.EXIF_DateTimeOriginal, std::string("2026:12:12 10:00:00\0", 20));
  EXPECT_EQ(got.params.EXIF_ExifVersion, "0232");
  // EXIF puts an eight-byte character code in front of a user comment; the loader splits it from
  // the text, which is checked next.
  EXPECT_EQ(got.params.EXIF_UserCommentCode, std::string("ASCII\0\0\0", 8));
  EXPECT_EQ(got.params.EXIF_UserComment, "beacon test");
  const auto& iptc = got.params.IPTC_Info;
  ASSERT_GE(iptc.GetCount(), 2);
  // IPTC names a field by record and dataset: 2, 5 is the title and 2, 25 a keyword.
  EXPECT_EQ(iptc.GetStrings(iptc.IndexOf(2, 5)), "Harbour");
  EXPECT_EQ(iptc.GetStrings(iptc.IndexOf(2, 25)), "alpha");
}

}  // namespace
