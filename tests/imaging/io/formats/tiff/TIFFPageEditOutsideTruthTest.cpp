// Page edits checked by libtiff's tools: the rebuilt files pass tiffinfo -D, and every page
// that tiffsplit cuts from them is the same to tiffcmp as the page it came from.
#include <gtest/gtest.h>

#include "imaging/io/formats/tiff/TIFFPageEdit.h"
#include "tests/support/ImageTools.h"

namespace {

using namespace image_tools;

// The expected pages are cut from the sources by tiffsplit before any edit, so an edited file is
// judged against pages that the code under test never touched.
class TIFFPageEditOutsideTruth : public ::testing::Test {
 protected:
  // The tools' pages are made once for the suite; each test works on copies of them.
  static void SetUpTestSuite() {
    sources_ = new ToolDir;
    // Three pages of several strips (so that offsets and counts lie out of line): colour,
    // bilevel, palette; and a two-page file. The first page carries an EXIF directory.
    made_ = sources_->Run(
        "convert -size 37x23 gradient:red-blue -depth 8 a.tif && "
        "convert -size 37x23 xc:white -fill black -draw 'circle 18,11 18,3' -type bilevel b.tif && "
        "convert -size 37x23 gradient:yellow-green -colors 16 -type palette c.tif && "
        "convert -size 20x9 gradient:white-black -depth 8 d.tif && "
        "convert -size 11x30 gradient:cyan-magenta -depth 8 e.tif && "
        "for order in L B; do tiffcp -$order -r 4 -c lzw a.tif b.tif c.tif three$order.tif && "
        "exiftool -q -overwrite_original -ExposureTime=1/50 -ImageDescription=first three$order.tif && "
        "tiffcp -$order -r 3 d.tif e.tif two$order.tif && "
        "tiffsplit three$order.tif three${order}_ && tiffsplit two$order.tif two${order}_; done");
  }
  static void TearDownTestSuite() {
    delete sources_;
    sources_ = nullptr;
  }
  void SetUp() override {
    // The suite's result is checked for each test, so if the tools failed, every test reports
    // their log instead of comparing absent files.
    ASSERT_TRUE(made_) << sources_->Log();
    // The quotes end before the asterisk so that the shell still expands it. Tests write and
    // delete files, so they work on these copies.
    ASSERT_TRUE(dir_.Run("cp '" + (*sources_ / "") + "'*.tif .")) << dir_.Log();
  }

  std::string Path(const std::string& name) { return dir_ / name; }

  // The pages of File, each compared with tiffcmp to the split page named in Expected.
  void ExpectPages(const std::string& file, const std::vector<std::string>& expected) {
    SCOPED_TRACE(file);
    // With -D tiffinfo also reads and decodes the image data, so a strip offset that went wrong
    // shows up as well as a bad directory.
    ASSERT_TRUE(dir_.Run("tiffinfo -D " + file + " >/dev/null")) << dir_.Log();
    // Pages left from an earlier call are removed first; otherwise they could stand in for missing
    // pages or trip the last check.
    ASSERT_TRUE(dir_.Run("rm -f got_* && tiffsplit " + file + " got_")) << dir_.Log();
    // The suffixes tiffsplit gives, in page order. Six names serve at most five expected pages,
    // because the one after the last is needed to show that no further page exists.
    const char* names[] = {"aaa", "aab", "aac", "aad", "aae", "aaf"};
    for (std::size_t i = 0; i < expected.size(); ++i)
      EXPECT_TRUE(dir_.Run(std::string("tiffcmp got_") + names[i] + ".tif " + expected[i])) << i << dir_.Log();
    EXPECT_FALSE(dir_.Run(std::string("test -e got_") + names[expected.size()] + ".tif"));
  }

