/*
 * Checks a raster that keeps its pixels in a temporary file cut into tiles, whose size depends on
 * the bit depth. Get, Put and Pattern treat a pixel of 1, 8 or 24 bits as one number, so the same
 * test bodies serve all three depths. The main tests lay a known pattern, act on a rectangle that
 * straddles the meeting point of four tiles, then read back both the rectangle and a ring of
 * pixels around it. A raster has to be allocated with width, height and depth before its pixels
 * can be used, and FilesLeft shows whether its file exists.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "imaging/model/raster/RKBitmap.h"
#include "imaging/model/raster/VirtualBitmap.h"
#include "tests/support/RasterStorage.h"
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Canvas.h"

namespace {

class VirtualBitmap : public model_test::TempFolderTest {};

// Pixels of every depth as one number: the bit, the byte, or 0xRRGGBB.
std::uint32_t Get(TRKVirtualBitmap& v, int x, int y) {
  if (v.GetBitCount() == 24) {
    // Starts from 1, not 0: a read that left its output untouched would otherwise pass for the
    // zero pixel that a reallocated raster is expected to give.
    TRGB c{1, 1, 1};
    EXPECT_TRUE(v.GetPixel(x, y, c)) << x << "," << y;
    return std::uint32_t{c.r} << 16 | std::uint32_t{c.g} << 8 | c.b;
  }
  std::uint8_t b = 1;
  EXPECT_TRUE(v.GetPixel(x, y, b)) << x << "," << y;
  return b;
}

// The ASSERT macros leave this helper alone, not the calling test, which carries on after a failed
// write. TRGB is filled blue first, so 0x112233 becomes b = 0x33, g = 0x22, r = 0x11, the reverse
// of what Get puts together.
void Put(TRKVirtualBitmap& v, int x, int y, std::uint32_t value) {
  if (v.GetBitCount() == 24)
    ASSERT_TRUE(v.SetPixel(x, y, TRGB{BYTE(value), BYTE(value >> 8), BYTE(value >> 16)}));
  else
    ASSERT_TRUE(v.SetPixel(x, y, std::uint8_t(v.GetBitCount() == 1 ? value & 1 : value & 0xFF)));
}

// A value per position that differs between neighbours, limited to the depth.
std::uint32_t Pattern(int bitCount, int x, int y, std::uint32_t seed = 0) {
  // Unsigned arithmetic wraps, so large products are well defined and the same position and seed
  // give the same value at each call. That lets tests recompute expected pixels instead of storing
  // them.
  const std::uint32_t h = (static_cast<std::uint32_t>(x) * 2654435761u) ^ (static_cast<std::uint32_t>(y) * 40503u) ^ seed;
  // At one bit this is a checkerboard, and only an odd seed inverts it. The seeds used to mark
  // changed pixels are therefore odd: with 0x5A5A5B each bit flips, while an even seed would leave
  // the old pixels and hide a lost write.
  if (bitCount == 1) return (x + y + seed) & 1;
  return bitCount == 8 ? (h >> 8) & 0xFF : (h >> 4) & 0xFFFFFF;
}

// Reads the bitmap's memory directly, so expected and actual values do not pass through the
// raster's own code. One-bit rows hold the leftmost pixel in the highest bit: pixel 10 is in byte
// 1, shifted right by 7 - 2 = 5. The last case assumes three bytes per pixel, blue first.
std::uint32_t BitmapPixel(TBitmap& b, int x, int y) {
  const auto* row = static_cast<const std::uint8_t*>(b.ScanLine(y));
  switch (b.PixelFormat()) {
    case pf1bit: return (row[x / 8] >> (7 - x % 8)) & 1;
    case pf8bit: return row[x];
    default: return std::uint32_t{row[3 * x + 2]} << 16 | std::uint32_t{row[3 * x + 1]} << 8 | row[3 * x];
  }
}

// The mirror of BitmapPixel. For one bit it clears the pixel's bit and then sets it, leaving the
// other seven pixels of the byte alone: x = 10 touches just mask 0x20 of byte 1.
void SetBitmapPixel(TBitmap& b, int x, int y, std::uint32_t value) {
  auto* row = static_cast<std::uint8_t*>(b.ScanLine(y));
  switch (b.PixelFormat()) {
    case pf1bit:
      row[x / 8] = static_cast<std::uint8_t>((row[x / 8] & ~(0x80 >> (x % 8))) | ((value & 1) << (7 - x % 8)));
      break;
    case pf8bit: row[x] = static_cast<std::uint8_t>(value); break;
    default:
      row[3 * x] = BYTE(value);
      row[3 * x + 1] = BYTE(value >> 8);
      row[3 * x + 2] = BYTE(value >> 16);
  }
}

// What a raster pixel looks like on a 24-bit canvas, as 0xRRGGBB.
std::uint32_t Shown(int bitCount, std::uint32_t value) {
  // Eight-bit values appear as greys, the byte repeated in the three channels: 0x12 * 0x010101 =
  // 0x121212. A set bit appears white.
  if (bitCount == 1) return value ? 0xFFFFFF : 0;
  if (bitCount == 8) return value * 0x010101;
  return value;
}

// A 24-bit canvas filled with a colour no raster pixel of the tests has.
void Canvas24(TBitmap& b, int w, int h) {
  // The format is set before the size, and each pixel is then written because the fill colour
  // serves as a marker. 0x0000FE has unequal channels, so Shown cannot produce it from a 1-bit or
  // 8-bit pixel.
  b.SetPixelFormat(pf24bit);
  b.SetSize(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) SetBitmapPixel(b, x, y, 0x0000FE);
}

// One raster shape with the layout expected for it: tile size in pixels, number of tiles each way,
// and the bytes in one row of a tile.
struct Geometry {
  const char* name;
  int w, h, bitCount;
  int tileW, tileH, across, down, rowLen;
};

// WithParamInterface adds the parameter without bringing in a second ::testing::Test base, which
// TestWithParam would do beside the folder fixture.
class VirtualBitmapGeometry : public model_test::TempFolderTest, public ::testing::WithParamInterface<Geometry> {};

// Border tiles take full space in the file even when the raster covers just part of them. For 1000
// x 600 at 24 bits that is 2 x 2 tiles of 1536 * 512 bytes, 3145728 bytes in all.
TEST_P(VirtualBitmapGeometry, TilesAndFileSizeFollowTheDepth) {
  const Geometry g = GetParam();
  TRKVirtualBitmap v;
  ASSERT_TRUE(v.AllocateBits(g.w, g.h, g.bitCount));
  EXPECT_EQ(v.GetTileWidth(), g.tileW);
  EXPECT_EQ(v.GetTileHeight(), g.tileH);
  EXPECT_EQ(v.GetTilesAcross(), g.across);
  EXPECT_EQ(v.GetTilesDown(), g.down);
  EXPECT_EQ(v.GetTileRowLen(), g.rowLen);
  ASSERT_EQ(FilesLeft(), 1);
  // The cast on the first factor makes the whole product wide, so larger cases added here would
  // not overflow an int.
  EXPECT_EQ(model_test::HeldFileSize(v.File().FileName()),
            std::uintmax_t(g.across) * g.down * g.rowLen * g.tileH);
  v.FreeBits();
  EXPECT_EQ(FilesLeft(), 0);
  EXPECT_EQ(v.GetWidth(), 0);
}

// The sizes sit on and just past tile borders. 512 x 512 must not gain an empty extra tile, 1025
// needs a second column for a single pixel, and 257 x 256 needs two tiles across but one down. A
// one-bit tile row is 1024 / 8 = 128 bytes.
INSTANTIATE_TEST_SUITE_P(
    Depths, VirtualBitmapGeometry,
    ::testing::Values(Geometry{"Rgb1000x600", 1000, 600, 24, 512, 512, 2, 2, 1536},
                      Geometry{"RgbOneTileExactly", 512, 512, 24, 512, 512, 1, 1, 1536},
                      Geometry{"OneBit", 1025, 513, 1, 1024, 512, 2, 2, 128},
                      Geometry{"Bytes", 257, 256, 8, 256, 256, 2, 1, 256}),
    [](const auto& info) { return std::string(info.param.name); });

// Per depth: a raster of 2 x 2 tiles and a bit; positions on both sides of tile borders.
class VirtualBitmapDepth : public model_test::TempFolderTest, public ::testing::WithParamInterface<int> {
 protected:
  // The 1 x 1 raster serves just to learn the tile size for this depth; the second allocation
  // replaces it. The final size needs 3 x 3 tiles with the last column and row barely used, 517 x
  // 515 pixels at 8 bits. The base SetUp goes first, since the raster's file belongs in the folder
  // it prepares.
  void SetUp() override {
    TempFolderTest::SetUp();
    bitCount_ = GetParam();
    ASSERT_TRUE(v_.AllocateBits(1, 1, bitCount_));
    tw_ = v_.GetTileWidth();
    th_ = v_.GetTileHeight();
    ASSERT_TRUE(v_.AllocateBits(2 * tw_ + 5, 2 * th_ + 3, bitCount_));
  }
  // The raster is a member and would outlive TearDown, so its file is given up here, before the
  // base fixture finishes with the folder.
  void TearDown() override {
    v_.FreeBits();
    TempFolderTest::TearDown();
  }
  // Fills the rectangle and a ring of one pixel around it.
  void FillWithRing(int x, int y, int w, int h, std::uint32_t seed) {
    // The rectangle must lie at least one pixel inside the raster, as Put fails outside it. The
    // ring is what later shows that an operation spilled over the rectangle's edge.
    for (int j = y - 1; j <= y + h; ++j)
      for (int i = x - 1; i <= x + w; ++i) Put(v_, i, j, Pattern(bitCount_, i, j, seed));
  }
  bool Inside(int i, int j, int x, int y, int w, int h) const { return i >= x && i < x + w && j >= y && j < y + h; }

  TRKVirtualBitmap v_;
  int bitCount_ = 0;
  // Tile size in pixels. The point (tw_, th_) is the corner where four tiles meet, and the tests
  // place their rectangles around it.
  int tw_ = 0, th_ = 0;
};

// The columns also include 7 and 8, either side of a byte border in a one-bit row.
TEST_P(VirtualBitmapDepth, PixelsKeepTheirValuesAcrossTileBorders) {
  const int w = v_.GetWidth(), h = v_.GetHeight();
  const std::vector<int> xs = {0, 1, 7, 8, tw_ - 2, tw_ - 1, tw_, tw_ + 1, 2 * tw_ - 1, 2 * tw_, w - 1};
  const std::vector<int> ys = {0, 1, th_ - 1, th_, th_ + 1, 2 * th_ - 1, 2 * th_, h - 1};
  // All positions are written before any is read, so two positions sharing storage by mistake
  // would show up; reading each one straight after its write would not reveal that.
  for (int y : ys)
    for (int x : xs) Put(v_, x, y, Pattern(bitCount_, x, y));
  for (int y : ys)
    for (int x : xs) EXPECT_EQ(Get(v_, x, y), Pattern(bitCount_, x, y)) << x << "," << y;

  // Outside the raster: nothing read, nothing written.
  std::uint8_t byte = 9;
  TRGB rgb{9, 9, 9};
  // Minus one matters because -1 / tw_ is 0 in C++, which looks like a valid tile. Columns from w
  // on and rows from h on still fall within the storage of the partly used border tiles, so the
  // raster's own size has to be what refuses them.
  for (auto [x, y] : {std::pair{-1, 0}, {0, -1}, {w, 0}, {0, h}, {INT_MAX, INT_MAX}}) {
    EXPECT_FALSE(v_.GetPixel(x, y, byte));
    EXPECT_FALSE(v_.GetPixel(x, y, rgb));
    EXPECT_FALSE(v_.SetPixel(x, y, std::uint8_t{1}));
    EXPECT_FALSE(v_.SetPixel(x, y, TRGB{1, 1, 1}));
  }
  // Both outputs began at 9, so a refused read clears its output, also when the overload is for
  // another depth.
  EXPECT_EQ(byte, 0);
  EXPECT_EQ(rgb.r, 0);
  // The pixel type of another depth is refused.
  if (bitCount_ == 24)
    EXPECT_FALSE(v_.SetPixel(0, 0, std::uint8_t{1}));
  else
    EXPECT_FALSE(v_.SetPixel(0, 0, TRGB{1, 1, 1}));
  // The second reading proves that the refused writes changed nothing; (0, 0), the target of the
  // write with the wrong pixel type, is among the positions.
  for (int y : ys)
    for (int x : xs) EXPECT_EQ(Get(v_, x, y), Pattern(bitCount_, x, y)) << x << "," << y;
}

// The rectangle takes columns tw_ - 5 to tw_ + 5 and rows th_ - 3 to th_ + 3, so 5 + 6 columns and
// 3 + 4 rows fall on the two sides of the borders.
TEST_P(VirtualBitmapDepth, HandedOutBitmapShowsTheRectangleAndWritesBack) {
  // Spans four tiles.
  const int x = tw_ - 5, y = th_ - 3, w = 11, h = 7;
  FillWithRing(x, y, w, h, 0);
  TBitmap* b = v_.GetBitmap(x, y, w, h);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(v_.HandedOutCount(), 1u);
  ASSERT_EQ(b->Width(), w);
  ASSERT_EQ(b->Height(), h);
  EXPECT_EQ(BitmapBitsPerPixel(b->PixelFormat()), bitCount_);
  for (int j = 0; j < h; ++j)
    for (int i = 0; i < w; ++i) ASSERT_EQ(BitmapPixel(*b, i, j), Get(v_, x + i, y + j)) << i << "," << j;

  // Edits go into the bitmap's memory with another seed, and the raster is compared after the
  // release, which is the step that must have carried them back.
  for (int j = 0; j < h; ++j)
    for (int i = 0; i < w; ++i) SetBitmapPixel(*b, i, j, Pattern(bitCount_, x + i, y + j, 0x5A5A5B));
  // A bitmap that was not handed out, or a null pointer, is ignored and leaves the count at one.
  TBitmap stranger;
  v_.ReleaseBitmap(&stranger);
  v_.ReleaseBitmap(nullptr);
  EXPECT_EQ(v_.HandedOutCount(), 1u);
  v_.ReleaseBitmap(b);
  EXPECT_EQ(v_.HandedOutCount(), 0u);
  for (int j = y - 1; j <= y + h; ++j)
    for (int i = x - 1; i <= x + w; ++i)
      ASSERT_EQ(Get(v_, i, j), Pattern(bitCount_, i, j, Inside(i, j, x, y, w, h) ? 0x5A5A5B : 0)) << i << "," << j;
}

// A rectangle is refused as a whole, not clipped: each call must fail without visiting, copying,
// drawing or handing anything out.
TEST_P(VirtualBitmapDepth, RectanglesLeavingTheRasterAreRefused) {
  const int w = v_.GetWidth(), h = v_.GetHeight();
  TRKBitmap source;
  model_test::Place(source, model_test::Storage::Memory);
  // The source has the matching format and one spare row and column, so for rectangles such as (w
  // - 1, 0, 2, 1) the refusal comes from the raster's bounds, not from a source that is too small.
  source.Allocate(w + 1, h + 1, bitCount_ == 24 ? rk24RGB : bitCount_ == 8 ? rk8g : rk1g);
  TBitmap canvas;
  Canvas24(canvas, 4, 4);
  auto visit = [](std::int32_t, std::int32_t, void*, void*) { ADD_FAILURE() << "visited"; };
  // In the last case x + w does not fit an int, so a bounds test that adds the two in 32 bits
  // cannot be relied on.
  for (auto [x, y, rw, rh] : {std::tuple{-1, 0, 2, 2}, {0, -1, 2, 2}, {w - 1, 0, 2, 1}, {0, h - 1, 1, 2}, {0, 0, 0, 1},
                              {0, 0, 1, -1}, {INT_MAX, 0, INT_MAX, 1}}) {
    EXPECT_EQ(v_.GetBitmap(x, y, rw, rh), nullptr);
    EXPECT_FALSE(v_.CopyFromRKBitmap(&source, x, y, rw, rh));
    EXPECT_FALSE(v_.ApplyFunction(x, y, rw, rh, visit, nullptr));
    EXPECT_FALSE(v_.RenderTo(canvas.Canvas(), 0, 0, 4, 4, x, y, rw, rh, false));
  }
  EXPECT_EQ(v_.HandedOutCount(), 0u);
  // With a valid source rectangle, an empty target, a null canvas and a null function are still
  // refused.
  EXPECT_FALSE(v_.RenderTo(canvas.Canvas(), 0, 0, 0, 4, 0, 0, 1, 1, false));
  EXPECT_FALSE(v_.RenderTo(nullptr, 0, 0, 4, 4, 0, 0, 1, 1, false));
  EXPECT_FALSE(v_.ApplyFunction(0, 0, 1, 1, nullptr, nullptr));
  EXPECT_EQ(BitmapPixel(canvas, 0, 0), 0x0000FEu);
}

// What the visiting function needs, handed over through its untyped data pointer. The rectangle is
// in raster coordinates, and count has one entry per pixel, row after row.
struct Visits {
  int bitCount;
  int x, y, w, h;
  std::vector<int> count;
};

TEST_P(VirtualBitmapDepth, ApplyFunctionVisitsEachPixelOnceAndKeepsItsChanges) {
  const int x = tw_ - 4, y = th_ - 2, w = 9, h = 5;
  FillWithRing(x, y, w, h, 0);
  Visits visits{bitCount_, x, y, w, h, std::vector<int>(std::size_t(w) * h)};
  // The lambda captures nothing, so that it converts to a plain function pointer.
  auto func = [](std::int32_t px, std::int32_t py, void* pixel, void* data) {
    auto& s = *static_cast<Visits*>(data);
    // This check returns before the index below is formed, so a wrong position cannot write
    // outside count.
    ASSERT_TRUE(px >= s.x && px < s.x + s.w && py >= s.y && py < s.y + s.h) << px << "," << py;
    ++s.count[std::size_t(py - s.y) * s.w + (px - s.x)];
    // The expected value is computed from px and py as they arrive, which fixes them as raster
    // coordinates, not offsets within the rectangle.
    const std::uint32_t want = Pattern(s.bitCount, px, py), next = Pattern(s.bitCount, px, py, 0x3C3C3D);
    if (s.bitCount == 24) {
      auto* c = static_cast<TRGB*>(pixel);
      EXPECT_EQ(std::uint32_t{c->r} << 16 | std::uint32_t{c->g} << 8 | c->b, want);
      *c = TRGB{BYTE(next), BYTE(next >> 8), BYTE(next >> 16)};
    } else {
      auto* b = static_cast<std::uint8_t*>(pixel);
      EXPECT_EQ(*b, want);
      // A 1-bit pixel set by any non-zero byte.
      *b = static_cast<std::uint8_t>(s.bitCount == 1 ? next * 0x80 : next);
    }
  };
  ASSERT_TRUE(v_.ApplyFunction(x, y, w, h, func, &visits));
  EXPECT_EQ(visits.count, std::vector<int>(std::size_t(w) * h, 1));
  for (int j = y - 1; j <= y + h; ++j)
    for (int i = x - 1; i <= x + w; ++i)
      ASSERT_EQ(Get(v_, i, j), Pattern(bitCount_, i, j, Inside(i, j, x, y, w, h) ? 0x3C3C3D : 0)) << i << "," << j;
}

TEST_P(VirtualBitmapDepth, RenderDrawsThePixelsAtTheirPlacesAndScaled) {
  const int x = tw_ - 4, y = th_ - 3, w = 8, h = 6;
  FillWithRing(x, y, w, h, 0);
  TBitmap canvas;
  Canvas24(canvas, w + 3, h + 4);
  // The canvas is 11 x 10 and the drawing starts at (1, 2), leaving margins of 1 left, 2 right, 2
  // above and 2 below that must keep the marker colour. Filtering is on, yet at equal size the
  // pixels must come out exact.
  ASSERT_TRUE(v_.RenderTo(canvas.Canvas(), 1, 2, w, h, x, y, w, h, true));
  for (int j = 0; j < h + 4; ++j)
    for (int i = 0; i < w + 3; ++i) {
      const bool drawn = i >= 1 && i < w + 1 && j >= 2 && j < h + 2;
      const std::uint32_t want = drawn ? Shown(bitCount_, Pattern(bitCount_, x + i - 1, y + j - 2)) : 0x0000FE;
      ASSERT_EQ(BitmapPixel(canvas, i, j), want) << i << "," << j;
    }

  TBitmap twice;
  Canvas24(twice, 2 * w, 2 * h);
  // At double size without filtering, each raster pixel becomes a 2 x 2 block: canvas pixel (5, 3)
  // shows (x + 2, y + 1).
  ASSERT_TRUE(v_.RenderTo(twice.Canvas(), 0, 0, 2 * w, 2 * h, x, y, w, h, false));
  for (int j = 0; j < 2 * h; ++j)
    for (int i = 0; i < 2 * w; ++i)
      ASSERT_EQ(BitmapPixel(twice, i, j), Shown(bitCount_, Pattern(bitCount_, x + i / 2, y + j / 2))) << i << "," << j;
}

INSTANTIATE_TEST_SUITE_P(Bits, VirtualBitmapDepth, ::testing::Values(1, 8, 24),
                         [](const auto& info) { return "Bits" + std::to_string(info.param); });

struct CopyCase {
  const char* name;
  TRKPixelFormat source;
  int bitCount;
};

class VirtualBitmapCopyFrom : public model_test::TempFolderTest, public ::testing::WithParamInterface<CopyCase> {};

// The source pixel as the raster stores it.
std::uint32_t SourcePixel(TRKBitmap& s, int x, int y, int bitCount) {
  // Set bits become white when the raster has 24 bits and stay 1 when it has one. Palette pixels
  // are compared as raw indices, with no colour lookup.
  switch (s.GetPixelFormat()) {
    case rk1g: return s.GetPixels_rk1g(x, y) ? (bitCount == 24 ? 0xFFFFFF : 1) : 0;
    case rk24RGB: {
      const TRGB c = s.GetPixels_rk24RGB(x, y);
      return std::uint32_t{c.r} << 16 | std::uint32_t{c.g} << 8 | c.b;
    }
    default: return s.GetPixels_rk8(x, y);
  }
}

TEST_P(VirtualBitmapCopyFrom, SourceLandsInTheRectangleAcrossTiles) {
  const CopyCase c = GetParam();
  TRKVirtualBitmap v;
  ASSERT_TRUE(v.AllocateBits(1, 1, c.bitCount));
  const int tw = v.GetTileWidth(), th = v.GetTileHeight();
  ASSERT_TRUE(v.AllocateBits(2 * tw, 2 * th, c.bitCount));
  // Spans four tiles; the source is larger than the rectangle and only its top left is used.
  const int x = tw - 6, y = th - 2, w = 13, h = 5;
  TRKBitmap source;
  model_test::Place(source, model_test::Storage::Memory);
  source.Allocate(w + 2, h + 1, c.source);
  for (int j = 0; j < h + 1; ++j)
    for (int i = 0; i < w + 2; ++i) {
      // The odd seed sets source and background apart: in the one-bit case x + y is 1018 + 510, an
      // even number, so each pixel in the rectangle has to change.
      const std::uint32_t p = Pattern(RKBitCountOf(c.source), i, j, 0x777777);
      if (c.source == rk1g)
        source.SetPixels_rk1g(i, j, p != 0);
      else if (c.source == rk24RGB)
        source.SetPixels_rk24RGB(i, j, TRGB{BYTE(p), BYTE(p >> 8), BYTE(p >> 16)});
      else
        source.SetPixels_rk8(i, j, BYTE(p));
    }
  for (int j = y - 1; j <= y + h; ++j)
    for (int i = x - 1; i <= x + w; ++i) Put(v, i, j, Pattern(c.bitCount, i, j));

  ASSERT_TRUE(v.CopyFromRKBitmap(&source, x, y, w, h));
  for (int j = y - 1; j <= y + h; ++j)
    for (int i = x - 1; i <= x + w; ++i) {
      const bool inside = i >= x && i < x + w && j >= y && j < y + h;
      const std::uint32_t want =
          inside ? SourcePixel(source, i - x, j - y, c.bitCount) : Pattern(c.bitCount, i, j);
      ASSERT_EQ(Get(v, i, j), want) << i << "," << j;
    }
  v.FreeBits();
}

INSTANTIATE_TEST_SUITE_P(Formats, VirtualBitmapCopyFrom,
                         ::testing::Values(CopyCase{"OneBit", rk1g, 1}, CopyCase{"Grey", rk8g, 8},
                                           CopyCase{"Palette", rk8p, 8}, CopyCase{"Rgb", rk24RGB, 24},
                                           CopyCase{"OneBitIntoRgb", rk1g, 24}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(VirtualBitmap, CopyFromRefusesMismatchedOrTooSmallSources) {
  TRKVirtualBitmap v;
  ASSERT_TRUE(v.AllocateBits(300, 300, 8));
  // The marker lies inside the 10 x 10 target, so a copy that began before noticing the mismatch
  // could overwrite it.
  ASSERT_TRUE(v.SetPixel(5, 5, std::uint8_t{42}));
  TRKBitmap rgb;
  model_test::Place(rgb, model_test::Storage::Memory);
  rgb.Allocate(20, 20, rk24RGB);
  EXPECT_FALSE(v.CopyFromRKBitmap(&rgb, 0, 0, 10, 10));
  TRKBitmap grey;
  model_test::Place(grey, model_test::Storage::Memory);
  // The format fits here; the source is just two columns too narrow.
  grey.Allocate(8, 20, rk8g);
  EXPECT_FALSE(v.CopyFromRKBitmap(&grey, 0, 0, 10, 10));
  EXPECT_FALSE(v.CopyFromRKBitmap(nullptr, 0, 0, 10, 10));
  EXPECT_EQ(Get(v, 5, 5), 42u);
}

TEST_F(VirtualBitmap, FilteredReductionOfOneBitGivesGreys) {
  // A checkerboard over 2 x 2 tiles, halved: every box holds black and white.
  const int w = 1100, h = 600;
  TRKBitmap board;
  model_test::Place(board, model_test::Storage::Memory);
  board.Allocate(w, h, rk1g);
  // Alternating 0xAA and 0x55 rows shift the checkerboard by one pixel, so each 2 x 2 box holds
  // two white and two black pixels.
  for (int y = 0; y < h; ++y) std::memset(board.GetScanLine(y), y % 2 ? 0x55 : 0xAA, board.GetRowLen());
  TRKVirtualBitmap v;
  ASSERT_TRUE(v.AllocateBits(w, h, 1));
  ASSERT_TRUE(v.CopyFromRKBitmap(&board, 0, 0, w, h));

  TBitmap filtered, plain;
  Canvas24(filtered, w / 2, h / 2);
  Canvas24(plain, w / 2, h / 2);
  ASSERT_TRUE(v.RenderTo(filtered.Canvas(), 0, 0, w / 2, h / 2, 0, 0, w, h, true));
  ASSERT_TRUE(v.RenderTo(plain.Canvas(), 0, 0, w / 2, h / 2, 0, 0, w, h, false));
  for (int y = 0; y < h / 2; ++y)
    for (int x = 0; x < w / 2; ++x) {
      // Filtering must mix the box, so the three channels are equal and lie strictly between black
      // and white. Without filtering a source pixel is picked, and the result stays pure black or
      // white.
      const std::uint32_t grey = BitmapPixel(filtered, x, y), level = grey & 0xFF;
      ASSERT_EQ(grey, level * 0x010101) << x << "," << y;
      ASSERT_TRUE(level > 0 && level < 255) << x << "," << y << ": " << level;
      const std::uint32_t bw = BitmapPixel(plain, x, y);
      ASSERT_TRUE(bw == 0 || bw == 0xFFFFFF) << x << "," << y;
    }
}

// No file appears until width, height and depth are all known. At 8 bits a tile is 256 wide, so
// 300 pixels take two tiles and 600 take three. Changing the width gives zeroed storage in place
// of the old, still one file, and a depth of 0 leaves nothing to read.
TEST_F(VirtualBitmap, SettersReallocateOnceAllThreeAreKnownAndLoseThePixels) {
  TRKVirtualBitmap v;
  v.SetWidth(300);
  v.SetHeight(200);
  EXPECT_EQ(FilesLeft(), 0);
  std::uint8_t pixel = 1;
  EXPECT_FALSE(v.GetPixel(0, 0, pixel));
  v.SetBitCount(8);
  ASSERT_EQ(FilesLeft(), 1);
  EXPECT_EQ(v.GetTilesAcross(), 2);
  ASSERT_TRUE(v.SetPixel(3, 3, std::uint8_t{7}));
  v.SetWidth(600);
  EXPECT_EQ(v.GetTilesAcross(), 3);
  EXPECT_EQ(Get(v, 3, 3), 0u);
  EXPECT_EQ(FilesLeft(), 1);
  v.SetBitCount(0);
  EXPECT_FALSE(v.GetPixel(3, 3, pixel));
  EXPECT_EQ(v.GetBitmap(0, 0, 1, 1), nullptr);
}

// Two overlapping rectangles are out at once and are not released: FreeBits itself has to bring
// the count to zero.
TEST_F(VirtualBitmap, FreeBitsTakesHandedOutBitmapsAndTheFile) {
  TRKVirtualBitmap v;
  ASSERT_TRUE(v.AllocateBits(600, 600, 24));
  ASSERT_NE(v.GetBitmap(500, 500, 20, 20), nullptr);
  ASSERT_NE(v.GetBitmap(0, 0, 600, 600), nullptr);
  v.FreeBits();
  EXPECT_EQ(v.HandedOutCount(), 0u);
  EXPECT_EQ(FilesLeft(), 0);
  EXPECT_EQ(v.GetTilesAcross(), 0);
}

// A size or depth that AllocateBits has to turn down; 1, 8 and 24 are the depths accepted in these
// tests.
struct BadShape {
  const char* name;
  int w, h, bitCount;
};

class VirtualBitmapRefuses : public model_test::TempFolderTest, public ::testing::WithParamInterface<BadShape> {};

// A good allocation comes first, so the failing one must also drop the earlier raster and its
// file, not fall back to it.
TEST_P(VirtualBitmapRefuses, LeavesAnEmptyRasterAndNoFile) {
  const BadShape s = GetParam();
  TRKVirtualBitmap v;
  ASSERT_TRUE(v.AllocateBits(10, 10, 24));
  EXPECT_FALSE(v.AllocateBits(s.w, s.h, s.bitCount));
  EXPECT_EQ(FilesLeft(), 0);
  EXPECT_EQ(v.GetWidth(), 0);
  EXPECT_EQ(v.GetHeight(), 0);
  EXPECT_EQ(v.GetBitCount(), 0);
  EXPECT_EQ(v.GetTilesAcross(), 0);
  TRGB pixel{};
  EXPECT_FALSE(v.GetPixel(0, 0, pixel));
  EXPECT_FALSE(v.SetPixel(0, 0, pixel));
  EXPECT_EQ(v.GetBitmap(0, 0, 1, 1), nullptr);
}

// The largest shape needs about 1.38e19 bytes, more than a signed 64-bit file offset can express
// (about 9.22e18).
INSTANTIATE_TEST_SUITE_P(Shapes, VirtualBitmapRefuses,
                         ::testing::Values(BadShape{"ZeroWidth", 0, 10, 24}, BadShape{"NegativeHeight", 10, -1, 8},
                                           BadShape{"FourBits", 10, 10, 4}, BadShape{"ThirtyTwoBits", 10, 10, 32},
                                           // A file beyond any file system's reach.
                                           BadShape{"FileTooLarge", INT_MAX, INT_MAX, 24}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
