// The lossless transforms' sizes and refusals, on files made by the writer. Their pixels
// are compared with jpegtran's in JpegToolsTest.
#include <gtest/gtest.h>
#include <unistd.h>

#include "JpegTestSupport.h"

using namespace jpegtest;

namespace {

// Gradients are encoded in memory by Source and passed to Transform, which runs the lossless
// transform and decodes its output again. The tests then judge the Result by whether the call
// succeeded and by the decoded dimensions. The last test works on files in a scratch directory
// instead, because it concerns two paths that lead to the same file.
struct Size {
  std::int32_t width, height;
  bool operator==(const Size&) const = default;
};

// 4:2:0 (iMCU 16 x 16) unless the record asks otherwise.
Bytes Source(int width, int height, TIOJPEGColorspace space = ioJPEG_YCbCr) {
  TRKBitmap bitmap;
  Gradient(bitmap, width, height);
  TIOParamsVals params(nullptr);
  params.JPEG_ColorSpace = space;
  return Encode(bitmap, params);
}

struct Result {
  bool ok;
  Size size;
  Decoded decoded;
};

void Transform(const Bytes& in, TRKJpegTransform t, Result& r, TRect cut = {}, bool grey = false) {
  TMemoryStream source = StreamOf(in);
  TMemoryStream dest;
  r.ok = JpegLosslessTransformStream(source, dest, t, grey, jcCopyNone, cut);
  if (!r.ok) return;
  Decode(BytesOf(dest), r.decoded);
  r.size = {r.decoded.bitmap.Width, r.decoded.bitmap.Height};
}

// Only an edge that a flip moves to the left or top is trimmed. 100 is 6 x 16 + 4 and becomes 96;
// 50 is 3 x 16 + 2 and becomes 48. Rotate 90 takes its new width from the old height, hence 48 x
// 100.
TEST(JpegTransform, SizesAfterTrimming) {
  const struct {
    const char* name;
    int w, h;
    TRKJpegTransform t;
    Size want;
  } cases[] = {
      {"flip of 100 wide loses the partial iMCU", 100, 50, jtHorizFlip, {96, 50}},
      {"flip of 96 wide keeps its width", 96, 50, jtHorizFlip, {96, 50}},
      {"transpose keeps every pixel", 100, 50, jtTranspose, {50, 100}},
      {"rotate 90 trims the new width", 100, 50, jtRotate90, {48, 100}},
      {"rotate 270 trims the new height", 100, 50, jtRotate270, {50, 96}},
      {"rotate 180 trims both", 100, 50, jtRotate180, {96, 48}},
      {"smaller than one iMCU stays", 10, 10, jtRotate180, {10, 10}},
  };
  for (const auto& c : cases) {
    Result r;
    Transform(Source(c.w, c.h), c.t, r);
    ASSERT_TRUE(r.ok) << c.name;
    EXPECT_EQ(r.size, c.want) << c.name;
  }
}

// The cut grows outwards to whole iMCUs: 20 to 39 becomes 16 to 47, 32 pixels. In the clamped case
// left 90 moves back to 80 and the right edge stops at the image's 100, leaving 20.
TEST(JpegTransform, CutRectangles) {
  const Bytes in = Source(100, 50);
  const struct {
    const char* name;
    TRect rect;
    bool ok;
    Size want;
  } cases[] = {
      {"covering iMCUs", {20, 20, 39, 39}, true, {32, 32}},
      {"aligned", {8, 8, 23, 23}, true, {32, 32}},
      {"clamped to the image", {90, 0, 400, 5}, true, {20, 16}},
      {"left outside", {100, 0, 120, 5}, false, {}},
      {"top outside", {0, 50, 5, 60}, false, {}},
      {"negative left", {-4, 0, 5, 5}, false, {}},
      {"empty", {10, 10, 9, 20}, false, {}},
  };
  for (const auto& c : cases) {
    Result r;
    Transform(in, jtCut, r, c.rect);
    EXPECT_EQ(r.ok, c.ok) << c.name;
    if (c.ok) {
      EXPECT_EQ(r.size, c.want) << c.name;
    }
  }
}

TEST(JpegTransform, GreyscaleKeepsTheLuminanceAndRefusesCmyk) {
  Result grey;
  Transform(Source(24, 16), jtNone, grey, {}, true);
  ASSERT_TRUE(grey.ok);
  EXPECT_EQ(grey.decoded.params.JPEG_ColorSpace, ioJPEG_GRAYLEV);
  // 24 is no multiple of 16, yet it stays, since jtNone trims nothing.
  EXPECT_EQ(grey.size, (Size{24, 16}));
  Result cmyk;
  Transform(Source(24, 16, ioJPEG_CMYK), jtNone, cmyk, {}, true);
  EXPECT_FALSE(cmyk.ok);
}

TEST(JpegTransform, NotAJpegFails) {
  Result r;
  Transform(Bytes(300, 0x55), jtRotate90, r);
  EXPECT_FALSE(r.ok);
}

TEST(JpegTransform, OutputFileThatIsTheInputIsRefusedUntouched) {
  ScratchDir dir;
  const Bytes in = Source(32, 32);
  WriteFile(dir / "a.jpg", in);
  // The link gives the input a second name, so comparing path strings alone would not catch it.
  ASSERT_EQ(::symlink((dir / "a.jpg").c_str(), (dir / "link.jpg").c_str()), 0);
  EXPECT_FALSE(JpegLosslessTransform(dir / "a.jpg", dir / "a.jpg", jtRotate90, false, jcCopyNone, TRect{}));
  EXPECT_FALSE(JpegLosslessTransform(dir / "a.jpg", dir / "link.jpg", jtRotate90, false, jcCopyNone, TRect{}));
  EXPECT_EQ(ReadFile(dir / "a.jpg"), in);
  // The same call with a separate output succeeds, so the refusals above come from the output
  // path.
  EXPECT_TRUE(JpegLosslessTransform(dir / "a.jpg", dir / "b.jpg", jtRotate90, false, jcCopyNone, TRect{}));
  Decoded d;
  Decode(ReadFile(dir / "b.jpg"), d);
  EXPECT_EQ(d.bitmap.Width, 32);
}

}  // namespace
