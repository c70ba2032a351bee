// Page operations on TIFF and icon files written in the test: what they return, what the
// files hold afterwards, and outputs that are one of the files read.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "imaging/io/formats/ico/IcoFilter.h"
#include "imaging/io/formats/tiff/TIFFRead.h"
#include "imaging/io/formats/tiff/TIFFWrite.h"
#include "imaging/io/multipage/MultiPageFiles.h"
#include "platform/rtl/files/FileStream.h"
#include "platform/gfx/InvalidGraphic.h"
#include "tests/support/FullDisk.h"
#include "tests/support/ImageTools.h"

namespace {

using namespace image_tools;

// A TIFF whose page i is Widths[i] x 2 grey pixels.
std::string Pages(const std::vector<std::int32_t>& widths) {
  // The width serves as the page's name: after pages are deleted, extracted or inserted, the list
  // of widths tells which ones are left and in what order.
  TMemoryStream s;
  for (std::size_t i = 0; i < widths.size(); ++i) {
    ReadTarget t;
    t.raster.Allocate(widths[i], 2, rk24RGB);
    t.params.TIFF_ImageIndex = static_cast<std::int32_t>(i);
    // Each write leaves the position somewhere in the stream, while adding a page has to find the
    // TIFF header at the start. The flag i > 0 tells the writer that there is already a TIFF to
    // add to; the first page starts a new one.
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
    // Counting the pages and reading one both move the position, so each read starts again from
    // the header. TIFF_ImageIndex picks the page, and the reader puts its width into the same
    // params.
    file.SetPosition(0);
    TIFFReadStream(nullptr, file, count, &t.params, t.progress, true, t.mask, true, true);
    widths.push_back(t.params.Width);
  }
  return widths;
}

class MultiPageFilesTest : public ::testing::Test {
 protected:
  // Writing under a name already used replaces that file, which lets a loop start each round from
  // the same bytes.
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
  // The indexes mean the pages as they stood before the call, in whatever order they come.
  // Deleting 0 and then 2 one after the other would take widths 1 and 4, but the result must lack
  // 1 and 3. In {4, 1, 1, 9} the repeated 1 counts once and 9, beyond the last page, is passed
  // over, so widths 5 and 2 go.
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
  // The page's data has to leave the file, not just its entry in the chain of pages.
  EXPECT_LT(std::filesystem::file_size(path), before);
  EXPECT_EQ(EnumTIFFIm(path), 2);
}

TEST_F(MultiPageFilesTest, ExtractingAndInsertingPagesBetweenFiles) {
  const std::string three = File("three.tif", Pages({1, 2, 3}));
  const std::string two = File("two.tif", Pages({7, 8}));
  // The output already exists and holds 5000 bytes that are no TIFF, so both operations have to
  // replace it as a whole and never read it.
  const std::string out = File("out.tif", std::string(5000, 'x'));
  ExtractTIFFImageFile(three, out, 2);
  EXPECT_EQ(Widths(out), (std::vector<std::int32_t>{3}));
  // The pages of the second file go in before page 1 of the first, so 7 and 8 stand between 1 and
  // 2.
  InsertTIFFImageFile(three, two, out, 1);
  EXPECT_EQ(Widths(out), (std::vector<std::int32_t>{1, 7, 8, 2, 3}));
}

TEST_F(MultiPageFilesTest, AnOutputThatIsAFileBeingReadIsRefusedBeforeItIsCreated) {
  const std::string bytes = Pages({1, 2, 3});
  const std::string three = File("three.tif", bytes);
  const std::string two = File("two.tif", Pages({7, 8}));
  // A second name for the same file: comparing paths as text would not notice it, nor the "./"
  // form below. Creating the output would then empty the file that is being read.
  std::filesystem::create_hard_link(three, dir_ / "link.tif");
  EXPECT_THROW(ExtractTIFFImageFile(three, three, 0), EFCreateError);
  EXPECT_THROW(ExtractTIFFImageFile(three, dir_ / "link.tif", 0), EFCreateError);
  EXPECT_THROW(ExtractTIFFImageFile(three, dir_ / "./three.tif", 0), EFCreateError);
  // Here the output is the file whose pages are inserted; in the next call it is, through the
  // link, the one that receives them. Both inputs have to be checked.
  EXPECT_THROW(InsertTIFFImageFile(two, three, three, 0), EFCreateError);
  EXPECT_THROW(InsertTIFFImageFile(three, two, dir_ / "link.tif", 0), EFCreateError);
  EXPECT_EQ(ReadFile(three), bytes);
}

// Edits that fail on a disk that fills (a child process whose files cannot grow past 16
// bytes) or that are refused before anything is written: the file the edit would change
// stays byte for byte, no temporary file is left, and the call tells the file and why.
TEST_F(MultiPageFilesTest, FailedAndRefusedEditsKeepTheFileAndTellWhy) {
  const std::string three = File("three.tif", Pages({1, 2, 3}));
  const std::string two = File("two.tif", Pages({7, 8}));
  const std::string text = File("text.tif", "no picture at all");
  // A bare big-endian TIFF header: MM, the number 42 written as a star, and a first page offset of
  // 0. The length is given because the string would otherwise end at the first zero byte, after
  // MM.
  const std::string motorola = File("motorola.tif", std::string("MM\0*\0\0\0\0", 8));
  const std::string out = File("out.tif", Pages({9}));
  // The field changed names the file that must come through untouched, and each entry of told must
  // occur in the error text. With diskFills the edit runs in the limited child; the other edits
  // are refused in this process.
  struct Case {
    const char* name;
    std::string changed;
    std::function<void()> edit;
    bool diskFills;
    std::vector<std::string> told;
  };
  // Pages count from 0, so three pages allow extracting 0 to 2. Inserting also allows 3, the place
  // after the last page, which makes 4 the first index refused.
  const Case cases[] = {
      {"deleting a page", three, [&] { DeleteTIFFIm(three, 1); }, true, {three, FileTooLarge()}},
      {"deleting pages", three, [&] { DeleteTIFFImGroup(three, {2, 0}); }, true, {three, FileTooLarge()}},
      {"extracting from no TIFF", out, [&] { ExtractTIFFImageFile(text, out, 0); }, false, {text, "not a TIFF"}},
      {"extracting after the last page", out, [&] { ExtractTIFFImageFile(three, out, 3); }, false,
       {three, "no page 3"}},
      {"extracting before the first page", out, [&] { ExtractTIFFImageFile(three, out, -1); }, false,
       {three, "no page -1"}},
      {"inserting into no TIFF", out, [&] { InsertTIFFImageFile(text, two, out, 0); }, false, {text, "not a TIFF"}},
      {"inserting no TIFF", out, [&] { InsertTIFFImageFile(three, text, out, 0); }, false, {text, "not a TIFF"}},
      {"inserting the other byte order", out, [&] { InsertTIFFImageFile(three, motorola, out, 0); }, false,
       {three, motorola, "byte orders"}},
      {"inserting beyond the page after the last", out, [&] { InsertTIFFImageFile(three, two, out, 4); }, false,
       {three, "no page 4"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string before = ReadFile(c.changed);
    const std::vector<std::string> names = FolderNames(dir_ / "");
    const std::string told = c.diskFills ? InChildWithFileSizeLimit(16, [&] { return Raised(c.edit); }) : Raised(c.edit);
    for (const std::string& part : c.told) EXPECT_NE(told.find(part), std::string::npos) << told;
    EXPECT_EQ(ReadFile(c.changed), before);
    EXPECT_EQ(FolderNames(dir_ / ""), names);
  }
  // In the cases above the output existed already; here it does not, and the refusal must not
  // create it.
  EXPECT_THROW(ExtractTIFFImageFile(three, dir_ / "new.tif", 5), EInvalidGraphic);
  EXPECT_FALSE(std::filesystem::exists(dir_ / "new.tif")) << "a refused edit makes no file";
}

// A "TIFF" that is a FIFO is refused at once, as by every reader, and stays a FIFO. A
// writer holds it open, so that a read of it would wait for bytes for ever.
TEST_F(MultiPageFilesTest, DeletingPagesOfAFifoIsRefusedAtOnce) {
  const std::string fifo = dir_ / "pipe.tif";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // Opening for both reading and writing succeeds with no other end present, where a write-only
  // open without blocking would fail with ENXIO.
  const int writer = ::open(fifo.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(writer, 0);
  EXPECT_THROW(DeleteTIFFIm(fifo, 0), EFOpenError);
  EXPECT_THROW(DeleteTIFFImGroup(fifo, {0}), EFOpenError);
  ::close(writer);
  EXPECT_TRUE(std::filesystem::is_fifo(fifo));
}

TEST_F(MultiPageFilesTest, MissingFilesRaise) {
  const std::string missing = dir_ / "missing.tif";
  EXPECT_THROW(EnumTIFFIm(missing), EFOpenError);
  EXPECT_THROW(EnumICOIm(missing), EFOpenError);
  EXPECT_THROW(DeleteTIFFIm(missing, 0), EFOpenError);
  // The source is opened before the output is created, so a missing source leaves no empty
  // out.tif.
  EXPECT_THROW(ExtractTIFFImageFile(missing, dir_ / "out.tif", 0), EFOpenError);
  EXPECT_FALSE(std::filesystem::exists(dir_ / "out.tif"));
}

TEST_F(MultiPageFilesTest, CountsTheImagesOfAnIconFileAndThePagesOfAStream) {
  ReadTarget t;
  t.raster.Allocate(8, 8, rk24RGB);
  TMemoryStream icon;
  // Sizes and bit depths go in pairs, one for each image, so a single raster becomes three icon
  // images: 8x8 at 24 bits, 4x4 at 8 and 2x2 at 1.
  const TIOICOSize sizes[] = {{8, 8}, {4, 4}, {2, 2}};
  const std::int32_t bits[] = {24, 8, 1};
  ICOWriteStream(icon, t.raster, t.params, t.progress, sizes, bits);
  EXPECT_EQ(EnumICOIm(File("three.ico", StreamBytes(icon))), 3);

  TMemoryStream tiff;
  LoadStream(tiff, Pages({1, 2, 3, 4}));
  EXPECT_EQ(EnumTIFFStream(tiff), 4);
}

}  // namespace
