// The JPEG load's EXIF resolution and the IPTC list between the record and the APP13 marker.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "imaging/io/dispatch/JpegMetadata.h"
#include "tests/imaging/io/formats/tiff/TIFFBuilder.h"

namespace {

// Each test puts marker bytes or IPTC items into a TIOParamsVals, calls ReadJpegMetadata or
// WriteIPTCIntoMarkers, and looks at what changed in the same record. EXIF goes one way, from an
// APP1 marker into the resolution, and only where the reader left it at 1. IPTC goes both ways
// through APP13, and the writing depends on the list's UserChanged flag.
constexpr BYTE kApp1 = 225;
constexpr BYTE kApp13 = 237;

// An APP1 EXIF block whose first directory holds the resolution as rationals of Type (5
// unsigned, 10 signed) and its unit.
std::string ExifBlock(std::uint32_t xNum, std::uint32_t xDen, std::uint32_t yNum, std::uint32_t yDen,
                      std::uint16_t unit, std::uint16_t type = 5) {
  // Writes the numerator, then the denominator, each low byte first: 300 is 0x012C and becomes 2C
  // 01 00 00.
  const auto rational = [](std::uint32_t n, std::uint32_t d) {
    std::vector<std::uint8_t> b(8);
    for (int i = 0; i < 4; ++i) {
      b[i] = static_cast<std::uint8_t>(n >> (8 * i));
      b[4 + i] = static_cast<std::uint8_t>(d >> (8 * i));
    }
    return b;
  };
  TIFFBuilder b(true);
  b.Longs(256, {1}).Longs(257, {1});
  b.Bytes(282, type, 1, rational(xNum, xDen)).Bytes(283, type, 1, rational(yNum, yDen)).Shorts(296, {unit});
  const auto tiff = b.Build();
  // The length 6 is given because the two NUL bytes belong to the signature; without it the string
  // would end after "Exif".
  return std::string("Exif\0\0", 6) + std::string(tiff.begin(), tiff.end());
}

struct DpiCase {
  const char* name;
  std::int32_t readerDpi;
  std::string block;
  std::int32_t dpiX;
  std::int32_t dpiY;
};

TEST(ReadJpegMetadata, TheEXIFResolutionStandsInForAMissingOne) {
  // Each axis is judged alone, so a bad X leaves 1 while Y is still taken. Unit 3 multiplies by
  // 2.54 and drops the fraction: 28.35 gives 72.009, so 72, and 72 gives 182.88, so 182. The range
  // is checked after that step: 900000000 fits 31 bits, but 2286000000 does not. One half
  // truncates to 0 and is refused.
  const DpiCase cases[] = {
      {"per inch", 1, ExifBlock(72, 1, 300, 1, 2), 72, 300},
      {"per centimetre, truncated", 1, ExifBlock(2835, 100, 2835, 100, 3), 72, 72},
      {"the reader's own resolution stays", 96, ExifBlock(72, 1, 72, 1, 2), 96, 96},
      {"beyond 2^31 - 1", 1, ExifBlock(0xFFFFFFFF, 1, 72, 1, 2), 1, 72},
      {"beyond 2^31 - 1 in centimetres", 1, ExifBlock(900000000, 1, 72, 1, 3), 1, 182},
      {"negative", 1, ExifBlock(static_cast<std::uint32_t>(-72), 1, 72, 1, 2, 10), 1, 72},
      {"zero over zero", 1, ExifBlock(0, 0, 0, 0, 2), 1, 1},
      {"below one", 1, ExifBlock(1, 2, 72, 1, 2), 1, 72},
  };
  for (const DpiCase& c : cases) {
    TIOParamsVals params(nullptr);
    params.DpiX = params.DpiY = c.readerDpi;
    params.JPEG_MarkerList.AddMarker(kApp1, c.block.data(), static_cast<WORD>(c.block.size()));
    ReadJpegMetadata(params);
    // The flag tells that an EXIF block was found, even when its resolution was refused or not
    // needed.
    EXPECT_TRUE(params.EXIF_Present) << c.name;
    EXPECT_EQ(params.DpiX, c.dpiX) << c.name;
    EXPECT_EQ(params.DpiY, c.dpiY) << c.name;
  }
}

TEST(ReadJpegMetadata, ABlockThatIsNotEXIFChangesNothing) {
  TIOParamsVals params(nullptr);
  params.DpiX = params.DpiY = 1;
  // XMP uses APP1 as well, so the marker number does not settle it and the leading bytes must be
  // compared. The 28 counts the text without its closing NUL.
  params.JPEG_MarkerList.AddMarker(kApp1, "http://ns.adobe.com/xap/1.0/", 28);
  ReadJpegMetadata(params);
  EXPECT_FALSE(params.EXIF_Present);
  EXPECT_EQ(params.DpiX, 1);
}

TEST(JpegIPTC, ChangedListsGoIntoTheAPP13MarkerAndComeBack) {
  TIOParamsVals params(nullptr);
  params.JPEG_MarkerList.AddMarker(kApp13, "old", 3);
  params.IPTC_Info.AddStringItem(2, 120, "a caption");
  // A freshly filled list counts as changed, as the last record of this test shows, so the flag
  // has to be cleared after the item is added.
  params.IPTC_Info.UserChanged = false;
  WriteIPTCIntoMarkers(params);
  EXPECT_EQ(params.JPEG_MarkerList.GetMarkerLength(0), 3) << "unchanged lists leave the marker";

  params.IPTC_Info.UserChanged = true;
  WriteIPTCIntoMarkers(params);
  // The old APP13 marker is replaced; a second one beside it would make the count 2.
  ASSERT_EQ(params.JPEG_MarkerList.GetCount(), 1);
  EXPECT_GT(params.JPEG_MarkerList.GetMarkerLength(0), 3);

  // Only the markers are copied, so the caption can reach this record only by being parsed from
  // the APP13 bytes.
  TIOParamsVals read(nullptr);
  read.JPEG_MarkerList.Assign(&params.JPEG_MarkerList);
  ReadJpegMetadata(read);
  ASSERT_EQ(read.IPTC_Info.GetCount(), 1);
  EXPECT_EQ(read.IPTC_Info.GetStrings(0), "a caption");

  TIOParamsVals fresh(nullptr);
  fresh.IPTC_Info.AddStringItem(2, 5, "title");
  WriteIPTCIntoMarkers(fresh);
  EXPECT_EQ(fresh.JPEG_MarkerList.IndexOf(kApp13), 0);
}

}  // namespace
