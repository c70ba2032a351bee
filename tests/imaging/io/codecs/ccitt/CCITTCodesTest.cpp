// Exact code words of single rows, and decoding of hand-made bit strings.
#include <gtest/gtest.h>

#include "imaging/io/codecs/ccitt/CCITTDecode.h"
#include "imaging/io/codecs/ccitt/CCITTEncode.h"
#include "tests/imaging/io/codecs/ccitt/CCITTTestRows.h"

namespace {

std::string EncodeRow(const std::string& picture) {
  const auto row = PictureToRow(picture);
  TCCITTBitBuffer buf;
  _CCITTHuffmanPutLine(row.data(), static_cast<std::int32_t>(picture.size()), buf);
  return BytesToBits(buf.Data).substr(0, static_cast<std::size_t>(buf.Bits));
}

std::vector<std::uint8_t> StreamBytes(TMemoryStream& out) {
  const auto* p = static_cast<const std::uint8_t*>(out.Memory());
  return {p, p + out.Size()};
}

std::string Decode1D(const std::string& bits, int width, std::int64_t* endBit = nullptr) {
  const auto src = BitsToBytes(bits);
  std::vector<std::uint8_t> dest((width + 7) / 8);
  const auto end = _CCITTHuffmanGetLine(dest.data(), src.data(), static_cast<std::int32_t>(src.size()), width, 0, 1);
  if (endBit) *endBit = end;
  return DecodedToPicture(dest.data(), width);
}

TEST(CCITTCodes, RowStartingBlackBeginsWithAWhiteRunOfZero) {
  // white 0 = 00110101, black 2 = 11, white 2 = 0111
  EXPECT_EQ(EncodeRow("##.."),
            "00110101"
            "11"
            "0111");
  EXPECT_EQ(Decode1D("00110101 11 0111", 4), "##..");
}

TEST(CCITTCodes, LongWhiteRunUsesTheLargestMakeUpCodesFirst) {
  // 3000 = 2560 (000000011111) + 384 (00110111) + 56 (01011001)
  EXPECT_EQ(EncodeRow(std::string(3000, '.')),
            "000000011111"
            "00110111"
            "01011001");
  EXPECT_EQ(Decode1D("000000011111 00110111 01011001", 3000), std::string(3000, '.'));
}

TEST(CCITTCodes, BlackMakeUpAndTerminatingRuns) {
  // white 1 (000111), black 200: make-up 192 (000011001001) + 8 (000101)
  const std::string picture = "." + std::string(200, '#');
  EXPECT_EQ(EncodeRow(picture),
            "000111"
            "000011001001"
            "000101");
  EXPECT_EQ(Decode1D("000111 000011001001 000101", 201), picture);
}

TEST(CCITTCodes, ModifiedHuffmanRowOfOneWhitePixelIsOneByte) {
  const auto row = PictureToRow(".");
  TMemoryStream out;
  bool aborting = false;
  CCITTHuffmanPutLine(row.data(), 1, out, aborting);
  ASSERT_EQ(out.Size(), 1);
  EXPECT_EQ(static_cast<const std::uint8_t*>(out.Memory())[0], 0x1C);  // 000111 00
  EXPECT_FALSE(aborting);
}

TEST(CCITTCodes, EndOfLineBeforeTheFirstCodeIsSkippedAfterItEndsTheRow) {
  std::int64_t end = 0;
  EXPECT_EQ(Decode1D("000000000001 0111 11", 4, &end), "..##");
  EXPECT_EQ(end, 12 + 4 + 2);
  // white 2, black make-up 64 (0000001111), then end of line while black: black to the end.
  EXPECT_EQ(Decode1D("0111 0000001111 000000000001", 100, &end), ".." + std::string(98, '#'));
  EXPECT_EQ(end, 4 + 10 + 12);
}

TEST(CCITTCodes, FillOrderTwoReadsEachByteFromItsLowBit) {
  auto src = BitsToBytes("0111 11 0111 0000");  // white 2, black 2, white 2
  for (auto& b : src) {
    std::uint8_t r = 0;
    for (int i = 0; i < 8; ++i) r = static_cast<std::uint8_t>(r | ((b >> i & 1) << (7 - i)));
    b = r;
  }
  std::vector<std::uint8_t> dest(1);
  _CCITTHuffmanGetLine(dest.data(), src.data(), static_cast<std::int32_t>(src.size()), 6, 0, 2);
  EXPECT_EQ(DecodedToPicture(dest.data(), 6), "..##..");
}

using TwoDimensionalCoder = void (*)(const std::uint8_t*, std::int32_t, TStream&, std::uint8_t&, std::int32_t&,
                                     std::vector<std::uint8_t>&, bool&);

// The bits a two-dimensional coder writes for the rows and its closing call; the closing
// call leaves no pending bits and no reference row.
std::string CodeRows(TwoDimensionalCoder coder, const std::vector<std::string>& pictures) {
  TMemoryStream out;
  std::uint8_t pendingByte = 0;
  std::int32_t pendingBits = 0;
  std::vector<std::uint8_t> ref;
  bool aborting = false;
  for (const auto& picture : pictures) {
    const auto row = PictureToRow(picture);
    coder(row.data(), static_cast<std::int32_t>(picture.size()), out, pendingByte, pendingBits, ref, aborting);
  }
  coder(nullptr, 0, out, pendingByte, pendingBits, ref, aborting);
  EXPECT_TRUE(ref.empty());
  EXPECT_EQ(pendingBits, 0);
  EXPECT_FALSE(aborting);
  return BytesToBits(StreamBytes(out));
}

TEST(CCITTCodes, TwoDimensionalGroup3TagsEveryRowAfterItsEndOfLine) {
  // EOL 1 white-4 (1011) | EOL 0 vertical-0 (1) | EOL, then zero bits to a byte
  EXPECT_EQ(CodeRows(CCITTHuffmanPutLineG32D, {"....", "...."}),
            "000000000001" "1" "1011" "000000000001" "0" "1" "000000000001" "00000");
}

TEST(CCITTCodes, Group4DataEndWithTwoEndsOfLineAndAWholeByte) {
  // horizontal (001) white 2 (0111) black 4 (011), vertical 0 (1), EOL EOL, 5 zero bits
  EXPECT_EQ(CodeRows(CCITTHuffmanPutLineG4, {"..####.."}),
            "001" "0111" "011" "1" "000000000001" "000000000001" "00000");
}

TEST(CCITTCodes, VerticalLeftNearTheRowStartStaysInsideTheRow) {
  // Reference: black from pixel 1 on, so b1 = 1; VL3 (0000010) would put a1 at -2.
  TCCITTReference ref{{1}};
  const auto src = BitsToBytes("0000010 1 1 1 1 1 1 1 1");
  std::vector<std::uint8_t> dest(1);
  CCITT3_2D_GetLine(dest.data(), src.data(), static_cast<std::int32_t>(src.size()), 8, ref, 0, 1, false);
  // a1 is held at 0: the row turns black from its first pixel.
  EXPECT_EQ(DecodedToPicture(dest.data(), 8)[0], '#');
}

// A horizontal code of two runs of no pixels changes no pixel, but the next row's codes
// count the two changes it leaves at its place: a0 = 4 and white in row 1 finds b1 on
// them, at 5, and not at the row's end, which would end the row a code early.
TEST(CCITTCodes, RunsOfNoPixelsStayInTheReferenceRow) {
  const std::string rowBits =
      "0011000110010011010100001101111"  // H w3 b2, H w0 b0, V0
      "001100001011"                     // H w3 b1, V0, V0
      "00101111000110000000110111";      // H w2 b3, H w3 b0
  const auto src = BitsToBytes(rowBits + "000000000001 000000000001");
  std::vector<std::uint8_t> dest(1);
  TCCITTReference ref;
  std::int64_t bit = 0;
  std::vector<std::string> rows;
  for (int y = 0; y < 3; ++y) {
    bit = CCITT3_2D_GetLine(dest.data(), src.data(), static_cast<std::int32_t>(src.size()), 8, ref, bit, 1, false);
    rows.push_back(DecodedToPicture(dest.data(), 8));
  }
  EXPECT_EQ(rows, (std::vector<std::string>{"...##...", "...#.###", "..###..."}));
  // In step: the last row ends where the end of the page begins.
  EXPECT_EQ(bit, 31 + 12 + 26);
}

TEST(CCITTCodes, DecoderStopsAtTheEndOfItsSource) {
  // Only make-up codes: the row never completes, and the source ends first.
  const auto src = BitsToBytes("11011 11011 11011");
  std::vector<std::uint8_t> dest(1000);
  const auto end = _CCITTHuffmanGetLine(dest.data(), src.data(), static_cast<std::int32_t>(src.size()), 8000, 0, 1);
  EXPECT_LE(end, static_cast<std::int64_t>(src.size()) * 8 + 32);
  std::vector<std::uint8_t> zeros(3, 0);
  TCCITTReference ref;
  EXPECT_LE(CCITT3_2D_GetLine(dest.data(), zeros.data(), 3, 8000, ref, 0, 1, true), 3 * 8 + 32);
}

}  // namespace
