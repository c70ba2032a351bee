// The file dialogs' texts: the filter built from the format registry, filter entries,
// chosen names and the initial folder.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "imaging/dialogs/file/DialogFilter.h"
#include "imaging/io/formats/FileFormats.h"

namespace {

// The tests here do not run these two: they are non-null pointers that mark a format as readable
// or writable in its record.
void ReadNothing(TStream&, TRKBitmap&, TIOParamsVals&, TProgressRec&, bool) {}
void WriteNothing(TStream&, TRKBitmap&, TIOParamsVals&, TProgressRec&) {}

// Replaces the registry with the given records for one test and puts the built-in one back.
class RegistryScope {
 public:
  // Copies the records out before removing them, and removes by walking the copy, because removal
  // changes the very container the first loop reads. The new records go in last, in the order
  // given, which is the order the expected filters list them in.
  explicit RegistryScope(const std::vector<TRKFileFormatInfo>& records) {
    for (const auto& record : rkgFileFormats()) saved_.push_back(*record);
    for (const TRKFileFormatInfo& record : saved_) RKFileFormatRemove(record.FileType);
    for (const TRKFileFormatInfo& record : records) RKFileFormatAdd(record);
  }
  ~RegistryScope() {
    while (!rkgFileFormats().empty()) RKFileFormatRemove(rkgFileFormats().front()->FileType);
    for (const TRKFileFormatInfo& record : saved_) RKFileFormatAdd(record);
  }

