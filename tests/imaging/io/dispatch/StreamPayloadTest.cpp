// Where stream loads find their image, with and without stream headers.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "imaging/io/detection/StreamHeader.h"
#include "imaging/io/dispatch/StreamPayload.h"
#include "tests/support/ImageTools.h"

namespace {

using namespace image_tools;

// One loop takes every case through the same steps: write the bytes behind a lead, go to position
// 10, call the locator and compare. Header builds what the locators look for, a tag at offset 0
// padded with NULs and the payload length at offset 8. DataStart and End count from the start of
// the stream, not from the position, so the lead is included in them.
std::string Header(const char* tag, std::int32_t payload) {
  std::string h(kStreamHeaderSize, '\0');
  h.replace(0, std::strlen(tag), tag);
  // The cast to unsigned makes a negative length shift as its bit pattern: -5 is stored as FB FF
  // FF FF.
  for (int i = 0; i < 4; ++i) h[8 + i] = static_cast<char>(static_cast<std::uint32_t>(payload) >> (8 * i));
  return h;
}

struct Case {
  const char* name;
  TStreamPayload (*locate)(TStream&);
  std::string bytes;
  bool found;
  std::int32_t dataStart;
  std::int32_t length;
  // -1 where no header gives a length, so that the data simply run to the end of the stream.
  std::int32_t end;
};

// These wrappers fix the flag that says whether headers are expected, so that every locator fits
// the one-argument pointer in Case.
TStreamPayload Jpeg(TStream& s) { return LocateJpegPayload(s); }
TStreamPayload PcxHeaders(TStream& s) { return LocatePcxPayload(s, true); }
TStreamPayload PcxPlain(TStream& s) { return LocatePcxPayload(s, false); }
TStreamPayload TiffHeaders(TStream& s) { return LocateTiffPayload(s, true); }
TStreamPayload TiffPlain(TStream& s) { return LocateTiffPayload(s, false); }

// Every stream starts with 10 bytes before the position.
TEST(StreamPayload, WhereTheImageLies) {
  const std::string lead(10, 'L');
  const std::string data(30, 'd');
  // With a 12-byte header the data start at 10 + 12 = 22, and a length of 20 ends them at 42. A
  // length of 1000 is cut to the 30 bytes present, ending at 52. The older PCX header has only 4
  // bytes, hence 14. A JPEG without a header falls back to the position, whereas PCX and TIFF fail
  // when a header is expected and missing.
  const Case cases[] = {
      {"JPEG with a header", Jpeg, Header("JFIF", 20) + data, true, 22, 20, 42},
      {"JPEG header longer than the stream", Jpeg, Header("JFIF", 1000) + data, true, 22, 30, 52},
      {"JPEG header with a negative length", Jpeg, Header("JFIF", -5) + data, false, 0, 0, -1},
      {"JPEG without a header", Jpeg, data, true, 10, 30, -1},
      {"PCX2 header", PcxHeaders, Header("PCX2", 4) + data, true, 22, 4, 26},
      {"PCX2 header with a negative length", PcxHeaders, Header("PCX2", -1) + data, false, 0, 0, -1},
      {"older PCX header: data to the end", PcxHeaders, std::string("PCX\0", 4) + data, true, 14, 30, -1},
      {"PCX without the expected header", PcxHeaders, data, false, 0, 0, -1},
      {"PCX without headers: to the end, not the stream's size", PcxPlain, data, true, 10, 30, -1},
      {"TIFF header", TiffHeaders, Header("TIFF", 8) + data, true, 22, 8, 30},
      {"TIFF header missing", TiffHeaders, "II*" + data, false, 0, 0, -1},
      {"TIFF without headers", TiffPlain, "II*" + data, true, 10, 33, -1},
  };
  for (const Case& c : cases) {
    TMemoryStream s;
    LoadStream(s, lead + c.bytes);
    s.SetPosition(10);
    const TStreamPayload p = c.locate(s);
    EXPECT_EQ(p.Found, c.found) << c.name;
    // Checked before the failed cases are left, because a locator must restore the position
    // whether or not it finds an image.
    EXPECT_EQ(s.Position(), 10) << c.name;
    // The numbers in the rows that find nothing are not compared.
    if (!c.found) continue;
    EXPECT_EQ(p.DataStart, c.dataStart) << c.name;
    EXPECT_EQ(p.Length, c.length) << c.name;
    EXPECT_EQ(p.End, c.end) << c.name;
  }
}

}  // namespace