  static ToolDir* sources_;
  static bool made_;
  ToolDir dir_;
};

ToolDir* TIFFPageEditOutsideTruth::sources_ = nullptr;
bool TIFFPageEditOutsideTruth::made_ = false;

TEST_F(TIFFPageEditOutsideTruth, DeletingKeepsTheOtherPages) {
  struct Case {
    std::vector<std::int32_t> pages;
    std::int32_t kept;
    std::vector<std::string> left;
  };
  // The order of the indices does not matter, a repeated one counts once, and those outside the
  // file are ignored: 2, 2, -1 removes only the third page, and 5 removes none. The number
  // returned is that of the pages kept.
  const Case cases[] = {{{1}, 2, {"aaa", "aac"}}, {{0, 2}, 1, {"aab"}}, {{2, 0}, 1, {"aab"}},
                        {{2, 2, -1}, 2, {"aaa", "aab"}}, {{5}, 3, {"aaa", "aab", "aac"}}};
  for (const char* order : {"L", "B"}) {
    for (const Case& c : cases) {
      TMemoryStream stream;
      LoadStream(stream, ReadFile(Path(std::string("three") + order + ".tif")));
      EXPECT_EQ(_DeleteTIFFImStreamGroup(stream, c.pages.data(), static_cast<std::int32_t>(c.pages.size())), c.kept);
      WriteFile(Path("out.tif"), StreamBytes(stream));
      std::vector<std::string> expected;
      for (const auto& p : c.left) expected.push_back(std::string("three") + order + "_" + p + ".tif");
      ExpectPages("out.tif", expected);
      EXPECT_EQ(StreamBytes(stream).substr(0, 2), std::string(order[0] == 'L' ? "II" : "MM"));
    }
  }
}

TEST_F(TIFFPageEditOutsideTruth, ExtractingGivesOnePageInTheSourcesByteOrder) {
  for (const char* order : {"L", "B"}) {
    for (int page = 0; page < 3; ++page) {
      TMemoryStream source, dest;
      LoadStream(source, ReadFile(Path(std::string("three") + order + ".tif")));
      _ExtractTIFFImStream(source, page, dest);
      WriteFile(Path("out.tif"), StreamBytes(dest));
      const char* names[] = {"aaa", "aab", "aac"};
      ExpectPages("out.tif", {std::string("three") + order + "_" + names[page] + ".tif"});
      EXPECT_EQ(StreamBytes(dest).substr(0, 2), std::string(order[0] == 'L' ? "II" : "MM"));
    }
  }
}

// The exposure time lies in a directory of its own that the first page points to by offset, so an
// edit must carry it along and correct the pointer. The description sits with the page's own tags
// and shows that those survive too.
TEST_F(TIFFPageEditOutsideTruth, EditedPagesKeepTheirExifDirectory) {
  for (const char* order : {"L", "B"}) {
    SCOPED_TRACE(order);
    TMemoryStream extracted, deleted;
    LoadStream(deleted, ReadFile(Path(std::string("three") + order + ".tif")));
    // Extracting comes first, since deleting rewrites the same stream in place.
    _ExtractTIFFImStream(deleted, 0, extracted);
    deleted.SetPosition(0);
    ASSERT_EQ(_DeleteTIFFImStream(deleted, 2), 2);
    for (TMemoryStream* edited : {&extracted, &deleted}) {
      WriteFile(Path("out.tif"), StreamBytes(*edited));
      ASSERT_TRUE(dir_.Run("exiftool -s3 -ExposureTime -ImageDescription out.tif")) << dir_.Log();
      EXPECT_EQ(dir_.Log(), "1/50\nfirst\n");
    }
  }
}

TEST_F(TIFFPageEditOutsideTruth, InsertingPlacesAllPagesBeforeTheIndex) {
  struct Case {
    std::int32_t index;
    std::vector<std::string> pages;
  };
  // Index 0 puts the new pages in front, 1 after the first page, and 3, the page count, at the
  // end. Index 4 lies past that and gives the target's own pages alone.
  const Case cases[] = {{0, {"two_aaa", "two_aab", "three_aaa", "three_aab", "three_aac"}},
                        {1, {"three_aaa", "two_aaa", "two_aab", "three_aab", "three_aac"}},
                        {3, {"three_aaa", "three_aab", "three_aac", "two_aaa", "two_aab"}},
                        {4, {"three_aaa", "three_aab", "three_aac"}}};
  for (const char* order : {"L", "B"}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.index);
      TMemoryStream three, two, dest;
      LoadStream(three, ReadFile(Path(std::string("three") + order + ".tif")));
      LoadStream(two, ReadFile(Path(std::string("two") + order + ".tif")));
      _InsertTIFFImStream(three, two, c.index, dest);
      WriteFile(Path("out.tif"), StreamBytes(dest));
      std::vector<std::string> expected;
      // Puts the byte order before the underscore: two_aaa with L becomes twoL_aaa.tif, the name
      // tiffsplit was told to use.
      for (const auto& p : c.pages) expected.push_back(p.substr(0, p.find('_')) + order + p.substr(p.find('_')) + ".tif");
      ExpectPages("out.tif", expected);
    }
  }
}

}  // namespace
