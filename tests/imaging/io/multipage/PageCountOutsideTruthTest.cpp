// Page counts of files made by tiffcp and ImageMagick, and of the files our page edits leave,
// agree with what identify counts.
#include <gtest/gtest.h>

#include "imaging/io/formats/tiff/TIFFRead.h"
#include "imaging/io/multipage/MultiPageFiles.h"
#include "tests/support/ImageTools.h"

namespace {

using namespace image_tools;

// The fixture builds its sample files afresh in the tool folder before each test, so one test may
// edit five.tif without changing what another sees.
class PageCountOutsideTruth : public ::testing::Test {
 protected:
  void SetUp() override {
    // five.tif gets five pages of differing size, depth and LZW-packed content; -B writes twoB.tif
    // in big-endian byte order, so counting must follow both byte orders.
    ASSERT_TRUE(dir_.Run(
        "convert -size 21x13 gradient:red-blue -depth 8 a.tif && "
        "convert -size 21x13 xc:white -type bilevel b.tif && "
        "convert -size 9x30 gradient:yellow-green -depth 8 c.tif && "
        "tiffcp -c lzw a.tif b.tif c.tif a.tif b.tif five.tif && tiffcp -B c.tif a.tif twoB.tif && "
        "convert -size 48x48 gradient:cyan-magenta -define icon:auto-resize=48,32,16 three.ico"))
        << dir_.Log();
  }

  // identify prints one line for each page, so the number of lines is the page count.
  std::int32_t Identified(const std::string& name) {
    EXPECT_TRUE(dir_.Run("identify " + name + " | wc -l >count.txt")) << dir_.Log();
    return std::stoi(ReadFile(dir_ / "count.txt"));
  }

  ToolDir dir_;
};

TEST_F(PageCountOutsideTruth, CountsAgreeWithIdentify) {
  EXPECT_EQ(EnumTIFFIm(dir_ / "five.tif"), 5);
  EXPECT_EQ(Identified("five.tif"), 5);
  EXPECT_EQ(EnumTIFFIm(dir_ / "twoB.tif"), Identified("twoB.tif"));
  EXPECT_EQ(EnumICOIm(dir_ / "three.ico"), 3);
  EXPECT_EQ(Identified("three.ico"), 3);
}

TEST_F(PageCountOutsideTruth, FilesLeftByPageEditsCountAsIdentifyCountsThem) {
  // Page indices start at 0 and may come in any order. Taking 3 and 0 from five pages leaves 3,
  // the expected result.
  EXPECT_EQ(DeleteTIFFImGroup(dir_ / "five.tif", {3, 0}), 3);
  EXPECT_EQ(Identified("five.tif"), 3);
  ExtractTIFFImageFile(dir_ / "five.tif", dir_ / "one.tif", 2);
  EXPECT_EQ(Identified("one.tif"), 1);
  // The three-page file is both source and target here: 3 + 3 = 6 pages, written to a third file.
  InsertTIFFImageFile(dir_ / "five.tif", dir_ / "five.tif", dir_ / "six.tif", 1);
  EXPECT_EQ(EnumTIFFIm(dir_ / "six.tif"), 6);
  EXPECT_EQ(Identified("six.tif"), 6);
}

}  // namespace
