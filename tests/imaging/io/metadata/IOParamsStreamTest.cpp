// The parameter record's stream form against streams that make_params_streams.py lays out
// with struct, item by item, at every version; and against broken and cut-off streams.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "imaging/io/metadata/IOParamsVals.h"
#include "platform/rtl/files/FileStream.h"

namespace {

// Every whole number from 0 up to this one is run as a version, each with a params_v<N>.bin of its
// own. Raising it calls for another such stream and another branch in SetScriptValues; the tests
// that open params_v11.bin by name do not follow it.
constexpr std::int32_t kNewestVersion = 11;

// A stream that cannot be opened is reported under its name but does not end the test: the caller
// goes on with an empty string.
std::string Fixture(const std::string& name) {
  std::ifstream in(std::string(PARAMS_STREAMS_DIR) + "/" + name, std::ios::binary);
  EXPECT_TRUE(in) << name;
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TMemoryStream StreamOf(const std::string& bytes) {
  TMemoryStream stream;
  stream.WriteBuffer(bytes.data(), static_cast<std::int32_t>(bytes.size()));
  // Writing leaves the position at the end, so without this step a load would start where no bytes
  // are left.
  stream.SetPosition(0);
  return stream;
}

// Serves as the equality test between records: two are alike when they save to the same bytes.
// Fields outside the stream form, such as JPEG_WarningCount, do not show here and need
// expectations of their own.
std::string Saved(const TIOParamsVals& params) {
  TMemoryStream stream;
  params.SaveToStream(stream);
  return {static_cast<const char*>(stream.Memory()), static_cast<std::size_t>(stream.Size())};
}

// The values the script writes, each from the version that carries it.
void SetScriptValues(TIOParamsVals& p, std::int32_t v) {
  // The byte 0xE9 lies outside ASCII, and the escape ends at the dot because a dot is no hex
  // digit.
  p.FileName = "scan\xe9.tif";
  p.FileType = 12;
  p.BitsPerSample = 16;
  p.SamplesPerPixel = 4;
  p.Width = 640;
  p.Height = 480;
  p.DpiX = 300;
  p.DpiY = 150;
  p.ColorMapCount = 2;
  // The count above has to agree with this array's length. Braces fill r last: the second entry
  // has r 252.
  p.ColorMap.reset(new TRGB[2]{{1, 2, 3}, {250, 251, 252}});
  p.TIFF_Compression = ioTIFF_LZW;
  p.TIFF_ImageIndex = 2;
  p.TIFF_Photometric = ioTIFF_CMYK;
  p.TIFF_PlanarConfig = 2;
  p.TIFF_XPos = 7;
  p.TIFF_YPos = 9;
  p.TIFF_DocumentName = "doc";
  p.TIFF_ImageDescription = "desc";
  p.TIFF_PageName = "page";
  p.TIFF_PageNumber = 3;
  p.TIFF_PageCount = 4;
  // The explicit length 7 keeps the zero byte after the six letters; built from the literal alone,
  // the string would end before it.
  p.GIF_Version = std::string("GIF87a\0", 7);
  p.GIF_ImageIndex = 1;
  p.GIF_XPos = 11;
  p.GIF_YPos = 12;
  p.GIF_DelayTime = 25;
  p.GIF_HasTransparentColor = true;
  p.GIF_TransparentColor = {10, 20, 30};
  p.GIF_Interlaced = true;
  p.GIF_ScreenWidth = 320;
  p.GIF_ScreenHeight = 200;
  p.GIF_Background = {40, 50, 60};
  p.GIF_AspectRatio = 49;
  p.JPEG_ColorSpace = ioJPEG_GRAYLEV;
  p.JPEG_Quality = 95;
  p.JPEG_DCTMethod = ioJPEG_FLOAT;
  p.JPEG_OptimalHuffman = true;
  p.JPEG_Smoothing = 10;
  p.JPEG_Progressive = true;
  p.PCX_Version = 3;
  p.PCX_Compression = ioPCX_UNCOMPRESSED;
  p.BMP_Version = ioBMP_BMOS2V1;
  p.BMP_Compression = ioBMP_RLE;
  p.PNG_Interlaced = true;
  p.PNG_Background = {3, 4, 5};
  p.PNG_Filter = ioPNG_FILTER_PAETH;
  p.PNG_CompressionLevel = 9;
  if (v >= 1) {
    p.JPEG_Scale = ioJPEG_QUARTER;
    p.ICO_ImageIndex = 4;
    p.CUR_ImageIndex = 5;
    p.CUR_HotSpotX = 6;
    p.CUR_HotSpotY = 7;
  } else {
    // A version-0 load sets these four to 0 instead of keeping them, so the 9s copied from
    // SetStartValues must go from the expected record too.
    p.ICO_ImageIndex = p.CUR_ImageIndex = p.CUR_HotSpotX = p.CUR_HotSpotY = 0;
  }
  if (v >= 3) {
    p.ICO_Background = {1, 1, 1};
    p.CUR_Background = {2, 2, 2};
    p.TGA_XPos = 13;
    p.TGA_YPos = 14;
    p.TGA_Compressed = false;
    p.TGA_ImageID = "id";
    p.TGA_Author = "author";
    p.TGA_Date = 45000.0;
    p.TGA_JobName = "job";
    p.TGA_Background = {6, 7, 8};
    p.TGA_AspectRatio = 1.5;
    p.TGA_Gamma = 1.8;
    p.TGA_GrayLevel = true;
  }
  if (v >= 4) {
    p.TIFF_ImageCount = 6;
    p.GIF_ImageCount = 8;
    // The lists are emptied first because a load replaces them, while AddMarker, AddStringItem and
    // Add would append to what the record already had.
    p.JPEG_MarkerList.Clear();
    p.JPEG_MarkerList.AddMarker(0xFE, "hello", 5);
    // Length 6 takes in the two zero bytes after the four letters, so a marker holding zeros has
    // to survive whole.
    p.JPEG_MarkerList.AddMarker(0xE1, "Exif\0\0", 6);
    p.IPTC_Info.Clear();
    p.IPTC_Info.AddStringItem(2, 25, "kw");
  }
  if (v >= 5) {
    p.PXM_Comments.Clear();
    p.PXM_Comments.Add("# made");
  }
  if (v >= 6) {
    p.TIFF_Orientation = 3;
    p.AVI_FrameCount = 30;
    p.AVI_FrameDelayTime = 40;
  }
  if (v >= 7) {
    p.OriginalWidth = 1280;
    p.OriginalHeight = 960;
  }
  if (v >= 8) {
    p.J2000_ColorSpace = ioJ2000_YCbCr;
    p.J2000_Rate = 0.25;
    p.J2000_ScalableBy = ioJ2000_Resolution;
  }
  if (v >= 9) {
    p.GIF_Comments.Clear();
    p.GIF_Comments.Add("first");
    // An empty line still counts as an entry: the list has two.
    p.GIF_Comments.Add("");
  }
  if (v >= 10) p.TIFF_JpegQuality = 55;
  if (v >= 11) {
    // Both arrays are assigned as a whole, so the start values at index 1 give way: 24 x 24 to 32
    // x 32, and a bit count of 1 to 24.
    p.ICO_Sizes = {{{16, 16}, {32, 32}, {48, 48}}};
    p.ICO_BitCount = {4, 24, 32};
  }
}

// A record whose icon and cursor items differ from what a version-0 stream makes of them
// and whose icon arrays differ from the script's, so that kept and replaced values show.
void SetStartValues(TIOParamsVals& p) {
  p.ICO_ImageIndex = p.CUR_ImageIndex = p.CUR_HotSpotX = p.CUR_HotSpotY = 9;
  p.ICO_Sizes[1] = {24, 24};
  p.ICO_BitCount[1] = 1;
}

class IOParamsStreamTest : public ::testing::TestWithParam<std::int32_t> {};

// Both records begin alike, and only the expected one gets the values its version carries.
// Whatever the stream lacks must therefore still hold its start value after the load: ICO_Sizes[1]
// stays 24 x 24 up to version 10 and is 32 x 32 at version 11.
TEST_P(IOParamsStreamTest, EachVersionSetsItsItemsAndKeepsTheRest) {
  const std::int32_t version = GetParam();
  TIOParamsVals loaded(nullptr);
  SetStartValues(loaded);
  TIOParamsVals expected(nullptr);
  // Has to come before SetScriptValues, or the copy would overwrite the script's values.
  expected.Assign(loaded);
  SetScriptValues(expected, version);

  const std::string bytes = Fixture("params_v" + std::to_string(version) + ".bin");
  TMemoryStream stream = StreamOf(bytes);
  loaded.LoadFromStream(stream);
  // The loader must stop exactly behind the record, neither leaving bytes unread nor running on.
  EXPECT_EQ(stream.Position(), static_cast<std::int32_t>(bytes.size()));
  EXPECT_EQ(Saved(loaded), Saved(expected));
}

// Range leaves out its upper end, hence the + 1 that brings in version 11.
INSTANTIATE_TEST_SUITE_P(Versions, IOParamsStreamTest, ::testing::Range(0, kNewestVersion + 1));

// Compares the writer with bytes laid out outside this program, so a mistake that the writer and
// the loader share cannot cancel itself out.
TEST(IOParamsStreamForm, TheWriterWritesTheNewestLayoutByteForByte) {
  TIOParamsVals params(nullptr);
  SetScriptValues(params, kNewestVersion);
  EXPECT_EQ(Saved(params), Fixture("params_v11.bin"));
}

TEST(IOParamsStreamForm, VersionZeroDropsTheIconAndCursorNumbers) {
  TIOParamsVals params(nullptr);
  SetStartValues(params);
  TMemoryStream stream = StreamOf(Fixture("params_v0.bin"));
  params.LoadFromStream(stream);
  EXPECT_EQ(params.FileType, 12);  // from one byte
  EXPECT_EQ(params.ICO_ImageIndex, 0);
  EXPECT_EQ(params.CUR_ImageIndex, 0);
  EXPECT_EQ(params.CUR_HotSpotX, 0);
  EXPECT_EQ(params.CUR_HotSpotY, 0);
  // Scale and author entered the form after version 0, so the record keeps its defaults rather
  // than the script's quarter scale and "author".
  EXPECT_EQ(params.JPEG_Scale, ioJPEG_FULLSIZE);
  EXPECT_EQ(params.TGA_Author, "");
}

TEST(IOParamsStreamForm, VersionTenKeepsTheIconArrays) {
  TIOParamsVals params(nullptr);
  SetStartValues(params);
  TMemoryStream stream = StreamOf(Fixture("params_v10.bin"));
  params.LoadFromStream(stream);
  EXPECT_EQ(params.TIFF_JpegQuality, 55);
  // 64 is a new record's own default, while the 24 and the 1 come from SetStartValues: untouched
  // and changed entries are both kept.
  EXPECT_EQ(params.ICO_Sizes[0].Width, 64);
  EXPECT_EQ(params.ICO_Sizes[1].Width, 24);
  EXPECT_EQ(params.ICO_BitCount[1], 1);
}

TEST(IOParamsStreamForm, ARecordUnlikeTheDefaultsComesBackWhole) {
  TIOParamsVals source(nullptr);
  SetScriptValues(source, kNewestVersion);
  TIOParamsVals copy(nullptr);
  copy.JPEG_WarningCount = 5;
  copy.EXIF_Make = "camera";
  TMemoryStream stream;
  source.SaveToStream(stream);
  stream.SetPosition(0);
  copy.LoadFromStream(stream);
  EXPECT_EQ(Saved(copy), Saved(source));
  EXPECT_EQ(copy.ColorMap[1].r, 252);
  // Each record owns its palette; a shared array would be freed twice.
  EXPECT_NE(copy.ColorMap.get(), source.ColorMap.get());
  // Not part of the stream form.
  EXPECT_EQ(copy.JPEG_WarningCount, 5);
  EXPECT_EQ(copy.EXIF_Make, "camera");
}

TEST(IOParamsStreamForm, EmptyMapsListsAndStringsComeBackEmpty) {
  TIOParamsVals source(nullptr);
  // A new record has no palette, comments or markers, but its GIF version starts as "GIF89a" and
  // must be cleared by hand.
  source.GIF_Version.clear();
  TIOParamsVals copy(nullptr);
  // The target is filled first, so that emptiness afterwards can only come from the load.
  SetScriptValues(copy, kNewestVersion);
  TMemoryStream stream;
  source.SaveToStream(stream);
  stream.SetPosition(0);
  copy.LoadFromStream(stream);
  EXPECT_EQ(Saved(copy), Saved(source));
  EXPECT_EQ(copy.ColorMap, nullptr);
  EXPECT_EQ(copy.ColorMapCount, 0);
  EXPECT_EQ(copy.GIF_Comments.Count(), 0);
  EXPECT_EQ(copy.JPEG_MarkerList.GetCount(), 0);
}

// A refused stream leaves the record and the stream's position as they were.
void ExpectRefused(const std::string& bytes, const char* name) {
  TIOParamsVals params(nullptr);
  // Filled as of version 4, the record differs from a version-11 stream in the later items, for
  // instance TIFF_JpegQuality 80 against 55. A load that stored some of those before failing would
  // show in the comparison below.
  SetScriptValues(params, 4);
  const std::string before = Saved(params);
  // Three bytes in front make the record start at 3, which tells a return to the starting position
  // from a rewind to 0.
  TMemoryStream stream = StreamOf("abc" + bytes);
  stream.SetPosition(3);
  EXPECT_THROW(params.LoadFromStream(stream), EReadError) << name;
  EXPECT_EQ(stream.Position(), 3) << name;
  EXPECT_EQ(Saved(params), before) << name;
}

TEST(IOParamsStreamForm, BrokenStreamsAreRefusedWithoutChange) {
  for (const char* name : {"version_12", "version_negative", "filename_length_negative", "filename_length_past_end",
                           "colormap_count_negative", "colormap_count_huge", "comments_count_negative",
                           "comments_count_huge", "marker_longer_than_16_bits", "marker_length_past_end",
                           "iptc_count_negative", "iptc_length_negative"}) {
    ExpectRefused(Fixture(std::string("bad_") + name + ".bin"), name);
  }
}

TEST(IOParamsStreamForm, EveryCutOffStreamIsRefusedWithoutChange) {
  const std::string bytes = Fixture("params_v11.bin");
  // Stops one byte short of the full length, since the whole stream is valid. At length 0 the
  // position already stands at the end.
  for (std::size_t length = 0; length < bytes.size(); ++length) {
    // The temporary string behind c_str() lives until the call returns, which is as long as the
    // name is used.
    ExpectRefused(bytes.substr(0, length), ("cut at " + std::to_string(length)).c_str());
  }
}

TEST(IOParamsStreamForm, FilesHoldTheStreamForm) {
  // The process id in the name keeps test processes running at the same time off each other's
  // file.
  const std::string path =
      (std::filesystem::temp_directory_path() / ("tolvane-params-" + std::to_string(::getpid()) + ".bin")).string();
  TIOParamsVals source(nullptr);
  SetScriptValues(source, kNewestVersion);
  source.SaveToFile(path);
  TIOParamsVals copy(nullptr);
  copy.LoadFromFile(path);
  // Removed before the comparison, so a mismatch leaves nothing behind, and the last expectation
  // needs the path to be gone.
  std::filesystem::remove(path);
  EXPECT_EQ(Saved(copy), Fixture("params_v11.bin"));
  EXPECT_THROW(copy.LoadFromFile(path), EFOpenError);
}

}  // namespace