 private:
  // Held by value, so the records outlast their removal from the registry.
  std::vector<TRKFileFormatInfo> saved_;
};

// Types must differ within one registry, since RegistryScope removes records by FileType. A false
// flag leaves that function null.
TRKFileFormatInfo Format(std::int32_t type, const char* name, const char* extensions, bool readable, bool writable) {
  TRKFileFormatInfo info;
  info.FileType = type;
  info.FullName = name;
  info.Extensions = extensions;
  info.ReadFunction = readable ? ReadNothing : nullptr;
  info.WriteFunction = writable ? WriteNothing : nullptr;
  return info;
}

TEST(DialogFilterTest, FilterFromTheRegistry) {
  // The scope needs a name: an unnamed temporary would restore the registry before the first
  // expectation ran.
  const RegistryScope registry({Format(100, "F", "JPG;JPEG;JPE", true, false)});
  // The label keeps the extensions as registered, while the patterns are in lower case. AVI is
  // listed although the registry holds just type 100.
  EXPECT_EQ(RKBuildStrFilter(false, ""),
            "All graphics|*.jpg;*.jpeg;*.jpe;*.avi|F (JPG;JPEG;JPE)|*.jpg;*.jpeg;*.jpe|Video for Windows (AVI)|*.avi");
  // A save dialog lists only writable formats and has no all-formats entry.
  EXPECT_EQ(RKBuildStrFilter(true, ""), "Video for Windows (AVI)|*.avi");
}

TEST(DialogFilterTest, SkippedFormatsLeaveNoTrailingSeparator) {
  const RegistryScope registry({Format(100, "Pix", "PIX", true, true), Format(101, "Raw", "RAW", false, true),
                                Format(102, "Old", "OLD;OL", false, true)});
  // Raw and Old come last and cannot be read, so Pix must be followed directly by AVI with a
  // single bar between them.
  EXPECT_EQ(RKBuildStrFilter(false, ""), "All graphics|*.pix;*.avi|Pix (PIX)|*.pix|Video for Windows (AVI)|*.avi");
  EXPECT_EQ(RKBuildStrFilter(true, ""),
            "Pix (PIX)|*.pix|Raw (RAW)|*.raw|Old (OLD;OL)|*.old;*.ol|Video for Windows (AVI)|*.avi");
}

TEST(DialogFilterTest, ExtraFilterIsAppendedToBothParts) {
  const RegistryScope registry({Format(100, "Pix", "PIX", true, true)});
  EXPECT_EQ(RKBuildStrFilter(false, "D|*.abc;*.def"),
            "All graphics|*.pix;*.avi;*.abc;*.def|Pix (PIX)|*.pix|Video for Windows (AVI)|*.avi|D|*.abc;*.def");
  // Blanks around a pattern are dropped, but the name "One " keeps its own. The patterns of both
  // extra entries join the first entry.
  EXPECT_EQ(RKBuildStrFilter(false, "One | *.one |Two|*.two"),
            "All graphics|*.pix;*.avi;*.one;*.two|Pix (PIX)|*.pix|Video for Windows (AVI)|*.avi|One |*.one|Two|*.two");
}

TEST(DialogFilterTest, BuiltInRegistryListsEveryReadableFormat) {
  const AnsiString filter = RKBuildStrFilter(false, "");
  // Searching backwards from position 0 can match only at the start, so this is a prefix test.
  EXPECT_EQ(filter.rfind("All graphics|*.", 0), 0u);
  std::int32_t readable = 0;
  for (const auto& record : rkgFileFormats()) readable += record->ReadFunction ? 1 : 0;
  // The all-formats entry, one per readable format, and AVI.
  EXPECT_EQ(RKFilterCount(filter), readable + 2);
}

TEST(DialogFilterTest, PatternOfAnEntry) {
  const AnsiString filter = "All|*.a;*.b|Pix|*.pix;*.px|Avi|*.avi";
  const struct {
    const char* name;
    std::int32_t index;
    const char* patterns;
  } cases[] = {{"first", 1, "*.a;*.b"}, {"last", 3, "*.avi"}, {"zero counts as 1", 0, "*.a;*.b"},
               {"past the end counts as 1", 4, "*.a;*.b"}, {"negative counts as 1", -2, "*.a;*.b"}};
  for (const auto& c : cases) EXPECT_EQ(RKFilterPattern(filter, c.index), c.patterns) << c.name;
  // The same filter with each bar turned into a NUL and two more NULs at the end. Entry 2 must
  // still be found, so reading cannot stop at the first NUL.
  std::string nulSeparated = filter;
  for (char& ch : nulSeparated) ch = ch == '|' ? '\0' : ch;
  nulSeparated.append(2, '\0');
  EXPECT_EQ(RKFilterPattern(nulSeparated, 2), "*.pix;*.px");
  EXPECT_EQ(RKFilterPattern("", 1), "");
  EXPECT_EQ(RKDefaultExtOfPattern("*.jpg;*.jpeg;*.jpe"), ".jpg");
  EXPECT_EQ(RKDefaultExtOfPattern("*.avi"), ".avi");
  // A wildcard would end up in the name.
  EXPECT_EQ(RKDefaultExtOfPattern("*.*"), "");
  // The first pattern alone decides: its wildcard gives an empty result, although "*.png" after it
  // would yield an extension.
  EXPECT_EQ(RKDefaultExtOfPattern("*.jp?;*.png"), "");
  EXPECT_EQ(RKFilterIndexInRange(filter, 3), 3);
  EXPECT_EQ(RKFilterIndexInRange(filter, 4), 1);
}

TEST(DialogFilterTest, ReplacingTheExtension) {
  const struct {
    const char* name;
    const char* extension;
    const char* replaced;
  } cases[] = {
      {"photo.jpg", ".png", "photo.png"},           {"my.photo.jpg", ".png", "my.photo.png"},
      {"/a.b/photo", ".png", "/a.b/photo.png"},     {"/a.b/", ".png", "/a.b/"},
      {"", ".png", ""},                             {"photo.jpg", "", "photo.jpg"},
  };
  // A dot counts only after the last slash: "/a.b/photo" gains ".png" instead of losing "b/photo".
  // A path without a file name, or an empty extension, leaves the text unchanged.
  for (const auto& c : cases) EXPECT_EQ(RKReplaceExtension(c.name, c.extension), c.replaced) << c.name;
}

TEST(DialogFilterTest, ChosenNames) {
  using namespace std::string_literals;
  const struct {
    const char* name;
    // A std::string built with the s suffix keeps the NULs inside the literal. A file name
    // starting with an octal digit right after \0 would be read as part of the escape, so split
    // the literal there.
    std::string buffer;
    bool multiple;
    char separator;
    std::vector<std::string> files;
  } cases[] = {
      {"single", "/p/a.jpg\0"s, false, '\0', {"/p/a.jpg"}},
      {"multiple of one file", "/p/a.jpg\0\0"s, true, '\0', {"/p/a.jpg"}},
      {"multiple", "/p\0a.jpg\0b.png\0\0"s, true, '\0', {"/p/a.jpg", "/p/b.png"}},
      {"folder with separator", "/\0a.jpg\0b.png\0\0"s, true, '\0', {"/a.jpg", "/b.png"}},
      {"absolute names kept", "/p\0/q/a.jpg\0b.png\0\0"s, true, '\0', {"/q/a.jpg", "/p/b.png"}},
      {"old style blanks", "/p a.jpg b.png\0"s, true, ' ', {"/p/a.jpg", "/p/b.png"}},
      {"empty", "\0"s, true, '\0', {}},
  };
  for (const auto& c : cases) {
    TStringList files;
    // The length is passed because the buffer holds NULs. With several pieces the first is the
    // folder: "/p", "a.jpg", "b.png" give "/p/a.jpg" and "/p/b.png". A lone piece is already the
    // full name.
    RKParseChosenNames(c.buffer.data(), c.buffer.size(), c.multiple, c.separator, files);
    std::vector<std::string> got;
    for (std::int32_t i = 0; i < files.Count(); ++i) got.push_back(files.Strings(i));
    EXPECT_EQ(got, c.files) << c.name;
  }
}

TEST(DialogFilterTest, InitialFolderLosesItsTrailingSeparator) {
  EXPECT_EQ(RKTrimFolder("/home/pictures/"), "/home/pictures");
  EXPECT_EQ(RKTrimFolder("/home/pictures"), "/home/pictures");
  // A root keeps its slash: without it "/" would be empty, and "D:" would no longer name the root
  // of the drive.
  EXPECT_EQ(RKTrimFolder("/"), "/");
  EXPECT_EQ(RKTrimFolder("D:/"), "D:/");
  EXPECT_EQ(RKTrimFolder(""), "");
}

}  // namespace
