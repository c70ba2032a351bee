// Page operations on TIFF and icon files written in the test: what they return, what the
// files hold afterwards, and outputs that are one of the files read.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "imaging/io/formats/ico/IcoFilter.h"
#include "imaging/io/formats/tiff/TIFFRead.h"
#include "imaging/io/formats/tiff/TIFFWrite.h"
#include "imaging/io/multipage/MultiPageFiles.h"
#include "platform/rtl/files/FileStream.h"
#include "tests/support/ImageTools.h"

namespace {

using namespace image_tools;

// A TIFF whose page i is Widths[i] x 2 grey pixels.
std::string Pages(const std::vector<std::int32_t>& widths) {
  TMemoryStream s;
  for (std::size_t i = 0; i < widths.size(); ++i) {
    ReadTarget t;
    t.raster.Allocate(widths[i], 2, rk24RGB);
    t.params.TIFF_ImageIndex = static_cast<std::int32_t>(i);
    s.SetPosition(0);
    TIFFWriteStream(s, i > 0, t.raster, t.params, t.progress);
  }
  return StreamBytes(s);
}

// The widths of the pages of a TIFF file, read through the reader.
std::vector<std::int32_t> Widths(const std::string& path) {
  TFileStream file(path, fmOpenRead);
  const std::int32_t pages = _EnumTIFFImStream(file);
  std::vector<std::int32_t> widths;
  for (std::int32_t i = 0; i < pages; ++i) {
    ReadTarget t;
    t.params.TIFF_ImageIndex = i;
    std::int32_t count = 0;
    file.SetPosition(0);
    TIFFReadStream(nullptr, file, count, &t.params, t.progress, true, t.mask, true, true);
    widths.push_back(t.params.Width);
  }
  return widths;
}

class MultiPageFilesTest : public ::testing::Test {
 protected:
  std::string File(const std::string& name, const std::string& bytes) {
    WriteFile(dir_ / name, bytes);
    return dir_ / name;
  }
  ToolDir dir_;
};

TEST_F(MultiPageFilesTest, DeletingGroupsDeletesExactlyThePagesListed) {
  struct Case {
    const char* name;
    std::vector<std::int32_t> indexes;
    std::int32_t left;
    std::vector<std::int32_t> widths;
  };
  const Case cases[] = {
      {"ascending", {0, 2}, 3, {2, 4, 5}},
      {"descending", {2, 0}, 3, {2, 4, 5}},
      {"twice and beyond", {4, 1, 1, 9}, 3, {1, 3, 4}},
      {"none", {}, 5, {1, 2, 3, 4, 5}},
  };
  for (const Case& c : cases) {
    const std::string path = File("five.tif", Pages({1, 2, 3, 4, 5}));
    EXPECT_EQ(DeleteTIFFImGroup(path, c.indexes), c.left) << c.name;
    EXPECT_EQ(Widths(path), c.widths) << c.name;
  }
}

TEST_F(MultiPageFilesTest, DeletingAPageShortensTheFile) {
  const std::string path = File("three.tif", Pages({30, 31, 32}));
  const auto before = std::filesystem::file_size(path);
  EXPECT_EQ(DeleteTIFFIm(path, 1), 2);
  EXPECT_EQ(Widths(path), (std::vector<std::int32_t>{30, 32}));
  EXPECT_LT(std::filesystem::file_size(path), before);
  EXPECT_EQ(EnumTIFFIm(path), 2);
}

TEST_F(MultiPageFilesTest, ExtractingAndInsertingPagesBetweenFiles) {
  const std::string three = File("three.tif", Pages({1, 2, 3}));
  const std::string two = File("two.tif", Pages({7, 8}));
  const std::string out = File("out.tif", std::string(5000, 'x'));
  ExtractTIFFImageFile(three, out, 2);
  EXPECT_EQ(Widths(out), (std::vector<std::int32_t>{3}));
  InsertTIFFImageFile(three, two, out, 1);
  EXPECT_EQ(Widths(out), (std::vector<std::int32_t>{1, 7, 8, 2, 3}));
}

TEST_F(MultiPageFilesTest, AnOutputThatIsAFileBeingReadIsRefusedBeforeItIsCreated) {
  const std::string bytes = Pages({1, 2, 3});
  const std::string three = File("three.tif", bytes);
  const std::string two = File("two.tif", Pages({7, 8}));
  std::filesystem::create_hard_link(three, dir_ / "link.tif");
  EXPECT_THROW(ExtractTIFFImageFile(three, three, 0), EFCreateError);
  EXPECT_THROW(ExtractTIFFImageFile(three, dir_ / "link.tif", 0), EFCreateError);
  EXPECT_THROW(ExtractTIFFImageFile(three, dir_ / "./three.tif", 0), EFCreateError);
  EXPECT_THROW(InsertTIFFImageFile(two, three, three, 0), EFCreateError);
  EXPECT_THROW(InsertTIFFImageFile(three, two, dir_ / "link.tif", 0), EFCreateError);
  EXPECT_EQ(ReadFile(three), bytes);
}

TEST_F(MultiPageFilesTest, MissingFilesRaise) {
  const std::string missing = dir_ / "missing.tif";
  EXPECT_THROW(EnumTIFFIm(missing), EFOpenError);
  EXPECT_THROW(EnumICOIm(missing), EFOpenError);
  EXPECT_THROW(DeleteTIFFIm(missing, 0), EFOpenError);
  EXPECT_THROW(ExtractTIFFImageFile(missing, dir_ / "out.tif", 0), EFOpenError);
  EXPECT_FALSE(std::filesystem::exists(dir_ / "out.tif"));
}

TEST_F(MultiPageFilesTest, CountsTheImagesOfAnIconFileAndThePagesOfAStream) {
  ReadTarget t;
  t.raster.Allocate(8, 8, rk24RGB);
  TMemoryStream icon;
  const TIOICOSize sizes[] = {{8, 8}, {4, 4}, {2, 2}};
  const std::int32_t bits[] = {24, 8, 1};
  ICOWriteStream(icon, t.raster, t.params, t.progress, sizes, bits);
  EXPECT_EQ(EnumICOIm(File("three.ico", StreamBytes(icon))), 3);

  TMemoryStream tiff;
  LoadStream(tiff, Pages({1, 2, 3, 4}));
  EXPECT_EQ(EnumTIFFStream(tiff), 4);
}

}  // namespace
