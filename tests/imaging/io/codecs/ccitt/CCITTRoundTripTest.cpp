// Pages coded by the encoders decode back to themselves in every coding and fill order,
// and hostile data neither crashes the decoders nor makes them read past their source.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "imaging/io/codecs/ccitt/CCITTDecode.h"
#include "imaging/io/codecs/ccitt/CCITTEncode.h"
#include "tests/imaging/io/codecs/ccitt/CCITTTestRows.h"

namespace {

// The codings differ in what passes from row to row: nothing for ModifiedHuffman, pending bits for
// Group3OneD, and pending bits with a reference row for the other two.
enum class Coding { ModifiedHuffman, Group3OneD, Group3TwoD, Group4 };

struct Page {
  std::int32_t width;
  // Each string is exactly width characters long; Encode hands the coders width and never looks at
  // the string's length.
  std::vector<std::string> rows;  // '#' black
};

// Rows of runs of random length, some rows repeating the one above (as text does).
Page RandomPage(std::int32_t width, std::int32_t height, std::uint32_t seed, std::int32_t longestRun) {
  // The engine's sequence is fixed by the standard and is reduced with plain remainders, so a seed
  // gives the same page on every platform and a failure can be repeated.
  std::mt19937 rng(seed);
  Page page{width, {}};
  for (std::int32_t y = 0; y < height; ++y) {
    // The check on y comes first because there is no row to repeat yet, and back() on an empty
    // vector is undefined.
    if (y > 0 && rng() % 3 == 0) {
      page.rows.push_back(page.rows.back());
      continue;
    }
    std::string row;
    bool black = rng() % 2 == 0;
    while (static_cast<std::int32_t>(row.size()) < width) {
      // Adding 1 keeps a run from being empty, so the colours really alternate and the loop always
      // advances.
      row.append(1 + rng() % longestRun, black ? '#' : '.');
      black = !black;
    }
    // The last run may overshoot, so the row is cut back to the width.
    row.resize(static_cast<std::size_t>(width));
    page.rows.push_back(row);
  }
  return page;
}

std::vector<std::uint8_t> Encode(const Page& page, Coding coding) {
  TMemoryStream out;
  std::uint8_t pendingByte = 0;
  std::int32_t pendingBits = 0;
  std::vector<std::uint8_t> ref;
  bool aborting = false;
  for (const auto& picture : page.rows) {
    const auto row = PictureToRow(picture);
    switch (coding) {
      case Coding::ModifiedHuffman:
        // Takes no pending bits, as each row is filled up to a whole byte.
        CCITTHuffmanPutLine(row.data(), page.width, out, aborting);
        break;
      case Coding::Group3OneD:
        CCITTHuffmanPutLineG3(row.data(), page.width, out, pendingByte, pendingBits, aborting);
        break;
      case Coding::Group3TwoD:
        CCITTHuffmanPutLineG32D(row.data(), page.width, out, pendingByte, pendingBits, ref, aborting);
        break;
      case Coding::Group4:
        CCITTHuffmanPutLineG4(row.data(), page.width, out, pendingByte, pendingBits, ref, aborting);
        break;
    }
  }
  // A null row closes the page: the coder writes its end codes and the bits still waiting in
  // pendingByte, which would otherwise be missing from the stream. ModifiedHuffman has nothing
  // waiting.
  switch (coding) {
    case Coding::ModifiedHuffman:
      break;
    case Coding::Group3OneD:
      CCITTHuffmanPutLineG3(nullptr, 0, out, pendingByte, pendingBits, aborting);
      break;
    case Coding::Group3TwoD:
      CCITTHuffmanPutLineG32D(nullptr, 0, out, pendingByte, pendingBits, ref, aborting);
      break;
    case Coding::Group4:
      CCITTHuffmanPutLineG4(nullptr, 0, out, pendingByte, pendingBits, ref, aborting);
      break;
  }
  EXPECT_FALSE(aborting);
  const auto* p = static_cast<const std::uint8_t*>(out.Memory());
  return {p, p + out.Size()};
}

std::vector<std::string> Decode(const std::vector<std::uint8_t>& data, std::int32_t width, std::size_t height,
                                Coding coding, std::int32_t fillOrder) {
  const auto len = static_cast<std::int32_t>(data.size());
  std::vector<std::uint8_t> dest((width + 7) / 8);
  // Empty for the first row, which is coded against a white line. Each call then leaves its own
  // row here for the next, so rows must be decoded in order with the same object.
  TCCITTReference ref;
  std::vector<std::string> rows;
  std::int64_t bit = 0;
  std::int32_t byte = 0;
  for (std::size_t y = 0; y < height; ++y) {
    switch (coding) {
      case Coding::ModifiedHuffman:
        // This decoder returns the bytes it used, counted from the pointer it was given, so
        // pointer and remaining length move together. The bit-based ones below take and return a
        // position counted from the start of data.
        byte += CCITTHuffmanGetLine(dest.data(), data.data() + byte, len - byte, width, fillOrder);
        break;
      case Coding::Group3OneD:
        bit = _CCITTHuffmanGetLine(dest.data(), data.data(), len, width, bit, fillOrder);
        break;
      case Coding::Group3TwoD:
      case Coding::Group4:
        bit = CCITT3_2D_GetLine(dest.data(), data.data(), len, width, ref, bit, fillOrder, false);
        break;
    }
    // dest is not cleared between rows, so a decoder that left pixels unwritten would show the row
    // before and fail the comparison.
    rows.push_back(DecodedToPicture(dest.data(), width));
  }
  return rows;
}

// Works on its own copy, so the caller can still use its data. Bit i moves to bit 7 - i: 0x1C,
// 00011100, becomes 0x38, 00111000.
std::vector<std::uint8_t> Reversed(std::vector<std::uint8_t> data) {
  for (auto& b : data) {
    std::uint8_t r = 0;
    for (int i = 0; i < 8; ++i) r = static_cast<std::uint8_t>(r | ((b >> i & 1) << (7 - i)));
    b = r;
  }
  return data;
}

struct RoundTripCase {
  const char* name;
  Coding coding;
  std::int32_t width;
  std::int32_t longestRun;
};

class CCITTRoundTrip : public ::testing::TestWithParam<RoundTripCase> {};

TEST_P(CCITTRoundTrip, DecodesToTheRowsEncoded) {
  const auto& c = GetParam();
  // The seed comes from the case itself, for example 37 * 7 + 4 = 263 for mh_fine, so adding or
  // moving cases does not change the pages of the others.
  const Page page = RandomPage(c.width, 40, static_cast<std::uint32_t>(c.width * 7 + c.longestRun), c.longestRun);
  const auto data = Encode(page, c.coding);
  EXPECT_EQ(Decode(data, c.width, page.rows.size(), c.coding, 1), page.rows);
  EXPECT_EQ(Decode(Reversed(data), c.width, page.rows.size(), c.coding, 2), page.rows);
}

// Widths such as 37, 13, 9 and 1 end rows inside a byte. The long-run cases allow runs above 2560
// pixels, the largest make-up code, which then need a further code.
INSTANTIATE_TEST_SUITE_P(Codings, CCITTRoundTrip,
                         ::testing::Values(RoundTripCase{"mh_fine", Coding::ModifiedHuffman, 37, 4},
                                           RoundTripCase{"mh_long_runs", Coding::ModifiedHuffman, 5000, 3000},
                                           RoundTripCase{"g3_fine", Coding::Group3OneD, 1, 2},
                                           RoundTripCase{"g3_text", Coding::Group3OneD, 1728, 40},
                                           RoundTripCase{"g3_2d_fine", Coding::Group3TwoD, 13, 3},
                                           RoundTripCase{"g3_2d_text", Coding::Group3TwoD, 1728, 40},
                                           RoundTripCase{"g4_fine", Coding::Group4, 9, 2},
                                           RoundTripCase{"g4_text", Coding::Group4, 2480, 60},
                                           RoundTripCase{"g4_long_runs", Coding::Group4, 6000, 2700}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CCITTHostileData, RandomBytesStayInsideSourceAndRows) {
  std::mt19937 rng(11);
  for (int round = 0; round < 200; ++round) {
    std::vector<std::uint8_t> src(1 + rng() % 64);
    for (auto& b : src) b = static_cast<std::uint8_t>(rng());
    const std::int32_t width = 1 + static_cast<std::int32_t>(rng() % 300);
    std::vector<std::uint8_t> dest((width + 7) / 8);
    TCCITTReference ref;
    // n is drawn once, in the loop's initializer, and gives 0 to 7 entries between 0 and width.
    for (std::uint32_t n = rng() % 8; ref.RunEnds.size() < n;)
      ref.RunEnds.push_back(static_cast<std::int32_t>(rng() % static_cast<std::uint32_t>(width + 1)));
    // Run ends are positions from left to right, so they must ascend; equal neighbours remain
    // possible and stand for runs of no pixels.
    std::sort(ref.RunEnds.begin(), ref.RunEnds.end());
    const auto len = static_cast<std::int32_t>(src.size());
    std::int64_t bit = 0;
    for (int row = 0; row < 8 && bit < len * 8; ++row) {
      const std::int64_t before = bit;
      // Fill order changes every round and the last flag is set every third, so six rounds in a
      // row cover all their combinations.
      bit = CCITT3_2D_GetLine(dest.data(), src.data(), len, width, ref, bit, 1 + round % 2, round % 3 == 0);
      // A position that moved back could make a caller decode the same bits over and over.
      ASSERT_GE(bit, before);
    }
    // The result here is in bytes, so it is compared with len and not with len * 8.
    EXPECT_LE(CCITTHuffmanGetLine(dest.data(), src.data(), len, width, 1), len);
  }
}

}  // namespace
