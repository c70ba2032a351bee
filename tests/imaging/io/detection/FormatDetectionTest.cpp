// Format detection on small streams laid out in the test: each signature, the order of the
// tests, the stream headers, host formats, and the extension check of files.
#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>
#include <string>

#include "imaging/io/detection/FormatDetection.h"
#include "imaging/io/detection/StreamHeader.h"
#include "imaging/io/formats/BuiltInFileTypes.h"
#include "imaging/io/formats/FileFormats.h"
#include "imaging/io/formats/ico/IcoFilter.h"
#include "imaging/io/formats/tga/TgaFilter.h"
#include "tests/support/ImageTools.h"

namespace {

using namespace image_tools;

// Built by count, because a literal of zero bytes turned into a string would end at its first
// zero.
std::string Zeros(std::size_t n) { return std::string(n, '\0'); }

std::int32_t Detect(const std::string& bytes) {
  TMemoryStream s;
  LoadStream(s, bytes);
  return FindStreamFormat(s);
}

// An icon of one 4 x 4 image, written by our writer; a cursor is the same with resource type 2.
std::string Icon() {
  ReadTarget t;
  t.raster.Allocate(4, 4, rk24RGB);
  TMemoryStream s;
  // Sizes and bit depths run in parallel, one entry for each image in the icon.
  const TIOICOSize sizes[] = {{4, 4}};
  const std::int32_t bits[] = {24};
  ICOWriteStream(s, t.raster, t.params, t.progress, sizes, bits);
  return StreamBytes(s);
}

std::string Cursor() {
  std::string bytes = Icon();
  // Byte 2 is the low byte of the little-endian resource type, 1 for an icon and 2 for a cursor.
  // Nothing else is changed, so this byte alone must tell the two apart.
  bytes[2] = 2;
  return bytes;
}

// Targa opens with no fixed signature, so the sample is a real image from the library's writer
// rather than a few bytes laid out by hand.
std::string Targa() {
  ReadTarget t;
  t.raster.Allocate(3, 2, rk24RGB);
  TMemoryStream s;
  WriteTGAStream(s, t.raster, t.params, t.progress, nullptr);
  return StreamBytes(s);
}

// Lays out the tag at offset 0, zeros up to offset 8, then the payload length with its low byte
// first: a payload of 16 gives 10 00 00 00 in hex. The tag replaces as many zeros as it has
// characters, so the header keeps its full size.
std::string Header(const char* tag, std::uint32_t payload) {
  std::string h = Zeros(kStreamHeaderSize);
  h.replace(0, std::strlen(tag), tag);
  for (int i = 0; i < 4; ++i) h[8 + i] = static_cast<char>(payload >> (8 * i));
  return h;
}

TEST(FindStreamFormat, EachSignatureGivesItsType) {
  const std::string png = "\x89PNG\r\n\x1a\n" + Zeros(8);
  // The length of 12 is given because the signature starts with zero bytes; without it the string
  // would be empty.
  const std::string jp2 = std::string("\0\0\0\x0CjP  \r\n\x87\n", 12) + Zeros(8);
  struct Case {
    const char* name;
    std::string bytes;
    std::int32_t type;
  };
  // Several rows come in pairs around a size limit. A plain PCX needs more than its 128-byte
  // header: 2 + 127 = 129 bytes match, 2 + 126 = 128 do not. A TIFF needs more than 8 bytes: 3 + 6
  // = 9 match, 3 + 5 = 8 do not. A stream header likewise counts only when something follows it.
  const Case cases[] = {
      {"JPEG stream header", Header("JFIF", 1) + "x", rkftJPEG},
      {"GIF", "GIF89a" + Zeros(8), rkftGIF},
      {"PCX stream header", Header("PCX2", 1) + "x", rkftPCX},
      {"old PCX stream header", std::string("PCX\0x", 5), rkftPCX},
      {"BMP", "BM" + Zeros(13), rkftBMP},
      {"plain PCX", "\x0A\x05" + Zeros(127), rkftPCX},
      {"PCX version above 5", "\x0A\x06" + Zeros(127), rkftNone},
      {"PCX of 128 bytes", "\x0A\x05" + Zeros(126), rkftNone},
      {"TIFF stream header", Header("TIFF", 1) + "x", rkftTIFF},
      {"little-endian TIFF", "II*" + Zeros(6), rkftTIFF},
      {"big-endian TIFF", "MM" + Zeros(7), rkftTIFF},
      {"TIFF of 8 bytes", "II*" + Zeros(5), rkftNone},
      {"PNG", png, rkftPNG},
      {"icon", Icon(), rkftICO},
      {"cursor", Cursor(), rkftCUR},
      {"Targa", Targa(), rkftTGA},
      {"anymap", "P5\n2 2\n255\n" + Zeros(4), rkftPXM},
      {"JPEG start further in", Zeros(40) + "\xFF\xD8\xFF\xE0" + Zeros(20), rkftJPEG},
      {"JP2", jp2, rkftJP2},
      {"code stream", "\xFF\x4F\xFF\x51" + Zeros(20), rkftJ2K},
      {"a header and nothing after it", Header("JFIF", 0), rkftNone},
      {"JFIF not followed by a zero byte", "JFIFx" + Zeros(10), rkftNone},
      {"nothing known", "hello, world, nothing here", rkftNone},
      {"empty", "", rkftNone},
  };
  for (const Case& c : cases) EXPECT_EQ(Detect(c.bytes), c.type) << c.name;
}

// Both samples hold two signatures, so the order of the tests decides the answer. In the first,
// the payload length of 16 is the 8 bytes of the PNG signature and the 8 zeros after it.
TEST(FindStreamFormat, HeadersWinOverWhatFollowsThem) {
  // A TIFF header in front of a PNG; a GIF that holds the start of a JPEG further in.
  EXPECT_EQ(Detect(Header("TIFF", 16) + "\x89PNG\r\n\x1a\n" + Zeros(8)), rkftTIFF);
  // The JPEG start lies at offset 10, after three letters and seven zeros.
  EXPECT_EQ(Detect("GIF" + Zeros(7) + "\xFF\xD8\xFF" + Zeros(4)), rkftGIF);
}

TEST(FindStreamFormat, DetectsFromThePositionAndPutsItBack) {
  TMemoryStream s;
  LoadStream(s, Zeros(100) + "\x89PNG\r\n\x1a\n" + Zeros(8));
  // The 100 bytes before this are zeros, so a detection that started at the head of the stream
  // would miss the PNG.
  s.SetPosition(100);
  EXPECT_EQ(FindStreamFormat(s), rkftPNG);
  EXPECT_EQ(s.Position(), 100);
}

// Accepts any content, so the result depends only on whether the host format is asked before the
// built-in ones.
bool AlwaysMine(TStream&) { return true; }

TEST(FindStreamFormat, HostFormatsAreAskedFirst) {
  constexpr std::int32_t kHostType = 40;
  TRKFileFormatInfo host;
  host.FileType = kHostType;
  host.Extensions = "HST";
  host.TryFunction = AlwaysMine;
  RKFileFormatAdd(host);
  EXPECT_EQ(Detect("BM" + Zeros(13)), kHostType);
  // The registry outlives this test; left in it, the format would claim the content of every later
  // detection. The check after this shows that the same bytes are a BMP again.
  RKFileFormatRemove(kHostType);
  EXPECT_EQ(Detect("BM" + Zeros(13)), rkftBMP);
}

// A stream whose every read raises E.
template <class E>
class BrokenStream : public TMemoryStream {
 public:
  // Only reading is overridden, so the stream can still be filled in the ordinary way before the
  // detection.
  std::int32_t Read(void*, std::int32_t) override { throw E("broken"); }
};

template <class E>
std::int32_t DetectBroken() {
  BrokenStream<E> s;
  // These 20 bytes begin as a BMP and are longer than the 15 that pass as one in the table above,
  // so a result of no format comes from the failed read and not from the content.
  s.WriteBuffer("BMxxxxxxxxxxxxxxxxxx", 20);
  s.SetPosition(0);
  return FindStreamFormat(s);
}

// A read the system fails is the caller's to tell: taken for content of no format, a damaged
// disk would be reported as an unknown picture. Any other failure of a content test is no match.
TEST(FindStreamFormat, AReadErrorGoesToTheCallerAndOtherFailuresAreNoMatch) {
  EXPECT_THROW(DetectBroken<EReadError>(), EReadError);
  EXPECT_EQ(DetectBroken<std::runtime_error>(), rkftNone);
}

class FindFileFormatTest : public ::testing::Test {
 protected:
  // Writes the bytes under the name and returns the full path. A name used twice, such as c.jpg,
  // is simply written again.
  std::string File(const std::string& name, const std::string& bytes) {
    WriteFile(dir_ / name, bytes);
    return dir_ / name;
  }
  ToolDir dir_;
};

TEST_F(FindFileFormatTest, TheExtensionCheck) {
  const std::string tiff = "II*" + Zeros(20);
  struct Case {
    std::string name;
    std::string bytes;
    bool check;
    std::int32_t type;
  };
  // With the check on, content and extension must agree, whatever the letter case, and a missing
  // or unknown extension gives no format. BMP, ICO and CUR are the exception: between them the
  // extension wins, so an icon named icon.bmp is reported as BMP. With the check off, the content
  // alone decides.
  const Case cases[] = {
      {"a.tif", tiff, true, rkftTIFF},
      {"b.TIFF", tiff, true, rkftTIFF},
      {"c.jpg", tiff, true, rkftNone},
      {"c.jpg", tiff, false, rkftTIFF},
      {"d", tiff, true, rkftNone},
      {"d", tiff, false, rkftTIFF},
      {"e.xyz", tiff, true, rkftNone},
      {"icon.bmp", Icon(), true, rkftBMP},
      {"cursor.ico", Cursor(), true, rkftICO},
      {"icon.cur", Icon(), true, rkftCUR},
      {"nothing.tif", "plain text, nothing more", true, rkftNone},
  };
  for (const Case& c : cases) EXPECT_EQ(FindFileFormat(File(c.name, c.bytes), c.check), c.type) << c.name;
  // A file that does not exist gives no format, with or without the check, and raises nothing.
  EXPECT_EQ(FindFileFormat(dir_ / "missing.tif", true), rkftNone);
  EXPECT_EQ(FindFileFormat(dir_ / "missing.tif", false), rkftNone);
}

// Only the name is looked at; none of these files exist. A dot in a folder name is not taken for
// the start of an extension, and a trailing dot with nothing after it is not a known format.
TEST(IsKnownFormat, AsksTheRegistryForTheExtension) {
  EXPECT_TRUE(IsKnownFormat("photo.JPE"));
  EXPECT_TRUE(IsKnownFormat("/some.where/scan.g3f"));
  EXPECT_FALSE(IsKnownFormat("noextension"));
  EXPECT_FALSE(IsKnownFormat("/some.where/noextension"));
  EXPECT_FALSE(IsKnownFormat("picture.win"));
  EXPECT_FALSE(IsKnownFormat("trailing."));
}

// The extension starts at the last dot after the last slash, so a.tar.GZ gives .gz and a.b/c gives
// nothing. A name that ends in a dot gives the dot itself, which differs from having no extension.
TEST(LowerFileExtension, KeepsTheDotAndLowersTheCase) {
  EXPECT_EQ(LowerFileExtension("A.B/Photo.JPEG"), ".jpeg");
  EXPECT_EQ(LowerFileExtension("a.tar.GZ"), ".gz");
  EXPECT_EQ(LowerFileExtension("a.b/c"), "");
  EXPECT_EQ(LowerFileExtension("c."), ".");
}

}  // namespace
