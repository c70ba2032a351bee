/*
 * Recognises an image format by trying a list of tests on the content and taking the first match,
 * so the order of the tests is their priority. FindFileFormat opens a file and hands it to
 * FindStreamFormat, which asks the registered formats first and then the built-in signature and
 * filter tests. The tests share one stream and must all begin at the same position, so the code
 * moves back to it between them. The extension helpers serve the optional cross-check of a file's
 * name against its content.
 */
#include "imaging/io/detection/FormatDetection.h"

#include <cstring>
#include <exception>
#include <memory>

#include "imaging/io/codecs/jpeg/JpegFilter.h"
#include "imaging/io/codecs/jpeg2000/J2KFilter.h"
#include "imaging/io/codecs/png/PngCodec.h"
#include "imaging/io/detection/StreamHeader.h"
#include "imaging/io/formats/BuiltInFileTypes.h"
#include "imaging/io/formats/FileFormats.h"
#include "imaging/io/formats/FilterSupport.h"
#include "imaging/io/formats/ico/IcoFilter.h"
#include "imaging/io/formats/pnm/PnmFilter.h"
#include "imaging/io/formats/tga/TgaFilter.h"
#include "imaging/model/containers/ImageFileStream.h"

namespace {

// A plain PCX file: its manufacturer byte and a version of at most 5, in a stream long
// enough to hold the 128-byte header.
constexpr std::uint8_t kPcxManufacturer = 0x0A;
constexpr std::uint8_t kPcxLastVersion = 5;
constexpr std::int32_t kPcxHeaderBytes = 128;

// One signature test: it reads Bytes bytes from the start when the stream holds more than
// MoreThan bytes, and matches them.
struct SignatureTest {
  std::int32_t MoreThan;
  std::int32_t Bytes;
  // A plain function pointer is enough because the lambdas in the table capture nothing, which
  // also lets the table be constexpr.
  bool (*Matches)(const std::uint8_t* b);
  std::int32_t Type;
};

// The word is little-endian, so the letters "BM" (0x42, 0x4D) read as 0x4D42. "II" and "MM" read
// the same in either order.
bool WordIs(const std::uint8_t* b, std::uint16_t w) { return LeWord(b) == w; }

// The first match wins. The "PCX2" and "PCX" entries cannot be confused, as StreamTagIs wants a
// zero byte right after the tag. The TIFF test on two letters is the loosest and stands last.
constexpr SignatureTest kSignatureTests[] = {
    {12, 12, [](const std::uint8_t* b) { return StreamTagIs(b, kJpegStreamTag); }, rkftJPEG},
    {13, 13, [](const std::uint8_t* b) { return std::memcmp(b, "GIF", 3) == 0; }, rkftGIF},
    {12, 12, [](const std::uint8_t* b) { return StreamTagIs(b, kPcxStreamTag); }, rkftPCX},
    {4, 4, [](const std::uint8_t* b) { return StreamTagIs(b, kOldPcxStreamTag); }, rkftPCX},
    {14, 14, [](const std::uint8_t* b) { return WordIs(b, 0x4D42); }, rkftBMP},
    {kPcxHeaderBytes, kPcxHeaderBytes,
     [](const std::uint8_t* b) { return b[0] == kPcxManufacturer && b[1] <= kPcxLastVersion; }, rkftPCX},
    {12, 12, [](const std::uint8_t* b) { return StreamTagIs(b, kTiffStreamTag); }, rkftTIFF},
    {8, 8, [](const std::uint8_t* b) { return WordIs(b, 0x4949) || WordIs(b, 0x4D4D); }, rkftTIFF},
};

// The filters' own tests; PNG's is asked only of streams of more than 8 bytes.
constexpr std::int32_t kPngMoreThan = 8;
struct ContentTest {
  bool (*Matches)(TStream& s);
  std::int32_t Type;
};
constexpr ContentTest kContentTests[] = {
    {ICOTryStream, rkftICO},
    {CURTryStream, rkftCUR},
    {TryTGA, rkftTGA},
    {TryPXM, rkftPXM},
    {[](TStream& s) { return JpegTryStream(s) >= 0; }, rkftJPEG},
    {J2KTryStreamJP2, rkftJP2},
    {J2KTryStreamJ2K, rkftJ2K},
};

// Since these are asked before the built-in tests, a host's format can claim content that a
// built-in one would also accept. Entries without a test function cannot be detected by content.
std::int32_t RegisteredFormat(TStream& Stream, std::int32_t start) {
  for (const auto& info : rkgFileFormats()) {
    if (!info->TryFunction) continue;
    Stream.SetPosition(start);
    if (info->TryFunction(Stream)) return info->FileType;
  }
  return 0;
}

std::int32_t BuiltInFormat(TStream& Stream, std::int32_t size, std::int32_t start) {
  // The buffer fits the longest signature read, 128 bytes; a table entry that reads more needs a
  // larger one.
  std::uint8_t bytes[kPcxHeaderBytes];
  for (const SignatureTest& test : kSignatureTests) {
    // The size is that of the whole stream, not of what is left after start. With 200 bytes and
    // start at 195, the 12-byte tests pass this line but read only 5 bytes, and the check of the
    // count below rejects them.
    if (size <= test.MoreThan) continue;
    const std::int32_t read = Stream.Read(bytes, test.Bytes);
    Stream.SetPosition(start);
    if (read == test.Bytes && test.Matches(bytes)) return test.Type;
  }
  // The loop moved back after its last read, so the PNG test begins at start without another
  // SetPosition.
  if (size > kPngMoreThan && IsPNGStream(Stream)) return rkftPNG;
  for (const ContentTest& test : kContentTests) {
    Stream.SetPosition(start);
    if (test.Matches(Stream)) return test.Type;
  }
  return 0;
}

}  // namespace

