/*
 * Converts single pixels between RGB and two colour models, HSL in doubles and HSV in small
 * integers. The HSV pair goes through two look-up tables, one from channel bytes to 0..99 steps
 * and one back, with integer arithmetic in between. Both backward conversions clamp their inputs
 * first, so callers may add offsets to a converted colour without checking the range.
 */
#include "imaging/processing/color/ColorSpaces.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "imaging/model/support/PixelFunctions.h"

namespace {

// 60 hue degrees times the 99 steps of saturation.
constexpr std::int32_t kHueSaturationSteps = 5940;
constexpr std::int32_t kHsvSteps = 99;

// Gives one channel from the hue shifted by a third of a turn for red or blue. Callers pass -1/3
// to 4/3, so one wrap is enough. The channel climbs from p to q over the first sixth, stays at q
// until one half, falls back by two thirds and then rests at p.
double HueToRGB(double p, double q, double h) {
  if (h < 0) h += 1;
  if (h > 1) h -= 1;
  if (6 * h < 1) return p + (q - p) * 6 * h;
  if (2 * h < 1) return q;
  if (3 * h < 2) return p + (q - p) * (2.0 / 3.0 - h) * 6;
  return p;
}

std::uint8_t ChannelFromUnit(double v) {
  // The conversion is defined for the clamped range only; a NaN stays black.
  const double scaled = v * 255;
  if (!(scaled > 0)) return 0;
  if (scaled >= 255) return 255;
  return static_cast<std::uint8_t>(scaled);
}

// Both roundings are table look-ups: whole images go through them pixel by pixel.
const std::array<std::uint8_t, 256> kChannelToSteps = [] {
  std::array<std::uint8_t, 256> t{};
  for (std::size_t c = 0; c < t.size(); ++c)
    t[c] = static_cast<std::uint8_t>(std::nearbyint(static_cast<double>(c) / 255.0 * kHsvSteps));
  return t;
}();

// Steps run from 0 to 99 inclusive, hence the extra entry.
const std::array<std::uint8_t, kHsvSteps + 1> kStepsToChannel = [] {
  std::array<std::uint8_t, kHsvSteps + 1> t{};
  for (std::size_t v = 0; v < t.size(); ++v)
    t[v] = static_cast<std::uint8_t>(std::nearbyint(static_cast<double>(v) / kHsvSteps * 255));
  return t;
}();

std::int32_t ToHsvSteps(std::uint8_t c) { return kChannelToSteps[c]; }

// The index is not checked here: v must be 0..99, which the clamping in HSV2RGB ensures.
std::uint8_t FromHsvSteps(std::int32_t v) { return kStepsToChannel[static_cast<std::size_t>(v)]; }

}  // namespace

void RGB2HSL(TRGB Colour, double& H, double& S, double& L) {
  const double r = Colour.r / 255.0, g = Colour.g / 255.0, b = Colour.b / 255.0;
  const double max = std::max({r, g, b}), min = std::min({r, g, b});
  L = (max + min) / 2;
  // Greys leave early because d would be 0 below, and the saturation divisor would be 0 for black
  // or white.
  if (max == min) {
    S = 0;
    H = 0;
    return;
  }
  S = L < 0.5 ? (max - min) / (max + min) : (max - min) / (2 - max - min);
  const double d = max - min;
  if (r == max)
    H = (g - b) / d;
  else if (g == max)
    H = 2 + (b - r) / d;
  else
    H = 4 + (r - g) / d;
  H /= 6;
  // A red with more blue than green lands below 0: channels 255, 0, 51 give -0.2 / 6 = -0.033,
  // which becomes 0.967.
  if (H < 0) H += 1;
}

void HSL2RGB(TRGB& Colour, double H, double S, double L) {
  H = std::clamp(H, 0.0, 1.0);
  S = std::clamp(S, 0.0, 1.0);
  L = std::clamp(L, 0.0, 1.0);
  double r = L, g = L, b = L;
  if (S != 0) {
    const double q = L <= 0.5 ? L * (1 + S) : L + S - L * S;
    const double p = 2 * L - q;
    r = HueToRGB(p, q, H + 1.0 / 3.0);
    g = HueToRGB(p, q, H);
    b = HueToRGB(p, q, H - 1.0 / 3.0);
  }
  Colour = CreateRGB(ChannelFromUnit(r), ChannelFromUnit(g), ChannelFromUnit(b));
}

void RGB2HSV(TRGB Colour, std::int32_t& H, std::int32_t& S, std::int32_t& V) {
  const std::int32_t r = ToHsvSteps(Colour.r), g = ToHsvSteps(Colour.g), b = ToHsvSteps(Colour.b);
  V = std::max({r, g, b});
  const std::int32_t d = V - std::min({r, g, b});
  // V is at most 99, so a d above 0 gives S of at least 1. The S == 0 exit is therefore taken
  // exactly for greys and keeps 0 out of the divisions by d.
  S = V == 0 ? 0 : d * kHsvSteps / V;
  if (S == 0) {
    H = 0;
    return;
  }
  if (r == V)
    H = (g - b) * 60 / d;
  else if (g == V)
    H = (b - r) * 60 / d + 120;
  else
    H = (r - g) * 60 / d + 240;
  if (H < 0) H += 360;
}

void HSV2RGB(TRGB& Colour, std::int32_t H, std::int32_t S, std::int32_t V) {
  H = std::clamp(H, 0, 359);
  S = std::clamp(S, 0, kHsvSteps);
  V = std::clamp(V, 0, kHsvSteps);
  std::int32_t r = V, g = V, b = V;
  if (S != 0) {
    const std::int32_t f = H % 60;
    const std::int32_t p = V - V * S / kHsvSteps;
    // Products are formed before dividing to keep precision. For H 90 and S and V 99, f is 30 and
    // q is 99 - 294030 / 5940 = 50, so sector 1 gives steps 50, 99, 0, or channels 129, 255, 0.
    const std::int32_t q = V - V * S * f / kHueSaturationSteps;
    const std::int32_t t = V - V * S * (60 - f) / kHueSaturationSteps;
    switch (H / 60) {
      case 0: r = V, g = t, b = p; break;
      case 1: r = q, g = V, b = p; break;
      case 2: r = p, g = V, b = t; break;
      case 3: r = p, g = q, b = V; break;
      case 4: r = t, g = p, b = V; break;
      default: r = V, g = p, b = q; break;
    }
  }
  Colour = CreateRGB(FromHsvSteps(r), FromHsvSteps(g), FromHsvSteps(b));
}
