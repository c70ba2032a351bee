// Resize with placement, byte for byte against a model of it: every pixel of the new canvas
// takes the old pixel at the placement offset where there is one and the fill value
// elsewhere, and the bytes after a row's last pixel are 0.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "imaging/model/support/PixelFunctions.h"
#include "tests/support/RasterStorage.h"

// Inside the support namespace, whose rasters and storages the cases are made of.
namespace model_test {
namespace {

constexpr int kOldWidth = 13;
constexpr int kOldHeight = 7;
constexpr std::int32_t kAlphaFill = 7;

struct Case {
  int width, height;
  std::int32_t background;
};

// Growing, shrinking and both at once; odd sides, so that 1-bit rows meet every bit offset.
const Case kCases[] = {
    {29, 9, 0x00A1B2C3}, {6, 4, 0},          {22, 3, 0x00A1B2C3}, {5, 12, 0x00FFFFFF}, {13, 10, 0x00A1B2C3},
    {40, 7, 0},          {1, 1, 0x00A1B2C3}, {13, 7, 0x00A1B2C3}, {2, 19, 0x00000001},
};

// A pixel of a row as a number (the bytes of wider pixels low first).
std::uint32_t PixelAt(const std::uint8_t* row, int x, int bits) {
  if (bits == 1) return (row[x / 8] >> (7 - x % 8)) & 1u;
  std::uint32_t value = 0;
  for (int i = bits / 8 - 1; i >= 0; --i) value = value << 8 | row[x * (bits / 8) + i];
  return value;
}

void SetPixelAt(std::uint8_t* row, int x, int bits, std::uint32_t value) {
  if (bits == 1) {
    const auto mask = static_cast<std::uint8_t>(0x80 >> (x % 8));
    row[x / 8] = static_cast<std::uint8_t>(value != 0 ? row[x / 8] | mask : row[x / 8] & ~mask);
    return;
  }
  for (int i = 0; i < bits / 8; ++i) row[x * (bits / 8) + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

std::uint32_t FillPixel(TRKPixelFormat format, std::int32_t value) {
  switch (format) {
    case rk1g: return value != 0;
    case rk16g: return static_cast<std::uint32_t>(value) & 0xFFFF;
    case rk24RGB: {
      const TRGB c = TColor2TRGB(value);
      return c.b | c.g << 8 | c.r << 16;
    }
    default: return static_cast<std::uint32_t>(value) & 0xFF;
  }
}

// Where the old image starts on the new side: nothing moves at the start, half the
// difference (truncated) in the centre, all of it at the end.
int Offset(int oldSide, int newSide, int align) {
  return align == 1 ? (newSide - oldSide) / 2 : align == 2 ? newSide - oldSide : 0;
}

// The rows a resize of `old` (oldWidth x oldHeight) to the case's size should give.
std::vector<std::uint8_t> Placed(const std::vector<std::uint8_t>& old, int bits, int width, int height, int dx, int dy,
                                 std::uint32_t fill) {
  const int oldRowLen = _BitmapRowLen(kOldWidth, bits);
  const int rowLen = _BitmapRowLen(width, bits);
  std::vector<std::uint8_t> rows(static_cast<std::size_t>(rowLen) * height, 0);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const int ox = x - dx, oy = y - dy;
      const bool kept = ox >= 0 && ox < kOldWidth && oy >= 0 && oy < kOldHeight;
      SetPixelAt(&rows[static_cast<std::size_t>(y) * rowLen], x, bits,
                 kept ? PixelAt(&old[static_cast<std::size_t>(oy) * oldRowLen], ox, bits) : fill);
    }
  return rows;
}

class ResizeModel : public TempFolderTest, public ::testing::WithParamInterface<TRKPixelFormat> {};

TEST_P(ResizeModel, PlacesTheOldImageAndFillsOnlyTheRest) {
  const TRKPixelFormat format = GetParam();
  const int bits = RKBitCountOf(format);
  for (Storage s : {Storage::Memory, Storage::File}) {
    for (bool withAlpha : {false, true}) {
      for (const Case& c : kCases) {
        for (int h = 0; h < 3; ++h) {
          for (int v = 0; v < 3; ++v) {
            SCOPED_TRACE(std::string(StorageName(s)) + (withAlpha ? " with alpha, " : ", ") + std::to_string(c.width) +
                         " x " + std::to_string(c.height) + " align " + std::to_string(h) + std::to_string(v));
            TRKBitmap b;
            Place(b, s);
            b.Allocate(kOldWidth, kOldHeight, format);
            Pattern(b, 1);
            for (int i = 0; i < b.GetPaletteLength(); ++i) b.SetPalette(i, CreateRGB(std::uint8_t(i), 1, 2));
            if (withAlpha) Pattern(*b.GetAlphaChannel(), 3);
            b.Full = true;
            const std::vector<std::uint8_t> old = Rows(b);
            const std::vector<std::uint8_t> oldAlpha = withAlpha ? Rows(*b.GetAlphaChannel()) : old;
            const bool sameSize = c.width == kOldWidth && c.height == kOldHeight;

            b.Resize(c.width, c.height, c.background, kAlphaFill, TRKHAlign(h), TRKVAlign(v));

            ASSERT_EQ(b.Width, c.width);
            ASSERT_EQ(b.Height, c.height);
            EXPECT_EQ(b.PixelFormat, format);
            EXPECT_EQ(b.Location, LocationOf(s));
            EXPECT_EQ(b.Full, sameSize);
            const int dx = Offset(kOldWidth, c.width, h), dy = Offset(kOldHeight, c.height, v);
            EXPECT_EQ(Rows(b),
                      sameSize ? old : Placed(old, bits, c.width, c.height, dx, dy, FillPixel(format, c.background)));
            for (int i = 0; i < b.GetPaletteLength(); ++i) EXPECT_EQ(b.GetPalette(i).r, i);
            ASSERT_EQ(b.GetHasAlphaChannel(), withAlpha);
            if (!withAlpha) continue;
            TRKBitmap& alpha = *b.GetAlphaChannel();
            ASSERT_EQ(alpha.Width, c.width);
            ASSERT_EQ(alpha.Height, c.height);
            EXPECT_EQ(Rows(alpha), sameSize ? oldAlpha : Placed(oldAlpha, 8, c.width, c.height, dx, dy, kAlphaFill));
          }
        }
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Formats, ResizeModel, ::testing::Values(rk1g, rk8p, rk8g, rk16g, rk24RGB),
                         [](const auto& info) { return std::to_string(int(info.param)); });

}  // namespace
}  // namespace model_test
