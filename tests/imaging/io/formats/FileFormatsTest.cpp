/*
 * The tests work on the one registry that rkgFileFormats returns, so what one of them leaves there
 * is seen by those that run after it. Lookups by type or extension go through the records from the
 * front and give the first match. Host formats therefore use types of their own, 20 to 22, and are
 * removed again, while a second record of type 3 stays for good. The GIF test also changes its
 * built-in record and the global LZW hooks, and needs both hooks null and the status not yet
 * updated when it starts.
 */
#include "imaging/io/formats/FileFormats.h"

#include <gtest/gtest.h>

#include <string>

#include "imaging/io/formats/LZWHooks.h"
#include "imaging/io/metadata/IOParamsVals.h"

namespace {

TEST(FileFormatsTest, TheFourteenBuiltInsInTypeOrder) {
  struct Row {
    const char* name;
    const char* extensions;
    bool writable;
  };
  const Row rows[] = {
      {"TIFF Bitmap", "TIF;TIFF;FAX;G3N;G3F", true},
      {"CompuServe Bitmap", "GIF", true},
      {"JPEG Bitmap", "JPG;JPEG;JPE", true},
      {"PaintBrush", "PCX", true},
      {"Windows Bitmap", "BMP;DIB;RLE", true},
      {"Windows Icon", "ICO", true},
      {"Windows Cursor", "CUR", false},
      {"Portable Network Graphics", "PNG", true},
      {"Windows Metafile", "WMF", false},
      {"Enhanced Windows Metafile", "EMF", false},
      {"Targa Bitmap", "TGA;TARGA;VDA;ICB;VST;PIX", true},
      {"Portable Pixmap, GreyMap, BitMap", "PXM;PPM;PGM;PBM", true},
      {"JPEG2000", "JP2", true},
      {"JPEG2000 Code Stream", "J2K;JPC;J2C", true},
  };
  const auto& registry = rkgFileFormats();
  // At least, not exactly: added records stand behind the built-ins, so the first fourteen places
  // keep their types even when another test has left a record.
  ASSERT_GE(registry.size(), std::size(rows));
  TMemoryStream stream;
  // The start of a real little-endian TIFF file, so that even the TIFF record is seen to refuse
  // content of its own format.
  stream.WriteBuffer("II*\0", 4);
  for (std::int32_t i = 0; i < static_cast<std::int32_t>(std::size(rows)); ++i) {
    const TRKFileFormatInfo& info = *registry[static_cast<std::size_t>(i)];
    const Row& row = rows[i];
    EXPECT_EQ(info.FileType, i + 1);
    EXPECT_EQ(info.FullName, row.name);
    EXPECT_EQ(info.Extensions, row.extensions);
    EXPECT_NE(info.ReadFunction, nullptr) << row.name;
    EXPECT_EQ(info.WriteFunction != nullptr, row.writable) << row.name;
    // The built-ins describe their formats and never recognise content.
    ASSERT_NE(info.TryFunction, nullptr);
    stream.SetPosition(0);
    EXPECT_FALSE(info.TryFunction(stream)) << row.name;
  }
}

TEST(FileFormatsTest, LookupByExtensionAndType) {
  struct Case {
    const char* extension;
    std::int32_t type;  // 0: not found
  };
  // An entry must match as a whole, in either case. "TIF;TIFF" is part of the TIFF list's text but
  // is no entry, and the dot is not stripped, unlike the names the extension chains take.
  for (const Case& c : {Case{"tif", 1}, Case{"TIFF", 1}, Case{"G3f", 1}, Case{"jpe", 3}, Case{"pix", 11},
                        Case{"J2C", 14}, Case{"win", 0}, Case{"", 0}, Case{"TIF;TIFF", 0}, Case{".tif", 0}}) {
    const PRKFileFormatInfo info = RKFileFormatGetInfo2(c.extension);
    EXPECT_EQ(info ? info->FileType : 0, c.type) << c.extension;
  }
  ASSERT_NE(RKFileFormatGetInfo(8), nullptr);
  EXPECT_EQ(RKFileFormatGetInfo(8)->FullName, "Portable Network Graphics");
  EXPECT_EQ(RKFileFormatGetInfo(0), nullptr);
  EXPECT_EQ(RKFileFormatGetInfo(99), nullptr);
}

TEST(FileFormatsTest, ExtensionsByNumber) {
  // TIFF has five extensions, so the valid numbers are 0 to 4. Numbers on either side, and unknown
  // types, give an empty string or a count of 0 and do not fail.
  EXPECT_EQ(RKFileFormatGetExtCount(1), 5);
  EXPECT_EQ(RKFileFormatGetExtCount(2), 1);
  EXPECT_EQ(RKFileFormatGetExtCount(99), 0);
  EXPECT_EQ(RKFileFormatGetExt(1, 0), "TIF");
  EXPECT_EQ(RKFileFormatGetExt(1, 4), "G3F");
  EXPECT_EQ(RKFileFormatGetExt(1, 5), "");
  EXPECT_EQ(RKFileFormatGetExt(1, -1), "");
  EXPECT_EQ(RKFileFormatGetExt(99, 0), "");
}

void HostRead(TStream&, TRKBitmap&, TIOParamsVals& params, TProgressRec&, bool) { params.FileType = 20; }
// Answers by size alone, so three bytes are enough to show that the host's own function is reached
// through the record.
bool HostTry(TStream& stream) { return stream.Size() == 3; }

TEST(FileFormatsTest, HostFormatsComeAndGo) {
  RKFileFormatAdd({20, "Host format", "abc;ABD", HostRead, nullptr, HostTry});
  for (const char* extension : {"ABC", "abd"}) {
    const PRKFileFormatInfo info = RKFileFormatGetInfo2(extension);
    ASSERT_NE(info, nullptr) << extension;
    EXPECT_EQ(info->FileType, 20);
  }
  const PRKFileFormatInfo info = RKFileFormatGetInfo(20);
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(RKFileFormatGetExt(20, 1), "ABD");
  EXPECT_EQ(info->WriteFunction, nullptr);
  TMemoryStream stream;
  stream.WriteBuffer("abc", 3);
  EXPECT_TRUE(info->TryFunction(stream));
  TIOParamsVals params(nullptr);
  EXPECT_EQ(params.GetFileTypeStr(), "");
  params.FileType = 20;
  // The text is the full name with the first extension in upper case; the second, ABD, is left
  // out. Type 0 has no record and gave an empty string above.
  EXPECT_EQ(params.GetFileTypeStr(), "Host format (ABC)");

  RKFileFormatRemove(20);
  EXPECT_EQ(RKFileFormatGetInfo(20), nullptr);
  EXPECT_EQ(RKFileFormatGetInfo2("abc"), nullptr);
  RKFileFormatRemove(20);  // nothing left to remove
}

// The new record shares type 3 and JPG with the built-in one, which stands in front and so answers
// for both. JFIF is not in the built-in list, so that search goes on to the new record.
TEST(FileFormatsTest, ASecondRecordOfATypeStaysBehindTheFirst) {
  const std::size_t before = rkgFileFormats().size();
  RKFileFormatAdd({3, "Other JPEG", "JFIF;JPG", nullptr, nullptr, nullptr});
  EXPECT_EQ(rkgFileFormats().size(), before + 1);
  EXPECT_EQ(RKFileFormatGetInfo(3)->FullName, "JPEG Bitmap");
  EXPECT_EQ(RKFileFormatGetInfo2("jpg")->FullName, "JPEG Bitmap");
  EXPECT_EQ(RKFileFormatGetInfo2("jfif")->FullName, "Other JPEG");
  // It stays registered: removing type 3 would take the built-in record, the first of it.
}

TEST(FileFormatsTest, NamesAndExtensionListsAreCutToTheirLength) {
  // The texts have 100 and 93 characters. The cut counts characters, not entries, so it falls
  // inside the second extension and leaves it shortened.
  RKFileFormatAdd({21, std::string(100, 'n'), "E1;" + std::string(90, 'e'), nullptr, nullptr, nullptr});
  EXPECT_EQ(RKFileFormatGetInfo(21)->FullName.size(), kFileFormatTextLength);
  EXPECT_EQ(RKFileFormatGetInfo(21)->Extensions.size(), kFileFormatTextLength);
  RKFileFormatRemove(21);
}

TEST(FileFormatsTest, AnEmptyEntryEndsTheExtensionList) {
  // The entries are AA, an empty one and BB. Counting stops at the empty entry and gives 1, yet
  // number 2 still reaches BB, so a loop up to the count does not see it.
  RKFileFormatAdd({22, "Gappy", "AA;;BB", nullptr, nullptr, nullptr});
  EXPECT_EQ(RKFileFormatGetExtCount(22), 1);
  EXPECT_EQ(RKFileFormatGetExt(22, 2), "BB");
  RKFileFormatRemove(22);
}

// The bodies are empty because RKUpdateGIFStatus goes by whether a hook is set; nothing is decoded
// or encoded here.
void GifDecoder(TStream&, std::int32_t, std::int32_t, bool, std::uint8_t*) {}
void GifEncoder(TStream&, std::int32_t, std::int32_t, bool, const std::uint8_t*, std::int32_t) {}

TEST(FileFormatsTest, GifIsOfferedAsTheHostsHooksAllow) {
  // Fetched once and read again after each update, which works because RKUpdateGIFStatus changes
  // the registered record in place.
  const PRKFileFormatInfo gif = RKFileFormatGetInfo(2);
  ASSERT_NE(gif, nullptr);
  EXPECT_NE(gif->ReadFunction, nullptr);  // until the status is first updated
  EXPECT_NE(gif->WriteFunction, nullptr);
  RKUpdateGIFStatus();
  EXPECT_EQ(gif->ReadFunction, nullptr);
  EXPECT_EQ(gif->WriteFunction, nullptr);
  // Each hook governs its own direction: with the decoder alone GIF can be read but not yet
  // written.
  DefGIF_LZWDECOMPFUNC = GifDecoder;
  RKUpdateGIFStatus();
  EXPECT_NE(gif->ReadFunction, nullptr);
  EXPECT_EQ(gif->WriteFunction, nullptr);
  DefGIF_LZWCOMPFUNC = GifEncoder;
  RKUpdateGIFStatus();
  EXPECT_NE(gif->WriteFunction, nullptr);
  // The hooks are global and must not stay set for other tests. No update follows, so the record
  // keeps both functions from the last one.
  DefGIF_LZWDECOMPFUNC = nullptr;
  DefGIF_LZWCOMPFUNC = nullptr;
}

TEST(FileFormatsTest, OnlyTheBuiltInRecordsArePlaceholders) {
  for (std::int32_t type = 1; type <= 14; ++type) EXPECT_TRUE(RKFileFormatIsPlaceholder(*RKFileFormatGetInfo(type)));
  TRKFileFormatInfo host;
  // A built-in type number does not make a placeholder when the read function is the host's own,
  // and an empty record is none either.
  host.FileType = 3;
  host.ReadFunction = [](TStream&, TRKBitmap&, TIOParamsVals&, TProgressRec&, bool) {};
  EXPECT_FALSE(RKFileFormatIsPlaceholder(host));
  EXPECT_FALSE(RKFileFormatIsPlaceholder(TRKFileFormatInfo{}));
}

}  // namespace
