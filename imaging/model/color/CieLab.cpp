/*
 * Converts single pixels between 8-bit RGB and the byte-scaled Lab record. Towards Lab, the
 * channels are linearised to a 0 to 100 scale, weighted into x, y and z, put through a cube-root
 * curve and truncated to bytes. On the way back the bytes are rescaled and the curve undone, and a
 * square root serves as the final gamma step.
 */
#include "imaging/model/color/CieLab.h"

#include <cmath>

#include "imaging/model/support/MathUtils.h"

namespace {
using Extended = long double;

Extended Linearised(std::uint8_t channel) {
  const Extended c = channel / 255.0L;
  return (c <= 0.03928L ? c / 12.92L : RKPower((c + 0.055L) / 1.055L, 2.4L)) * 100;
}

Extended F(Extended t) { return t <= 0.008856L ? 7.787L * t + 16.0L / 116.0L : RKPower(t, 1.0L / 3.0L); }

std::int8_t SignedByte(Extended v) {
  if (v < -128) return -128;
  if (v > 127) return 127;
  return static_cast<std::int8_t>(std::trunc(v));
}

std::uint8_t ChannelOf(Extended v) {
  // The clamps keep the cast within a byte; between them 0.25 gives 128 and 0.999 gives 255.
  if (v <= 0) return 0;
  if (v >= 1) return 255;
  return static_cast<std::uint8_t>(std::trunc(std::sqrt(v) * 256));
}

// -128 stands for +128, the one value a signed byte cannot hold.
Extended Unsigned128(std::int8_t v) { return v == -128 ? 128 : v; }
}  // namespace

TRKLAB RKRGB2CIELAB(TRGB rgb) {
  const Extended r = Linearised(rgb.r), g = Linearised(rgb.g), b = Linearised(rgb.b);
  const Extended x = 0.4124L * r + 0.3576L * g + 0.1805L * b;
  const Extended y = 0.2126L * r + 0.7152L * g + 0.0722L * b;
  const Extended z = 0.0193L * r + 0.1192L * g + 0.9505L * b;
  const Extended fx = F(x), fy = F(y), fz = F(z);
  const Extended l = (116 * fy - 16) / 550 * 255;
  TRKLAB lab;
  lab.L = l < 0 ? 0 : l > 255 ? 255 : static_cast<std::uint8_t>(std::trunc(l));
  lab.a = SignedByte((fx - fy) * 500 / 200 * 128);
  lab.b = SignedByte((fy - fz) * 200 / 500 * 128);
  return lab;
}

TRGB RKCIELAB2RGB(TRKLAB lab) {
  constexpr Extended kLinearBelow = 7.9996L;
  const Extended lp = lab.L / 255.0L * 100;
  // Maps -127 to -100 and -128, read as 128, to +100.
  const Extended ap = (Unsigned128(lab.a) + 127) / 255 * 200 - 100;
  const Extended bp = (Unsigned128(lab.b) + 127) / 255 * 200 - 100;
  const Extended fy = (lp + 16) / 116, fx = fy + ap / 500, fz = fy - bp / 200;
  Extended x, y, z;
  if (lp >= kLinearBelow) {
    x = fx * fx * fx, y = fy * fy * fy, z = fz * fz * fz;
  } else {
    // Inverts F's linear part: 3893.5 is 500 * 7.787 and 1557.4 is 200 * 7.787. L = 20 (lp 7.84)
    // comes here, L = 21 (lp 8.24) is cubed.
    const Extended h = lp / 903.3L;
    x = h + ap / 3893.5L, y = h, z = h - bp / 1557.4L;
  }
  TRGB rgb;
  rgb.r = ChannelOf(2.69L * x - 1.276L * y - 0.414L * z);
  rgb.g = ChannelOf(-1.022L * x + 1.978L * y + 0.044L * z);
  rgb.b = ChannelOf(0.061L * x - 0.224L * y + 1.163L * z);
  return rgb;
}
