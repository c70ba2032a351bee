/*
 * Changes the colours of 24-bit pixels in place within a rectangle. Each entry point first has
 * RectOf24BitRaster check the raster and cut the rectangle, and returns if nothing is left.
 * Adjustments where a channel's result depends on its own value alone, contrast and intensity, are
 * turned into 256-entry tables and run by ApplyToneTables. The others pass a lambda to
 * ForEachPixel24, either because they need all three channels together or because they test the
 * pixel directly.
 */
#include "imaging/processing/color/ColorAdjust.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "imaging/model/support/PixelFunctions.h"
#include "imaging/processing/color/ColorRows.h"
#include "imaging/processing/color/ColorSpaces.h"
#include "imaging/processing/color/ToneTables.h"

namespace {

constexpr double kAdjustFixedOne = 65536;

// The factor in 16.16 fixed point. 64 bits: large values would overflow 32.
std::int64_t ContrastFactor(std::int32_t Value) {
  // Value 5 gives 1.5, or 98304 in fixed point; Value -25 gives 1 - 5 / 10 = 0.5, or 32768. The
  // square root makes the first negative steps the strongest.
  const double factor = Value >= 0 ? 1 + Value / 10.0 : 1 - std::sqrt(-static_cast<double>(Value)) / 10;
  return static_cast<std::int64_t>(factor * kAdjustFixedOne);
}

// Contrast of one channel depends on its own value only, so a table per channel does it.
// A mean outside the channel range cannot come from an image; it is held there so that
// the products stay inside 64 bits.
TToneTable ContrastTable(std::int64_t Factor, std::int32_t Mean) {
  TToneTable table{};
  const std::int64_t mean = std::clamp(Mean, 0, 255);
  for (std::int64_t c = 0; c < 256; ++c) {
    // With mean 128 and factor 98304, level 200 moves to 128 + 72 * 1.5 = 236, while level 20
    // would reach -34 and is held to 0. The division truncates towards zero, so both sides round
    // towards the mean.
    const std::int64_t moved = mean + ((c - mean) * Factor) / static_cast<std::int64_t>(kAdjustFixedOne);
    table[static_cast<std::size_t>(c)] = static_cast<std::uint8_t>(std::clamp<std::int64_t>(moved, 0, 255));
  }
  return table;
}

// The sum is taken in 64 bits because Offset may lie anywhere in the 32-bit range. Level 40 with
// Offset -60 gives -20, held to 0.
TToneTable OffsetTable(std::int32_t Offset) {
  TToneTable table{};
  for (std::int32_t c = 0; c < 256; ++c)
    table[static_cast<std::size_t>(c)] = static_cast<std::uint8_t>(std::clamp<std::int64_t>(std::int64_t{c} + Offset, 0, 255));
  return table;
}

// With limits 50 and 180 and values 200 and 255, level 30 first becomes 200 and then, being above
// 180, 255. Swapping the two tests would change such results.
std::uint8_t ThresholdChannel(std::uint8_t c, std::uint8_t downLimit, std::uint8_t upLimit, std::uint8_t downVal,
                              std::uint8_t upVal) {
  if (c <= downLimit) c = downVal;
  if (c > upLimit) c = upVal;
  return c;
}

// Both bounds are inclusive; a low above high matches no level.
bool LevelWithin(std::uint8_t c, std::uint8_t low, std::uint8_t high) { return c >= low && c <= high; }

}  // namespace

void _HSLvar(TRKBitmap* Bitmap, std::int32_t Hue, std::int32_t Sat, std::int32_t Lum, std::int32_t x1,
             std::int32_t y1, std::int32_t x2, std::int32_t y2, const TRKProgressEvent& OnProgress, TObject* Sender) {
  TWorkerRect r;
  if (!RectOf24BitRaster(Bitmap, x1, y1, x2, y2, r)) return;
  // Offsets are scaled to the units of RGB2HSL, so a Hue of 90 becomes 0.25 of a turn.
  const double dh = Hue / 360.0, ds = Sat / 100.0, dl = Lum / 100.0;
  ForEachPixel24(*Bitmap, r, OnProgress, Sender, [&](TRGB& p) {
    double h = 0, s = 0, l = 0;
    RGB2HSL(p, h, s, l);
    // The sums may leave 0..1, which HSL2RGB accepts by clamping. A mid grey comes back with hue
    // 0, so a positive Sat alone tints it red.
    HSL2RGB(p, h + dh, s + ds, l + dl);
  });
}

