#include "platform/gfx/DeviceContext.h"

#include <algorithm>
#include <limits>

#include "platform/gfx/LiveObjects.h"

namespace {

constexpr std::uint8_t kOpaque = 255;

int NearestEntry(const std::vector<RGBQUAD>& colors, TColor rgb) {
  const int r = rgb & 0xFF, g = (rgb >> 8) & 0xFF, b = (rgb >> 16) & 0xFF;
  int best = 0;
  int bestDistance = std::numeric_limits<int>::max();
  for (int i = 0; i < static_cast<int>(colors.size()); ++i) {
    const int dr = colors[i].rgbRed - r, dg = colors[i].rgbGreen - g, db = colors[i].rgbBlue - b;
    const int distance = dr * dr + dg * dg + db * db;
    if (distance < bestDistance) {
      best = i;
      bestDistance = distance;
    }
  }
  return best;
}

bool Inside(const TDibSurface& s, int x, int y) { return s.Valid() && x >= 0 && y >= 0 && x < s.Width && y < s.Height; }

TColor EntryColor(const TDibSurface& s, int index) {
  if (index >= static_cast<int>(s.Colors.size())) return 0;
  const RGBQUAD& q = s.Colors[index];
  return q.rgbRed | q.rgbGreen << 8 | q.rgbBlue << 16;
}

}  // namespace

TDeviceContext::TDeviceContext() : handle_(static_cast<HDC>(GdiHandles().Add(this))) {}
TDeviceContext::~TDeviceContext() { GdiHandles().Remove(handle_); }

TDeviceContext* DeviceContextOf(HDC dc) { return GdiHandles().Get<TDeviceContext>(dc); }

TVisibleRun VisibleRun(int origin, int length, int limit) {
  const auto first = static_cast<int>(std::clamp<std::int64_t>(-std::int64_t{origin}, 0, length));
  const auto last = static_cast<int>(std::clamp<std::int64_t>(std::int64_t{limit} - origin, 0, length));
  return {first, std::max(first, last)};
}

TColor SurfacePixel(const TDibSurface& surface, int x, int y) {
  if (!Inside(surface, x, y)) return -1;
  const std::uint8_t* row = surface.Row(y);
  switch (surface.BitCount) {
    case 1: return EntryColor(surface, (row[x / 8] >> (7 - x % 8)) & 1);
    case 8: return EntryColor(surface, row[x]);
    case 24: return row[3 * x + 2] | row[3 * x + 1] << 8 | row[3 * x] << 16;
    case 32: return row[4 * x + 2] | row[4 * x + 1] << 8 | row[4 * x] << 16;
    default: return -1;
  }
}

void CombineSurfacePixel(const TDibSurface& surface, int x, int y, TColor rgb, DWORD rop) {
  if (!Inside(surface, x, y) || (rop != SRCCOPY && rop != SRCINVERT)) return;
  const bool invert = rop == SRCINVERT;
  std::uint8_t* row = surface.Row(y);
  switch (surface.BitCount) {
    case 1: {
      const auto bit = static_cast<std::uint8_t>(0x80 >> (x % 8));
      const bool set = NearestEntry(surface.Colors, rgb) != 0;
      if (invert) {
        if (set) row[x / 8] ^= bit;
      } else {
        row[x / 8] = static_cast<std::uint8_t>(set ? row[x / 8] | bit : row[x / 8] & ~bit);
      }
      return;
    }
    case 8: {
      const auto index = static_cast<std::uint8_t>(NearestEntry(surface.Colors, rgb));
      row[x] = invert ? static_cast<std::uint8_t>(row[x] ^ index) : index;
      return;
    }
    case 24:
    case 32: {
      std::uint8_t* p = row + x * (surface.BitCount / 8);
      const std::uint8_t bgr[3] = {static_cast<std::uint8_t>((rgb >> 16) & 0xFF),
                                   static_cast<std::uint8_t>((rgb >> 8) & 0xFF), static_cast<std::uint8_t>(rgb & 0xFF)};
      for (int i = 0; i < 3; ++i) p[i] = invert ? static_cast<std::uint8_t>(p[i] ^ bgr[i]) : bgr[i];
      if (surface.BitCount == 32) p[3] = kOpaque;
      return;
    }
    default: return;
  }
}
