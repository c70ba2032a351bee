/*
 * Checks the BMP run-length coders on their own, without file headers. The encoder tests compare
 * the exact bytes produced for single rows. The decoder tests run hand-written codes through a
 * DecodeFixture, whose palette turns each index into a colour that Rows can read back as the same
 * index. Damaged data is included to pin down which input counts as complete and which does not.
 */
#include "imaging/io/formats/bmp/BmpRle.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// The encoder writes through a bare pointer and returns the number of bytes used, so the buffer is
// made generously large first and then cut to that count.
Bytes Encode8(const Bytes& row) {
  Bytes out(row.size() * 3 + 8);
  out.resize(static_cast<std::size_t>(EncodeRle8Row(row.data(), static_cast<std::int32_t>(row.size()), out.data())));
  return out;
}

Bytes Encode4(const Bytes& row) {
  Bytes out(row.size() * 3 + 8);
  out.resize(static_cast<std::size_t>(EncodeRle4Row(row.data(), static_cast<std::int32_t>(row.size()), out.data())));
  return out;
}

// A literal is 0, count, pixels, padded to an even number of data bytes, and 0, 0 ends the row.
// Counts 0 to 2 after a zero are control codes, so two different pixels cannot be a literal: RLE8
// writes two runs of one, while RLE4 fits both into one alternating run.
TEST(BmpRleEncode, RowsOfTheTable) {
  const struct {
    const char* name;
    Bytes row;
    Bytes rle8;
    Bytes rle4;
  } cases[] = {
      {"one pixel", {7}, {1, 7, 0, 0}, {1, 0x70, 0, 0}},
      {"two different", {1, 2}, {1, 1, 1, 2, 0, 0}, {2, 0x12, 0, 0}},
      {"three different", {1, 2, 3}, {0, 3, 1, 2, 3, 0, 0, 0}, {0, 3, 0x12, 0x30, 0, 0}},
      {"five different", {1, 2, 3, 4, 5}, {0, 5, 1, 2, 3, 4, 5, 0, 0, 0}, {0, 5, 0x12, 0x34, 0x50, 0, 0, 0}},
      {"literal then run", {1, 2, 3, 9, 9, 9}, {0, 3, 1, 2, 3, 0, 3, 9, 0, 0}, {0, 3, 0x12, 0x30, 3, 0x99, 0, 0}},
      {"run then single", {4, 4, 5}, {2, 4, 1, 5, 0, 0}, {2, 0x44, 1, 0x50, 0, 0}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Encode8(c.row), c.rle8) << c.name;
    EXPECT_EQ(Encode4(c.row), c.rle4) << c.name;
  }
}

TEST(BmpRleEncode, LongRunsSplitAt255) {
  EXPECT_EQ(Encode8(Bytes(300, 6)), (Bytes{255, 6, 45, 6, 0, 0}));
  // 300 different pixels: a literal of 255, then one of 45 (odd: padded).
  Bytes row(300);
  // Odd positions hold 251 and even ones stay below 250, so no two neighbours match and no run can
  // form.
  for (std::size_t i = 0; i < row.size(); ++i) row[i] = static_cast<std::uint8_t>(i % 2 == 0 ? i % 250 : 251);
  const Bytes out = Encode8(row);
  ASSERT_EQ(out.size(), 2 + 255 + 1 + 2 + 45 + 1 + 2u);
  EXPECT_EQ(out[0], 0);
  EXPECT_EQ(out[1], 255);
  // The first literal takes 2 + 255 bytes and one of padding, so the second begins at 258.
  EXPECT_EQ(out[258], 0);
  EXPECT_EQ(out[259], 45);
}

struct DecodeFixture {
  TRKBitmap raster;
  TRGB palette[256]{};
  std::int32_t rowsReported = 0;

