// The 12-byte stream header: written around an image, read back, and lengths that do not fit.
#include <gtest/gtest.h>

#include "imaging/io/detection/StreamHeader.h"
#include "tests/support/ImageTools.h"

namespace {

using namespace image_tools;

TEST(StreamHeader, FinishFillsInTheTagAndTheBytesWrittenSince) {
  TMemoryStream s;
  s.WriteBuffer("lead", 4);
  // The returned position is where the header starts, here 4. The finishing call needs it to go
  // back and fill the header in once the length is known.
  const std::int32_t at = BeginStreamHeader(s);
  s.WriteBuffer("payload", 7);
  FinishStreamHeader(s, at, kTiffStreamTag);
  EXPECT_EQ(s.Position(), 4 + 12 + 7);
  // The length counts the payload alone, 7, without the 12 header bytes or the lead. Finishing
  // also puts the position back at the end, 23, so that writing can go on.
  EXPECT_EQ(StreamBytes(s), std::string("leadTIFF\0\0\0\0\x07\0\0\0payload", 23));

  s.SetPosition(4);
  const TStreamHeader header = ReadStreamHeader(s);
  EXPECT_TRUE(header.TagIs(kTiffStreamTag));
  EXPECT_FALSE(header.TagIs(kJpegStreamTag));
  EXPECT_EQ(header.PayloadLength(), 7);
}

TEST(StreamHeader, AShortHeaderMatchesNoTag) {
  TMemoryStream s;
  // All four letters of the tag are there, but a header cut short of 12 bytes must still match
  // nothing.
  LoadStream(s, std::string("TIFF\0\0\0", 7));
  const TStreamHeader header = ReadStreamHeader(s);
  EXPECT_EQ(header.Read, 7);
  EXPECT_FALSE(header.TagIs(kTiffStreamTag));
}

TEST(StreamHeader, PayloadEndsAreCutToTheStreamAndNegativeLengthsRefused) {
  TMemoryStream s;
  LoadStream(s, std::string(50, 'x'));
  EXPECT_EQ(StreamPayloadEnd(s, 12, 20), 32);
  EXPECT_EQ(StreamPayloadEnd(s, 12, 38), 50);
  EXPECT_EQ(StreamPayloadEnd(s, 12, 1000), 50);
  // Here 12 + INT32_MAX does not fit in 32 bits, so the end must be cut to the stream without
  // forming that sum in 32 bits.
  EXPECT_EQ(StreamPayloadEnd(s, 12, INT32_MAX), 50);
  EXPECT_EQ(StreamPayloadEnd(s, 12, -1), -1);
  // A start past the end of the stream comes back as the end, which makes the payload empty rather
  // than negative.
  EXPECT_EQ(StreamPayloadEnd(s, 60, 5), 60);
}

}  // namespace
