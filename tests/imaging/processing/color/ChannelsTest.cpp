// Channel pictures: which channel each number chooses, and the scaling of HSV values.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "imaging/model/support/PixelFunctions.h"
#include "imaging/processing/color/Channels.h"

namespace {

// Two pixels: white, and red 200 green 100 blue 50.
void Fixture(TRKBitmap& raster) {
  raster.Allocate(2, 1, rk24RGB);
  raster.SetPixels_rk24RGB(0, 0, CreateRGB(255, 255, 255));
  raster.SetPixels_rk24RGB(1, 0, CreateRGB(200, 100, 50));
}

// The grey values of a channel picture, checking that all three bytes agree.
std::vector<int> Values(TRKBitmap* picture) {
  std::vector<int> out;
  if (!picture || picture->PixelFormat != rk24RGB) return out;
  for (std::int32_t x = 0; x < picture->Width; ++x) {
    const TRGB p = picture->GetPixels_rk24RGB(x, 0);
    EXPECT_TRUE(p.r == p.g && p.g == p.b);
    out.push_back(p.r);
  }
  return out;
}

struct ChannelCase {
  std::int32_t channel;
  std::vector<int> rgb;
  std::vector<int> hsv;
};

TEST(ChannelPictures, EachNumberChoosesItsChannel) {
  // (200, 100, 50) is (78, 39, 19) in steps of 99: hue 20, saturation 74, value 78.
  const ChannelCase cases[] = {
      {0, {255, 50}, {0, 14}},    {1, {255, 100}, {0, 190}}, {2, {255, 200}, {255, 200}},
      {5, {255, 200}, {0, 14}},   {7, {255, 200}, {0, 14}},  {-3, {255, 50}, {0, 14}},
  };
  TRKBitmap raster;
  Fixture(raster);
  for (const ChannelCase& c : cases) {
    EXPECT_EQ(Values(_GetRGBChannel(&raster, c.channel, nullptr, nullptr).get()), c.rgb) << c.channel;
    EXPECT_EQ(Values(_GetHSVChannel(&raster, c.channel, nullptr, nullptr).get()), c.hsv) << c.channel;
  }
}

TEST(ChannelPictures, AllAtOnceAndSkippedNulls) {
  TRKBitmap raster, r, b, h, v;
  Fixture(raster);
  _GetRGBChannelAll(&raster, &r, nullptr, &b, nullptr, nullptr);
  EXPECT_EQ(Values(&r), (std::vector<int>{255, 200}));
  EXPECT_EQ(Values(&b), (std::vector<int>{255, 50}));
  _GetHSVChannelAll(&raster, &h, nullptr, &v, nullptr, nullptr);
  EXPECT_EQ(Values(&h), (std::vector<int>{0, 14}));
  EXPECT_EQ(Values(&v), (std::vector<int>{255, 200}));
}

// The image given as one of its own channel pictures: the call is refused and the image
// keeps its pixels, whichever picture it stands for and whatever the others are.
TEST(ChannelPictures, TheImageAsItsOwnPictureIsRefused) {
  using AllAtOnce = void (*)(TRKBitmap*, TRKBitmap*, TRKBitmap*, TRKBitmap*, const TRKProgressEvent&, TObject*);
  for (const AllAtOnce all : {AllAtOnce{_GetRGBChannelAll}, AllAtOnce{_GetHSVChannelAll}})
    for (int place = 0; place < 3; ++place) {
      SCOPED_TRACE(place);
      TRKBitmap raster, other;
      Fixture(raster);
      TRKBitmap* pictures[3] = {&other, nullptr, nullptr};
      pictures[place] = &raster;
      all(&raster, pictures[0], pictures[1], pictures[2], nullptr, nullptr);
      ASSERT_EQ(raster.PixelFormat, rk24RGB);
      EXPECT_EQ(raster.Width, 2);
      EXPECT_EQ(raster.GetPixels_rk24RGB(0, 0).r, 255);
      EXPECT_EQ(raster.GetPixels_rk24RGB(1, 0).r, 200);
      EXPECT_EQ(raster.GetPixels_rk24RGB(1, 0).b, 50);
    }
}

TEST(ChannelPictures, OnlyFrom24BitImages) {
  TRKBitmap grey, picture;
  grey.Allocate(2, 2, rk8g);
  EXPECT_EQ(_GetRGBChannel(&grey, 0, nullptr, nullptr), nullptr);
  EXPECT_EQ(_GetHSVChannel(&grey, 0, nullptr, nullptr), nullptr);
  _GetRGBChannelAll(&grey, &picture, nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(picture.PixelFormat, rknull);
}

TEST(ChannelPictures, ProgressFromRowZero) {
  TRKBitmap raster;
  raster.Allocate(1, 3, rk24RGB);
  std::vector<std::int32_t> seen;
  _GetRGBChannel(&raster, 0, [&](TObject*, std::int32_t p) { seen.push_back(p); }, nullptr);
  EXPECT_EQ(seen, (std::vector<std::int32_t>{0, 33, 66}));
}

}  // namespace
