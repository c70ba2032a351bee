/*
 * Lights a rectangle of a 24-bit picture as if its grey levels were heights. _BumpMapping first
 * copies the grey levels aside, then for each pixel takes the slope in x and y, shifts it by the
 * pixel's offset from the light, and looks the brightness up in LightTable. LitChannel mixes that
 * brightness, tinted by the light's colour, with the old channel.
 */
#include <algorithm>
#include <cmath>
#include <vector>

#include "imaging/model/support/PixelFunctions.h"
#include "imaging/processing/component/WorkerRows.h"
#include "imaging/processing/effects/Effects.h"

namespace {

constexpr std::int32_t kLightTableSide = 256;

// Light by the slope of the surface towards the light, (a, b) being the slopes offset by 128:
// full at the centre, falling to 0 at distance 128.
std::vector<std::uint8_t> LightTable() {
  std::vector<std::uint8_t> table(static_cast<std::size_t>(kLightTableSide * kLightTableSide));
  for (std::int32_t a = 0; a < kLightTableSide; ++a) {
    for (std::int32_t b = 0; b < kLightTableSide; ++b) {
      const double u = (a - 128) / 128.0, v = (b - 128) / 128.0;
      // The corners lie farther than 1 from the centre, hence the floor at 0. The centre itself
      // gives 256, which must be cut to 255 to fit a byte; a = 192, b = 128 gives 128.
      const double light = std::max(1 - std::sqrt(u * u + v * v), 0.0);
      table[static_cast<std::size_t>(a * kLightTableSide + b)] =
          static_cast<std::uint8_t>(std::min(static_cast<std::int32_t>(light * 256), 255));
    }
  }
  return table;
}

// The light's offset term, Trunc(Distance / Extent x 128); any value past +-1024 gives the
// same clamped slope, so the double is held there before it becomes an integer.
std::int32_t LightOffset(std::int32_t Position, std::int32_t Centre, std::int32_t Extent) {
  // On flat ground the light fades out one Extent past the centre: with Centre 200 and Extent 400,
  // position 300 gives 32 and position 600 gives 128. Converting to double first keeps the
  // difference from overflowing.
  const double offset = (static_cast<double>(Position) - Centre) / Extent * 128;
  return static_cast<std::int32_t>(std::clamp(offset, -1024.0, 1024.0));
}

std::uint8_t LitChannel(std::uint8_t Channel, double Kept, double Light, double LightChannel) {
  // With Percent 60, a channel of 200 under full white light becomes 200 x 0.6 + 255 x 0.4 = 222.
  // The clamp also covers a Percent outside 0 to 100, where one of the shares is negative.
  const double value = std::nearbyint(Channel * Kept + Light * LightChannel);
  return static_cast<std::uint8_t>(std::clamp(value, 0.0, 255.0));
}

}  // namespace

void _BumpMapping(TRKBitmap* Bitmap, std::int32_t LightX, std::int32_t LightY, std::int32_t LightWidth,
                  std::int32_t LightHeight, std::int32_t Percent, TRGB LightColor, std::int32_t x1, std::int32_t y1,
                  std::int32_t x2, std::int32_t y2, TProgressRec& Progress) {
  if (!Bitmap || Bitmap->PixelFormat != rk24RGB || LightWidth == 0 || LightHeight == 0) return;
  if (Bitmap->Width < 2 || Bitmap->Height < 2) return;
  const TWorkerRect r = ClampWorkerRect(*Bitmap, x1, y1, x2, y2);
  if (r.Empty()) return;
  const std::int32_t columns = r.x2 - r.x1, rows = r.y2 - r.y1;
  // rows is at least 1 after the empty check, so the divisor stays positive.
  Progress.Per1 = 100.0 / (rows - 0.5);
  const std::vector<std::uint8_t> table = LightTable();
  // The slopes need heights from before the lighting: rows are rewritten in place, and row y - 1
  // is already lit when row y reads it.
  std::vector<std::uint8_t> height(static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows));
  // Takes picture coordinates, which must lie inside the rectangle.
  auto h = [&](std::int32_t x, std::int32_t y) -> std::int32_t {
    return height[static_cast<std::size_t>(y - r.y1) * static_cast<std::size_t>(columns) + static_cast<std::size_t>(x - r.x1)];
  };
  for (std::int32_t y = r.y1; y < r.y2; ++y) {
    const auto* row = reinterpret_cast<const TRGB*>(Bitmap->GetScanLine(y));
    for (std::int32_t x = r.x1; x < r.x2; ++x)
      height[static_cast<std::size_t>(y - r.y1) * static_cast<std::size_t>(columns) + static_cast<std::size_t>(x - r.x1)] =
          static_cast<std::uint8_t>(_RGBToGray(row[x]));
  }
  const double kept = Percent / 100.0, lit = (100.0 - Percent) / 100.0;
  const double lightR = LightColor.r / 255.0, lightG = LightColor.g / 255.0, lightB = LightColor.b / 255.0;
  const std::int32_t xe = r.x2 - 1, ye = r.y2 - 1;
  for (std::int32_t y = r.y1; y <= ye; ++y) {
    auto* row = reinterpret_cast<TRGB*>(Bitmap->GetScanLine(y));
    const std::int32_t lightRow = LightOffset(y, LightY, LightHeight);
    for (std::int32_t x = r.x1; x <= xe; ++x) {
      // The difference spans both neighbours, so 100 on the left and 140 on the right give 40. At
      // a border the pixel stands in for its missing neighbour, and a rectangle one pixel wide has
      // slope 0.
      const std::int32_t gx = h(std::min(x + 1, xe), y) - h(std::max(x - 1, r.x1), y);
      const std::int32_t gy = h(x, std::min(y + 1, ye)) - h(x, std::max(y - 1, r.y1));
      const std::int32_t lx = blimit(gx + 128 - LightOffset(x, LightX, LightWidth));
      const std::int32_t ly = blimit(gy + 128 - lightRow);
      const double light = table[static_cast<std::size_t>(lx * kLightTableSide + ly)] * lit;
      TRGB& p = row[x];
      p.r = LitChannel(p.r, kept, light, lightR);
      p.g = LitChannel(p.g, kept, light, lightG);
      p.b = LitChannel(p.b, kept, light, lightB);
    }
    ProgressRowDone(Progress, y - r.y1);
  }
}
