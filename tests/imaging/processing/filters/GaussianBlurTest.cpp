/*
 * Checks the Gaussian blur's kernel, its edge cases and its exact bytes. The kernel is integer
 * weights in units of 1 / 65536, and the blur runs along rows and then columns, rounding to bytes
 * in between. A slow reference blur works on a plain copy of the raster's bytes, and the real one
 * must match it byte for byte on threads, on one thread and in file storage. The reference has to
 * be computed first, because the real blur overwrites its raster.
 */
#include "imaging/processing/filters/GaussianBlur.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <numeric>

#include "platform/rtl/threads/ParallelRows.h"
#include "tests/imaging/processing/filters/FilterTestRasters.h"
#include "tests/support/RasterStorage.h"

using filter_test::GreyRows;
using filter_test::MakeGrey;
using filter_test::ReadGrey;

namespace {

// The blur as plainly written, on a raster's bytes (Width x Channels to a row): each line
// of the rectangle convolved into a buffer of its own, edge samples repeating, and copied
// back; rows first, then columns.
struct TPlainBlur {
  // A reference to the caller's buffer: Rect leaves its result there, and the buffer must outlive
  // this object.
  std::vector<std::uint8_t>& Bytes;
  std::int32_t Width, Channels;
  TGaussKernel Kernel;

  // Len samples starting at Bytes[First], Step bytes apart.
  void Line(std::size_t First, std::int32_t Len, std::size_t Step) {
    // A separate buffer is needed because later samples still read the unblurred earlier ones.
    std::vector<std::uint8_t> out(static_cast<std::size_t>(Len));
    for (std::int32_t x = 0; x < Len; ++x) {
      // 32768 is one half in units of 1 / 65536, so the shift below rounds to nearest instead of
      // down.
      std::uint32_t a = 32768;
      for (std::int32_t k = -Kernel.HalfWidth; k <= Kernel.HalfWidth; ++k)
        a += static_cast<std::uint32_t>(Kernel.At(k)) *
             Bytes[First + static_cast<std::size_t>(std::clamp(x + k, 0, Len - 1)) * Step];
      out[static_cast<std::size_t>(x)] = static_cast<std::uint8_t>(a >> 16);
    }
    for (std::int32_t x = 0; x < Len; ++x)
      Bytes[First + static_cast<std::size_t>(x) * Step] = out[static_cast<std::size_t>(x)];
  }

  // All four limits are inclusive, hence the + 1 in the lengths; _ApplyFilter's rectangles exclude
  // the right and bottom. Clamping happens within each line, so pixels outside the rectangle are
  // not read.
  void Rect(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
    const auto at = [&](std::int32_t x, std::int32_t y, std::int32_t c) {
      return (static_cast<std::size_t>(y) * static_cast<std::size_t>(Width) + static_cast<std::size_t>(x)) *
                 static_cast<std::size_t>(Channels) + static_cast<std::size_t>(c);
    };
    const std::size_t rowBytes = static_cast<std::size_t>(Width) * static_cast<std::size_t>(Channels);
    for (std::int32_t c = 0; c < Channels; ++c)
      for (std::int32_t y = y1; y <= y2; ++y) Line(at(x1, y, c), x2 - x1 + 1, static_cast<std::size_t>(Channels));
    // Columns start from the rounded bytes the rows left behind. Swapping the passes could round
    // differently and break the byte comparison.
    for (std::int32_t c = 0; c < Channels; ++c)
      for (std::int32_t x = x1; x <= x2; ++x) Line(at(x, y1, c), y2 - y1 + 1, rowBytes);
  }
};

// Leaves the raster itself unblurred. A format other than rk24RGB is taken as one byte per pixel,
// so apart from that it suits rk8g only.
std::vector<std::uint8_t> PlainlyBlurred(TRKBitmap& b, double Radius, std::int32_t x1, std::int32_t y1,
                                         std::int32_t x2, std::int32_t y2) {
  std::vector<std::uint8_t> bytes = filter_test::PixelBytes(b);
  TPlainBlur{bytes, b.Width, b.PixelFormat == rk24RGB ? 3 : 1, BuildGaussKernel(Radius)}.Rect(x1, y1, x2, y2);
  return bytes;
}

}  // namespace

// Four taps on each side and the centre make nine, and At gives 0 beyond them. The sum is one
// short of 65536, yet white stays white: 255 * 65535 + 32768, shifted down by 16, is still 255.
TEST(GaussKernel, RadiusOneKeepsNineTapsSummingTo65535) {
  const TGaussKernel k = BuildGaussKernel(1);
  EXPECT_EQ(k.HalfWidth, 4);
  EXPECT_EQ(k.At(4), 9);
  EXPECT_EQ(k.At(-4), 9);
  EXPECT_EQ(k.At(5), 0);
  EXPECT_EQ(std::accumulate(k.Weights.begin(), k.Weights.end(), 0), 65535);
}

