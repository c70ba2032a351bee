// The EXIF loader's guard on the block's mark, and the tag reader on small files.
#include <gtest/gtest.h>

#include "imaging/io/formats/tiff/TIFFExif.h"
#include "imaging/io/formats/tiff/TIFFTagsReader.h"
#include "tests/imaging/io/formats/tiff/TIFFBuilder.h"
#include "tests/support/ImageTools.h"

namespace {

std::string Str(const std::vector<std::uint8_t>& b) { return {b.begin(), b.end()}; }

// Big-endian, with values in both places: the width and the three-byte text of 305 sit inside
// their entries, while the three SHORTs, the rational and the nine-byte text lie out of line. The
// rational 144/2 reads as 72.
std::string OnePage() {
  TIFFBuilder b(false);
  b.Longs(256, {300}).Shorts(258, {8, 8, 8}).Rational(282, 144, 2).Bytes(270, 2, 9, {'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 0});
  b.Bytes(305, 2, 3, {'x', 'y', 0});
  return Str(b.Build());
}

TEST(LoadEXIFFromStandardBuffer, RefusesBlocksWithoutTheMark) {
  const std::string tiff = OnePage();
  const struct {
    const char* name;
    // Held as a string so that the size passed on counts zero bytes too: the five-byte case ends
    // one byte short of the six-byte mark.
    std::string block;
  } cases[] = {{"capital letters", std::string("EXIF\0\0", 6) + tiff},
               {"blank after the word", "Exif \0" + tiff},
               {"no zero within the block", "Exif"},
               {"five bytes", std::string("Exif\0", 5)},
               {"empty", ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new record for each case, so that a presence flag or thumbnail can only come from the
    // block under test.
    TIOParamsVals params(nullptr);
    EXPECT_FALSE(LoadEXIFFromStandardBuffer(c.block.data(), static_cast<std::int32_t>(c.block.size()), params));
    EXPECT_FALSE(params.EXIF_Present);
    EXPECT_EQ(params.EXIF_Thumbnail, nullptr);
  }
}

TEST(LoadEXIFFromStandardBuffer, DamagedBlocksStillCountAsPresent) {
  const std::string tiff = OnePage();
  // The mark alone, then a file cut at byte 20, inside the first directory entry (bytes 10 to 21),
  // then the whole file. All three must give true, as the mark alone decides.
  for (const std::string& block : {std::string("Exif\0\0", 6), std::string("Exif\0\0", 6) + tiff.substr(0, 20),
                                   std::string("Exif\0\0", 6) + tiff}) {
    TIOParamsVals params(nullptr);
    ASSERT_TRUE(LoadEXIFFromStandardBuffer(block.data(), static_cast<std::int32_t>(block.size()), params));
    EXPECT_TRUE(params.EXIF_Present);
    ASSERT_NE(params.EXIF_Thumbnail, nullptr);
    // Kept only to compare addresses: a second load into the same record must keep the thumbnail
    // object, not replace it.
    TRKBitmap* thumbnail = params.EXIF_Thumbnail.get();
    ASSERT_TRUE(LoadEXIFFromStandardBuffer(block.data(), static_cast<std::int32_t>(block.size()), params));
    EXPECT_EQ(params.EXIF_Thumbnail.get(), thumbnail);
  }
}

TEST(TRKTifTagsReader, AnswersForTheLoadedDirectoryOnly) {
  TMemoryStream stream;
  image_tools::LoadStream(stream, "junk" + OnePage());
  // The builder counts its offsets from the start of the file, so with four bytes in front the
  // reader must take the stream's position as its base; reading from 0 would miss every value.
  stream.SetPosition(4);
  TRKTifTagsReader page(stream, 0);
  EXPECT_TRUE(page.TagExists(256));
  EXPECT_EQ(page.GetInteger(256), 300);
  EXPECT_EQ(page.TagLength(258), 3);
  EXPECT_EQ(page.GetIntegerIndexed(258, 2), 8);
  std::vector<std::int32_t> bits;
  EXPECT_EQ(page.GetIntegerArray(258, bits), 3);
  EXPECT_DOUBLE_EQ(page.GetRational(282), 72.0);
  // Texts come back with their terminating zero, as long as the entry's count: nine bytes for
  // eight letters.
  EXPECT_EQ(page.GetString(270), std::string("abcdefgh\0", 9));
  EXPECT_EQ(page.GetMiniString(305), std::string("xy\0", 3));
  EXPECT_EQ(page.GetRawData(270).size(), 9u);
  EXPECT_TRUE(page.GetRawData(999).empty());

  // The first reader has used the stream, so the start of the file is set again before another
  // reader is made.
  stream.SetPosition(4);
  // The file has a single directory, so index 1 finds none, and no tag of the first may show
  // through.
  TRKTifTagsReader missing(stream, 1);
  for (std::uint16_t tag : {256, 258, 270, 282, 305}) EXPECT_FALSE(missing.TagExists(tag));
}

TEST(TRKTifTagsReader, RaisesWhenTheFileCannotBeOpened) {
  EXPECT_THROW(TRKTifTagsReader("/nonexistent/folder/file.tif", 0), Exception);
}

}  // namespace
