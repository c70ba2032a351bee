/*
 * Reads and writes single pixels of DIB-layout surfaces and registers each context in the handle
 * table for as long as it lives. Drawing loops clip a run with VisibleRun, fetch colours with
 * SurfacePixel and store them with CombineSurfacePixel. The latter turns its raster operation into
 * a mix mode and leaves the work to MixSurfacePixel, which applies the bitwise rule in each pixel
 * format. The surface is passed in on every call, and none is kept here between calls.
 */
#include "platform/gfx/DeviceContext.h"

#include <algorithm>
#include <limits>

#include "platform/gfx/LiveObjects.h"

namespace {

constexpr std::uint8_t kOpaque = 255;

// Compares squared RGB distances. The strict comparison keeps the lowest index on a tie, and an
// empty table gives 0.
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
  // A colour table may be shorter than the pixel depth allows; indices past its end read as black.
  if (index >= static_cast<int>(s.Colors.size())) return 0;
  const RGBQUAD& q = s.Colors[index];
  return q.rgbRed | q.rgbGreen << 8 | q.rgbBlue << 16;
}

}  // namespace

TDeviceContext::TDeviceContext() : handle_(static_cast<HDC>(GdiHandles().Add(this))) {}
TDeviceContext::~TDeviceContext() { GdiHandles().Remove(handle_); }

TDeviceContext* DeviceContextOf(HDC dc) { return GdiHandles().Get<TDeviceContext>(dc); }

TVisibleRun VisibleRun(int origin, int length, int limit) {
  // Widened before negation, since the lowest int has no positive counterpart. Origin -3, length
  // 10 and limit 5 give the offsets [3, 8). The length must not be negative, or the clamp bounds
  // would be reversed.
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
  if (rop != SRCCOPY && rop != SRCINVERT) return;
  MixSurfacePixel(surface, x, y, rgb, rop == SRCCOPY ? R2_COPYPEN : R2_XORPEN);
  // The xor rule leaves the fourth byte alone, so it is made opaque here for SRCINVERT as well.
  if (Inside(surface, x, y) && surface.BitCount == 32) surface.Row(y)[4 * x + 3] = kOpaque;
}

void MixSurfacePixel(const TDibSurface& surface, int x, int y, TColor rgb, int rop2) {
  if (!Inside(surface, x, y) || rop2 < R2_BLACK || rop2 > R2_WHITE) return;
  // Each bit of the rule switches on one pen and destination combination: R2_XORPEN is 7, its rule
  // 0b0110, so the result is set where exactly one of the two is.
  const unsigned rule = static_cast<unsigned>(rop2 - 1);
  const auto mix = [rule](unsigned pen, unsigned dest) {
    unsigned result = 0;
    if (rule & 1) result |= ~pen & ~dest;
    if (rule & 2) result |= ~pen & dest;
    if (rule & 4) result |= pen & ~dest;
    if (rule & 8) result |= pen & dest;
    return result;
  };
  std::uint8_t* row = surface.Row(y);
  switch (surface.BitCount) {
    case 1: {
      const int shift = 7 - x % 8;
      // One bit can only hold entry 0 or 1, so every other nearest index counts as 1.
      const unsigned pen = NearestEntry(surface.Colors, rgb) != 0 ? 1u : 0u;
      // The complements in mix set the high bits too; without the final mask they would spill into
      // neighbouring pixels.
      const unsigned bit = mix(pen, (row[x / 8] >> shift) & 1u) & 1u;
      row[x / 8] = static_cast<std::uint8_t>((row[x / 8] & ~(1u << shift)) | (bit << shift));
      return;
    }
    case 8:
      row[x] = static_cast<std::uint8_t>(mix(static_cast<unsigned>(NearestEntry(surface.Colors, rgb)), row[x]));
      return;
    case 15:
    case 16: {
      // Little-endian words of 5-6-5 or 5-5-5 bits (red highest), as the toolkit packs them:
      // each channel keeps its highest bits. The unused top bit of 5-5-5 stays as it was.
      const unsigned r = rgb & 0xFFu, g = (rgb >> 8) & 0xFFu, b = (rgb >> 16) & 0xFFu;
      const bool wide = surface.BitCount == 16;
      const unsigned pen = wide ? (r >> 3) << 11 | (g >> 2) << 5 | b >> 3 : (r >> 3) << 10 | (g >> 3) << 5 | b >> 3;
      const unsigned used = wide ? 0xFFFFu : 0x7FFFu;
      std::uint8_t* p = row + 2 * x;
      const unsigned dest = p[0] | p[1] << 8;
      const unsigned result = (mix(pen, dest) & used) | (dest & ~used);
      p[0] = static_cast<std::uint8_t>(result);
      p[1] = static_cast<std::uint8_t>(result >> 8);
      return;
    }
    case 24:
    case 32: {
      std::uint8_t* p = row + x * (surface.BitCount / 8);
      const unsigned bgr[3] = {(rgb >> 16) & 0xFFu, (rgb >> 8) & 0xFFu, rgb & 0xFFu};
      for (int i = 0; i < 3; ++i) p[i] = static_cast<std::uint8_t>(mix(bgr[i], p[i]));
      // Compares the results for destination 0 (bits 0 and 2) with those for destination 1 (bits 1
      // and 3). R2_COPYPEN, rule 0b1100, gives 0b0100 on both sides and so ignores the
      // destination; R2_XORPEN, rule 0b0110, gives 0b0100 against 0b0001.
      const bool readsDest = (rule & 0b0101) != ((rule & 0b1010) >> 1);
      if (surface.BitCount == 32 && !readsDest) p[3] = kOpaque;
      return;
    }
    default: return;
  }
}