TEST(GaussKernel, WeightsStayNearOneForEveryRadius) {
  for (double r : {0.01, 0.5, 2.0, 10.0, 33.3, 1e6, std::numeric_limits<double>::infinity()}) {
    const TGaussKernel k = BuildGaussKernel(r);
    const std::int32_t sum = std::accumulate(k.Weights.begin(), k.Weights.end(), 0);
    // A sum off by 101 shifts a flat 255 by at most 255 * 101 = 25755 units, less than the half of
    // 32768, so rounding still returns the same level.
    EXPECT_LE(std::abs(sum - 65536), 101) << r;
    EXPECT_GE(k.HalfWidth, 1) << r;
    // Huge and even infinite radii must end at the widest kernel instead of growing the table.
    EXPECT_LE(k.HalfWidth, kGaussMaxTaps) << r;
    // The blur multiplies the off-centre weights in 16 bits.
    for (std::int32_t t = 1; t <= kGaussMaxTaps; ++t) EXPECT_LE(k.At(t), std::min(k.At(0), 65535)) << r << " " << t;
  }
}

TEST(GaussianBlur, FlatPicturesStayFlat) {
  for (double r : {0.3, 1.0, 2.5, 10.0, 1e9}) {
    for (int v : {0, 1, 128, 254, 255}) {
      TRKBitmap b;
      // At 7 x 5 the picture is narrower than the nine taps of radius 1, so repeated edges take
      // part in much of each sum.
      MakeGrey(b, GreyRows(5, std::vector<int>(7, v)));
      _RKGBlur(&b, r, nullptr, nullptr);
      EXPECT_EQ(ReadGrey(b), GreyRows(5, std::vector<int>(7, v))) << r << " " << v;
    }
  }
}

TEST(GaussianBlur, SpreadsAPointByTheKernel) {
  TRKBitmap b;
  MakeGrey(b, {{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}}, rk8g);
  b.SetPixels_rk8(5, 0, 255);
  _RKGBlur(&b, 1, nullptr, nullptr);
  // One row: the vertical pass sees each sample alone and keeps it.
  const TGaussKernel k = BuildGaussKernel(1);
  for (std::int32_t x = 0; x < 11; ++x) {
    const std::int32_t d = x - 5;
    // The same rounding as in the blur. At distance 4 the weight is 9, and 32768 + 255 * 9 = 35063
    // is below 65536, so that sample stays 0.
    const std::uint32_t expected = (32768u + 255u * static_cast<std::uint32_t>(std::abs(d) <= 4 ? k.At(d) : 0)) >> 16;
    EXPECT_EQ(b.GetPixels_rk8(x, 0), expected) << x;
  }
}

TEST(GaussianBlur, NothingForOtherRadiiAndFormats) {
  // NaN is neither above nor below 0, so a test for radius <= 0 alone would let it through.
  for (double r : {0.0, -1.0, std::numeric_limits<double>::quiet_NaN()}) {
    TRKBitmap b;
    MakeGrey(b, {{0, 255, 0}});
    _RKGBlur(&b, r, nullptr, nullptr);
    EXPECT_EQ(ReadGrey(b), (GreyRows{{0, 255, 0}})) << r;
  }
  TRKBitmap one;
  // A lone pixel has only itself as neighbour, so even a wide blur gives 77 back.
  MakeGrey(one, {{77}});
  _RKGBlur(&one, 5, nullptr, nullptr);
  EXPECT_EQ(ReadGrey(one), (GreyRows{{77}}));
  TRKBitmap bits;
  bits.Allocate(8, 1, rk1g);
  // Eight pixels share this byte. Treated as a grey sample or blurred bit by bit it could change,
  // so the format must be left alone.
  bits.GetScanLine(0)[0] = 0x18;
  _RKGBlur(&bits, 3, nullptr, nullptr);
  EXPECT_EQ(bits.GetScanLine(0)[0], 0x18);
}

TEST(GaussianBlur, ProgressRunsOverRowsThenColumns) {
  TRKBitmap b;
  filter_test::MakeNoise(b, 10, 10, 1);
  std::vector<std::int32_t> seen;
  _RKGBlur(&b, 2, [&](TObject*, std::int32_t p) { seen.push_back(p); }, nullptr);
  std::vector<std::int32_t> expected;
  for (std::int32_t p = 0; p < 100; p += 5) expected.push_back(p);
  // Ten rows and ten columns make 20 steps of 5 percent, reported from 0 to 95; 100 is not sent.
  EXPECT_EQ(seen, expected);
}