std::int32_t FindStreamFormat(TStream& Stream) {
  std::int32_t result = 0;
  try {
    const std::int32_t size = Stream.Size();
    const std::int32_t start = Stream.Position();
    result = RegisteredFormat(Stream, start);
    Stream.SetPosition(start);
    if (result == 0) result = BuiltInFormat(Stream, size, start);
  } catch (const EReadError&) {
    // This handler stands first so that the general one below cannot turn a failed read into "not
    // recognised".
    throw;
  } catch (const std::exception&) {
    // Detection answers with what it knows; a content test that fails on the content is
    // simply no match.
  }
  return result;
}

AnsiString LowerFileExtension(const AnsiString& FileName) {
  const auto dot = FileName.find_last_of('.');
  const auto slash = FileName.find_last_of('/');
  // A dot before the last slash belongs to a folder: "a.b/c" has no extension, while "a.b/c.TIF"
  // gives ".tif".
  if (dot == AnsiString::npos || (slash != AnsiString::npos && dot < slash)) return {};
  AnsiString extension = FileName.substr(dot);
  for (char& c : extension)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return extension;
}

namespace {
PRKFileFormatInfo ExtensionRecord(const AnsiString& FileName) {
  const AnsiString extension = LowerFileExtension(FileName);
  // The registry is asked without the dot, ".tif" as "tif".
  return extension.empty() ? nullptr : RKFileFormatGetInfo2(extension.substr(1));
}
}  // namespace

std::int32_t FindFileFormat(const AnsiString& FileName, bool CheckExtension) {
  std::int32_t result = 0;
  std::unique_ptr<TImageFileStream> file;
  try {
    // Only the opening is guarded. A read error raised later by FindStreamFormat passes through to
    // the caller.
    file = std::make_unique<TImageFileStream>(FileName);
  } catch (const std::exception&) {
    return 0;
  }
  result = FindStreamFormat(*file);
  if (!CheckExtension || result == 0) return result;
  const PRKFileFormatInfo record = ExtensionRecord(FileName);
  if (!record) return 0;
  // Icons and cursors share their directory layout; the extension tells which one it is.
  if (result == rkftICO || result == rkftCUR) return record->FileType;
  // JPEG content in a file named ".png" therefore gives 0, not JPEG.
  return result == record->FileType ? result : 0;
}

bool IsKnownFormat(const AnsiString& FileName) { return ExtensionRecord(FileName) != nullptr; }