void _HSVvar(TRKBitmap* Bitmap, std::int32_t Hue, std::int32_t Sat, std::int32_t Val, std::int32_t x1,
             std::int32_t y1, std::int32_t x2, std::int32_t y2, const TRKProgressEvent& OnProgress, TObject* Sender) {
  TWorkerRect r;
  if (!RectOf24BitRaster(Bitmap, x1, y1, x2, y2, r)) return;
  // Offsets beyond a full range change nothing more once clamped; holding them keeps the
  // sums inside 32 bits.
  const std::int32_t dh = std::clamp(Hue, -1000, 1000), ds = std::clamp(Sat, -1000, 1000),
                     dv = std::clamp(Val, -1000, 1000);
  ForEachPixel24(*Bitmap, r, OnProgress, Sender, [&](TRGB& p) {
    std::int32_t h = 0, s = 0, v = 0;
    RGB2HSV(p, h, s, v);
    // Even zero offsets can alter a pixel, because the channels pass through 0..99 steps: grey 128
    // becomes step 50 and returns as 129.
    HSV2RGB(p, h + dh, s + ds, v + dv);
  });
}

void _ContrastRGB(TRKBitmap* Bitmap, std::int32_t Value, std::int32_t MeanR, std::int32_t MeanG, std::int32_t MeanB,
                  std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
                  const TRKProgressEvent& OnProgress, TObject* Sender) {
  TWorkerRect r;
  if (!RectOf24BitRaster(Bitmap, x1, y1, x2, y2, r)) return;
  // One factor serves all three tables; only the means differ. The tables are built once, before
  // the rows run, and the rows only read them.
  const std::int64_t k = ContrastFactor(Value);
  ApplyToneTables(*Bitmap, r, RectRowReport(OnProgress, Sender, r), ContrastTable(k, MeanR), ContrastTable(k, MeanG),
                  ContrastTable(k, MeanB));
}

void _IntensityRGBall(TRKBitmap* Bitmap, std::int32_t r, std::int32_t g, std::int32_t b, std::int32_t x1,
                      std::int32_t y1, std::int32_t x2, std::int32_t y2, const TRKProgressEvent& OnProgress,
                      TObject* Sender) {
  TWorkerRect rect;
  if (!RectOf24BitRaster(Bitmap, x1, y1, x2, y2, rect)) return;
  ApplyToneTables(*Bitmap, rect, RectRowReport(OnProgress, Sender, rect), OffsetTable(r), OffsetTable(g),
                  OffsetTable(b));
}

void _Threshold(TRKBitmap* Bitmap, TRGB DownLimit, TRGB UpLimit, TRGB DownVal, TRGB UpVal, std::int32_t x1,
                std::int32_t y1, std::int32_t x2, std::int32_t y2, const TRKProgressEvent& OnProgress,
                TObject* Sender) {
  TWorkerRect r;
  if (!RectOf24BitRaster(Bitmap, x1, y1, x2, y2, r)) return;
  // Without this exit, a channel at 0 would still pass the test against DownLimit and take
  // DownVal.
  if (EqualRGB(DownLimit, CreateRGB(0, 0, 0)) && EqualRGB(UpLimit, CreateRGB(255, 255, 255))) return;
  ForEachPixel24(*Bitmap, r, OnProgress, Sender, [&](TRGB& p) {
    p.r = ThresholdChannel(p.r, DownLimit.r, UpLimit.r, DownVal.r, UpVal.r);
    p.g = ThresholdChannel(p.g, DownLimit.g, UpLimit.g, DownVal.g, UpVal.g);
    p.b = ThresholdChannel(p.b, DownLimit.b, UpLimit.b, DownVal.b, UpVal.b);
  });
}

void _CastColorRange(TRKBitmap* Bitmap, TRGB BeginColor, TRGB EndColor, TRGB CastColor, std::int32_t x1,
                     std::int32_t y1, std::int32_t x2, std::int32_t y2, const TRKProgressEvent& OnProgress,
                     TObject* Sender) {
  TWorkerRect r;
  if (!RectOf24BitRaster(Bitmap, x1, y1, x2, y2, r)) return;
  ForEachPixel24(*Bitmap, r, OnProgress, Sender, [&](TRGB& p) {
    // All three channels must match before the pixel is replaced as a whole; one channel outside
    // its range leaves the pixel as it was.
    if (LevelWithin(p.r, BeginColor.r, EndColor.r) && LevelWithin(p.g, BeginColor.g, EndColor.g) &&
        LevelWithin(p.b, BeginColor.b, EndColor.b))
      p = CastColor;
  });
}

void _ConvertToGray(TRKBitmap* Bitmap, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
                    const TRKProgressEvent& OnProgress, TObject* Sender) {
  TWorkerRect r;
  if (!RectOf24BitRaster(Bitmap, x1, y1, x2, y2, r)) return;
  ForEachPixel24(*Bitmap, r, OnProgress, Sender, [&](TRGB& p) {
    const auto grey = static_cast<std::uint8_t>(_RGBToGray(p));
    p = TRGB{grey, grey, grey};
  });
}