  DecodeFixture(std::int32_t w, std::int32_t h) {
    raster.Location = rkMemory;
    raster.Allocate(w, h, rk24RGB);
    for (int i = 0; i < 256; ++i) palette[i] = TRGB{static_cast<std::uint8_t>(i), 0, 0};
  }
  // The decoder counts rows from the bottom, so row k lands at Height - 1 - k. The callbacks
  // capture this, so the fixture must outlive the target.
  TRleTarget Target() {
    return TRleTarget{raster, [this](std::int32_t k) { return raster.Height - 1 - k; },
                      [this](std::int32_t) {
                        ++rowsReported;
                        return true;
                      },
                      palette};
  }
  // Palette indices of the raster, top row first.
  std::vector<Bytes> Rows() {
    std::vector<Bytes> rows;
    for (std::int32_t y = 0; y < raster.Height; ++y) {
      Bytes r;
      for (std::int32_t x = 0; x < raster.Width; ++x) r.push_back(raster.GetPixels_rk24RGB(x, y).b);
      rows.push_back(r);
    }
    return rows;
  }
};

TEST(BmpRleDecode, RunsLiteralsDeltasAndEnds) {
  DecodeFixture f(4, 3);
  // Bottom row: run of 2 x 5 then literal 1 2 (as two 1-runs); next: delta 2 right 1 up;
  // then a 2-run of 9 on the top row, then end of bitmap.
  const Bytes data{2, 5, 1, 1, 1, 2, 0, 0, 0, 2, 2, 1, 2, 9, 0, 1};
  EXPECT_TRUE(DecodeRle8(data, f.Target()));
  EXPECT_EQ(f.Rows(), (std::vector<Bytes>{{0, 0, 9, 9}, {0, 0, 0, 0}, {5, 5, 1, 2}}));
  // The data moves through three rows but has a single end-of-line code, and one report is
  // expected.
  EXPECT_EQ(f.rowsReported, 1);
}

TEST(BmpRleDecode, Rle4AlternatesNibbles) {
  DecodeFixture f(5, 1);
  // There is no end-of-bitmap code here: ending the last row is enough for success.
  EXPECT_TRUE(DecodeRle4(Bytes{5, 0x12, 0, 0}, f.Target()));
  EXPECT_EQ(f.Rows(), (std::vector<Bytes>{{1, 2, 1, 2, 1}}));
  DecodeFixture g(3, 1);
  EXPECT_TRUE(DecodeRle4(Bytes{0, 3, 0x12, 0x30, 0, 1}, g.Target()));
  EXPECT_EQ(g.Rows(), (std::vector<Bytes>{{1, 2, 3}}));
}

// Pixels outside the raster are dropped without failing, and moving above the top row finishes the
// decode even with no end code. Data that stops inside a code, or before the bitmap is finished,
// returns false. RLE4 reads the same bytes differently: the literal of 6 takes 1, 2, 3 plus the
// padding byte 4, leaving 5, 6 as a run.
TEST(BmpRleDecode, StaysInsideTheRasterAndTheData) {
  const struct {
    const char* name;
    Bytes data;
    bool complete;
  } cases[] = {
      {"run past the row end", {200, 7, 0, 1}, true},
      {"literal past the row end", {0, 6, 1, 2, 3, 4, 5, 6, 0, 1}, true},
      {"delta above the top", {0, 2, 0, 9, 1, 1}, true},
      {"rows past the top", {0, 0, 0, 0, 0, 0, 1, 1}, true},
      {"truncated literal", {0, 9, 1, 2}, false},
      {"truncated delta", {0, 2, 1}, false},
      {"no end code", {2, 3}, false},
  };
  for (const auto& c : cases) {
    DecodeFixture f(3, 2);
    EXPECT_EQ(DecodeRle8(c.data, f.Target()), c.complete) << c.name;
    DecodeFixture g(3, 2);
    EXPECT_EQ(DecodeRle4(c.data, g.Target()), c.complete) << c.name;
  }
}

}  // namespace
