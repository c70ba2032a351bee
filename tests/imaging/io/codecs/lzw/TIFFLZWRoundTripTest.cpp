// Strips the encoder makes decode back to their rows; damaged strips fail without reading
// far past their end.
#include <gtest/gtest.h>

#include "tests/imaging/io/codecs/lzw/TIFFLZWTestStrips.h"

namespace {

TEST(TIFFLZW, StripsDecodeToTheirRows) {
  for (std::int32_t width : {1, 7, 300, 5000}) {
    SCOPED_TRACE(width);
    const auto rows = TestRows(width, 60);
    auto strip = EncodeStrip(rows);
    void* state = nullptr;
    for (const auto& row : rows) {
      const std::uint8_t* got = TIFFLZWDecompress(strip.data(), width, state);
      ASSERT_NE(got, nullptr);
      EXPECT_EQ(std::vector<std::uint8_t>(got, got + width), row);
    }
    // The end code: no further row.
    EXPECT_EQ(TIFFLZWDecompress(strip.data(), width, state), nullptr);
    TIFFLZWDecompress(nullptr, 0, state);
    EXPECT_EQ(state, nullptr);
  }
}

TEST(TIFFLZW, ATableThatFillsWithoutAClearFails) {
  // Zero bits are byte code 0 again and again: the table fills, and the decoder stops
  // within the 8 KiB of zeros the reader puts after every strip.
  std::vector<std::uint8_t> zeros(8192, 0);
  void* state = nullptr;
  std::int32_t rows = 0;
  while (TIFFLZWDecompress(zeros.data(), 100, state) != nullptr) ++rows;
  EXPECT_LT(rows, 60);
  TIFFLZWDecompress(nullptr, 0, state);
}

}  // namespace