TEST(GaussianBlur, RectangleNeitherReadsNorWritesOutside) {
  TRKBitmap b;
  MakeGrey(b, {{255, 255, 255, 255}, {255, 0, 0, 255}, {255, 0, 0, 255}, {255, 255, 255, 255}}, rk8g);
  // The corners are inclusive, so this is the inner 2 x 2 block. It stays 0 at radius 3, which
  // shows that the surrounding 255s are not read.
  _RKGBlurRect8(&b, 1, 1, 2, 2, 3);
  EXPECT_EQ(ReadGrey(b), (GreyRows{{255, 255, 255, 255}, {255, 0, 0, 255}, {255, 0, 0, 255}, {255, 255, 255, 255}}));
  b.SetPixels_rk8(1, 1, 200);
  _RKGBlurRect8(&b, 1, 1, 2, 1, 1);
  // Taps 1 to 4 hold about 0.3 of the weight. The right pixel sees 200 through them and gets 60;
  // the left one sees it through the centre and the repeated edge and gets 140.
  EXPECT_EQ(ReadGrey(b)[1], (std::vector<int>{255, 140, 60, 255}));
  // Only row 1 was in the rectangle, so the row below keeps its zeros.
  EXPECT_EQ(ReadGrey(b)[2], (std::vector<int>{255, 0, 0, 255}));
}

TEST(GaussianBlur, SameBytesInEveryStorageAndOnThreads) {
  for (TRKPixelFormat format : {rk24RGB, rk8g}) {
    TRKBitmap memory, file;
    model_test::Place(memory, model_test::Storage::Memory);
    model_test::Place(file, model_test::Storage::File);
    // Equal seeds give both rasters the same bytes before blurring.
    filter_test::MakeNoise(memory, 403, 211, 9, format);
    filter_test::MakeNoise(file, 403, 211, 9, format);
    _RKGBlur(&memory, 4.5, nullptr, nullptr);
    _RKGBlur(&file, 4.5, nullptr, nullptr);
    EXPECT_EQ(filter_test::PixelBytes(memory), filter_test::PixelBytes(file));
  }
}

// Sizes around the lengths the passes work in (runs of 1024 samples, bands of 2048 bytes),
// lines shorter than the kernel, and radii from a centre weight of nearly 65536 to the
// widest kernel; on threads, on one thread, and a column at a time (file storage with
// progress).
TEST(GaussianBlur, MatchesThePlainBlurOnEveryPath) {
  struct TCase {
    TRKPixelFormat Format;
    std::int32_t Width, Height;
    double Radius;
  };
  // 683 colour pixels are 2049 bytes, one past a band, and 342 are 1026, just past a run. Single
  // rows, columns and pixels leave one or both passes with nothing but repeated samples.
  const TCase cases[] = {
      {rk8g, 2049, 3, 2},     {rk8g, 1025, 9, 0.3},  {rk8g, 2048, 2, 10},   {rk24RGB, 683, 5, 2},
      {rk24RGB, 342, 4, 1e6}, {rk24RGB, 13, 17, 10}, {rk8g, 1, 7, 2},       {rk8g, 7, 1, 2},
      {rk24RGB, 1, 1, 3},     {rk8g, 40, 211, 4.5},  {rk24RGB, 30, 90, 40}, {rk8g, 5, 300, 0.3}};
  for (const TCase& c : cases) {
    for (int path = 0; path < 3; ++path) {
      TRKBitmap b;
      if (path == 2) model_test::Place(b, model_test::Storage::File);
      filter_test::MakeNoise(b, c.Width, c.Height, 5, c.Format);
      // Must come before the blur below, which changes b in place.
      const std::vector<std::uint8_t> expected = PlainlyBlurred(b, c.Radius, 0, 0, c.Width - 1, c.Height - 1);
      if (path == 0) {
        _RKGBlur(&b, c.Radius, nullptr, nullptr);
      } else if (path == 1) {
        // Lives only inside this branch, so the other paths keep their threads.
        const TSerialRowsScope oneThread;
        _RKGBlur(&b, c.Radius, nullptr, nullptr);
      } else {
        // The handler does nothing; passing one is enough to ask for progress.
        _RKGBlur(&b, c.Radius, [](TObject*, std::int32_t) {}, nullptr);
      }
      EXPECT_EQ(filter_test::PixelBytes(b), expected)
          << c.Format << " " << c.Width << "x" << c.Height << " r" << c.Radius << " path " << path;
    }
  }
}

TEST(GaussianBlur, RectanglesMatchThePlainBlur) {
  struct TRect {
    std::int32_t x1, y1, x2, y2;
  };
  // Inclusive corners: the whole picture, an inner block, one pixel, one column, one row and the
  // bottom two rows.
  for (const TRect& r : {TRect{0, 0, 39, 29}, TRect{3, 4, 20, 25}, TRect{5, 5, 5, 5}, TRect{10, 2, 10, 28},
                         TRect{2, 10, 38, 10}, TRect{0, 28, 39, 29}})
    for (double radius : {0.3, 2.0, 10.0}) {
      TRKBitmap b;
      filter_test::MakeNoise(b, 40, 30, 8, rk8g);
      const std::vector<std::uint8_t> expected = PlainlyBlurred(b, radius, r.x1, r.y1, r.x2, r.y2);
      _RKGBlurRect8(&b, r.x1, r.y1, r.x2, r.y2, radius);
      // Compares the whole raster, so a write outside the rectangle fails as well.
      EXPECT_EQ(filter_test::PixelBytes(b), expected)
          << r.x1 << "," << r.y1 << "-" << r.x2 << "," << r.y2 << " r" << radius;
    }
}
