// Planar video frames against the per-pixel conversion YUV2RGB: every sample triple, every
// planar layout in every storage and both row orders, and the frames that must be refused.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "imaging/model/raster/RKBitmap.h"
#include "imaging/model/raster/VideoFrames.h"
#include "tests/support/RasterStorage.h"

namespace {

using model_test::Place;
using model_test::Storage;
using TBytes = std::vector<std::uint8_t>;

bool SamePixel(TRGB a, TRGB b) { return a.b == b.b && a.g == b.g && a.r == b.r; }

// An I420 frame of 512 x 32768 pixels holding every (Y, U, V): chroma column c has U = c,
// chroma row r has V = r mod 256, and the 2 x 2 block there holds the four lumas from
// 4 (r div 256) on.
TEST(I420Frame, EveryTripleConvertsAsThePixelConversion) {
  constexpr std::int32_t kChromaWidth = 256, kChromaHeight = 256 * 64;
  constexpr std::int32_t w = 2 * kChromaWidth, h = 2 * kChromaHeight;
  const std::size_t plane = static_cast<std::size_t>(kChromaWidth) * kChromaHeight;
  TBytes frame(static_cast<std::size_t>(w) * h + 2 * plane);
  std::uint8_t* u = frame.data() + static_cast<std::size_t>(w) * h;
  std::uint8_t* v = u + plane;
  auto lumaOf = [](std::int32_t x, std::int32_t y) { return static_cast<std::uint8_t>(4 * (y / 512) + 2 * (y % 2) + x % 2); };
  for (std::int32_t y = 0; y < h; ++y)
    for (std::int32_t x = 0; x < w; ++x) frame[static_cast<std::size_t>(y) * w + x] = lumaOf(x, y);
  for (std::int32_t r = 0; r < kChromaHeight; ++r)
    for (std::int32_t c = 0; c < kChromaWidth; ++c) {
      u[static_cast<std::size_t>(r) * kChromaWidth + c] = static_cast<std::uint8_t>(c);
      v[static_cast<std::size_t>(r) * kChromaWidth + c] = static_cast<std::uint8_t>(r % 256);
    }
  TRKBitmap b;
  Place(b, Storage::Memory);
  b.Allocate(w, h, rk24RGB);
  ASSERT_TRUE(_CopyI420ToBitmap(frame.data(), frame.size(), &b, true));
  std::int64_t mismatches = 0;
  for (std::int32_t y = 0; y < h; ++y) {
    const auto* row = reinterpret_cast<const TRGB*>(b.GetScanLine(y));
    const std::int32_t chromaRow = y / 2;
    for (std::int32_t x = 0; x < w; ++x)
      mismatches += !SamePixel(row[x], YUV2RGB(lumaOf(x, y), x / 2, chromaRow % 256));
  }
  EXPECT_EQ(mismatches, 0);
}

struct PlanarFormat {
  const char* name;
  TVideoCopier copier;
  std::int32_t step;  // chroma samples cover step x step pixels
  bool vFirst;        // the V plane precedes the U plane
};

const PlanarFormat kPlanarFormats[] = {{"I420", _CopyI420ToBitmap, 2, false},
                                       {"YV12", _CopyYV12ToBitmap, 2, true},
                                       {"YVU9", _CopyYVU9ToBitmap, 4, true}};

struct PlanarCase {
  PlanarFormat format;
  Storage storage;
  bool topDown;
};

class PlanarFrame : public ::testing::TestWithParam<PlanarCase> {};

// Random samples, tall enough for the rows to be shared among threads where they can be.
TEST_P(PlanarFrame, EveryPixelConvertsAsThePixelConversion) {
  const auto [format, storage, topDown] = GetParam();
  constexpr std::int32_t w = 24, h = 256;
  const std::int32_t cw = w / format.step, ch = h / format.step;
  const std::size_t plane = static_cast<std::size_t>(cw) * ch;
  TBytes frame(static_cast<std::size_t>(w) * h + 2 * plane);
  std::mt19937 random(7);
  for (std::uint8_t& sample : frame) sample = static_cast<std::uint8_t>(random());
  const std::uint8_t* first = frame.data() + static_cast<std::size_t>(w) * h;
  const std::uint8_t* u = format.vFirst ? first + plane : first;
  const std::uint8_t* v = format.vFirst ? first : first + plane;
  TRKBitmap b;
  Place(b, storage);
  b.Allocate(w, h, rk24RGB);
  ASSERT_EQ(b.Location, model_test::LocationOf(storage));
  ASSERT_TRUE(format.copier(frame.data(), frame.size(), &b, topDown));
  for (std::int32_t k = 0; k < h; ++k) {
    const std::int32_t row = topDown ? k : h - 1 - k;
    const std::size_t chroma = static_cast<std::size_t>(k / format.step) * cw;
    for (std::int32_t x = 0; x < w; ++x) {
      const std::size_t c = chroma + x / format.step;
      const TRGB want = YUV2RGB(frame[static_cast<std::size_t>(k) * w + x], u[c], v[c]);
      ASSERT_TRUE(SamePixel(b.GetPixels_rk24RGB(x, row), want)) << x << "," << k;
    }
  }
}

std::vector<PlanarCase> AllPlanarCases() {
  std::vector<PlanarCase> cases;
  for (const PlanarFormat& f : kPlanarFormats)
    for (Storage s : {Storage::Memory, Storage::File, Storage::Framework})
      for (bool topDown : {true, false}) cases.push_back({f, s, topDown});
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Layouts, PlanarFrame, ::testing::ValuesIn(AllPlanarCases()), [](const auto& info) {
  const PlanarCase& c = info.param;
  return std::string(c.format.name) + model_test::StorageName(c.storage) + (c.topDown ? "TopDown" : "BottomUp");
});

struct RefusedFrame {
  const char* name;
  TVideoCopier copier;
  std::int32_t width, height;
  std::size_t bytes;
};

class PlanarFrameRefused : public ::testing::TestWithParam<RefusedFrame> {};

// The source is exactly as long as given, so reading past it would be reading past the
// buffer; the raster keeps every byte.
TEST_P(PlanarFrameRefused, LeavesTheRasterAlone) {
  const RefusedFrame c = GetParam();
  const TBytes frame(c.bytes, 200);
  TRKBitmap b;
  Place(b, Storage::Memory);
  b.Allocate(c.width, c.height, rk24RGB);
  for (std::int32_t y = 0; y < c.height; ++y) std::memset(b.GetScanLine(y), 0x5A, static_cast<std::size_t>(c.width) * 3);
  const TBytes before = model_test::Rows(b);
  EXPECT_FALSE(c.copier(frame.data(), frame.size(), &b, true));
  EXPECT_EQ(model_test::Rows(b), before);
}

INSTANTIATE_TEST_SUITE_P(Frames, PlanarFrameRefused,
                         ::testing::Values(RefusedFrame{"I420OneByteShort", _CopyI420ToBitmap, 6, 4, 35},
                                           RefusedFrame{"I420TallOneByteShort", _CopyI420ToBitmap, 64, 512, 49151},
                                           RefusedFrame{"I420OddWidth", _CopyI420ToBitmap, 5, 4, 4096},
                                           RefusedFrame{"I420OddHeight", _CopyI420ToBitmap, 6, 5, 4096},
                                           RefusedFrame{"I420Empty", _CopyI420ToBitmap, 2, 2, 0},
                                           RefusedFrame{"YV12OneByteShort", _CopyYV12ToBitmap, 2, 2, 5},
                                           RefusedFrame{"YVU9OneByteShort", _CopyYVU9ToBitmap, 8, 4, 35},
                                           RefusedFrame{"YVU9Width6", _CopyYVU9ToBitmap, 6, 4, 4096}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
