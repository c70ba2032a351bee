/*
 * Paints a one-bit selection mask over an image in three ways: as a dashed outline, as white dots
 * over the unselected part, or by inverting the canvas through the mask. The outline and the dots
 * share one path: TScaling turns the two rectangles into fixed-point steps, ScaleIntoCache renders
 * the mask at destination size into cache_, and the drawing loops query that through CacheBit. The
 * cache holds just the latest scaling, so each pass refills it first. InvertCanvas bypasses it and
 * leaves the scaling to StretchDIBits.
 */
#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

#include "imaging/model/raster/Mask.h"
#include "imaging/model/raster/PixelFormat.h"
#include "imaging/model/support/PixelFunctions.h"
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Canvas.h"
#include "platform/gfx/DrawDib.h"

namespace {
constexpr int kFixedShift = 14;  // zoom steps are 14-bit fixed-point numbers
constexpr double kMaskFixedOne = 1 << kFixedShift;
constexpr int kDashPeriod = 8;
constexpr int kDashLength = 4;
}  // namespace

// The source rectangle shown in the destination rectangle, and the fixed-point steps.
struct TRKMask::TScaling {
  std::int32_t destWidth, destHeight, srcX, srcY, srcWidth, srcHeight;
  std::int64_t xstep, ystep;

  // A step is mask pixels per destination pixel times 16384, with the fraction cut off: 100
  // columns shown in 300 give 5461. The constructor runs before Usable can be asked, so it guards
  // its own divisions. A step also comes out as 0 when a mask pixel is stretched over more than
  // 16384 destination pixels.
  TScaling(std::int32_t dw, std::int32_t dh, std::int32_t sx, std::int32_t sy, std::int32_t sw, std::int32_t sh)
      : destWidth(dw), destHeight(dh), srcX(sx), srcY(sy), srcWidth(sw), srcHeight(sh),
        xstep(dw > 0 ? static_cast<std::int64_t>(std::trunc(static_cast<double>(sw) / dw * kMaskFixedOne)) : 0),
        ystep(dh > 0 ? static_cast<std::int64_t>(std::trunc(static_cast<double>(sh) / dh * kMaskFixedOne)) : 0) {}
  // Every step must advance, or the ranges below divide by zero.
  bool Usable() const { return destWidth >= 1 && destHeight >= 1 && srcWidth >= 1 && srcHeight >= 1 && xstep > 0 && ystep > 0; }
  // The truncated step makes columns change slightly late: with xstep 5461, dx 3 gives 16383 >> 14
  // = 0, and column 1 first shows at dx 4.
  std::int64_t MaskColumn(std::int64_t dx) const { return srcX + ((dx * xstep) >> kFixedShift); }
  std::int64_t MaskRow(std::int64_t dy) const { return srcY + ((dy * ystep) >> kFixedShift); }
};

// Cache rows lie bottom-up and the leftmost pixel is a byte's high bit. Nothing is checked here,
// so dx and dy must lie within the cached size.
bool TRKMask::CacheBit(std::int32_t dx, std::int32_t dy) const {
  const std::uint8_t* row = cache_.data() + static_cast<std::int64_t>(cacheHeight_ - 1 - dy) * cacheRowLen_;
  return (row[dx / 8] & (0x80 >> (dx % 8))) != 0;
}

bool TRKMask::ScaleIntoCache(const TScaling& s) {
  // The buffer is reallocated only for a new destination size; its bits are rebuilt on every call.
  if (s.destWidth != cacheWidth_ || s.destHeight != cacheHeight_) {
    cacheRowLen_ = static_cast<std::int32_t>(DibRowLength(s.destWidth, 1));
    cache_.assign(static_cast<std::size_t>(std::int64_t{cacheRowLen_} * s.destHeight), 0);
    cacheWidth_ = s.destWidth;
    cacheHeight_ = s.destHeight;
  }
  // The loop below only sets bits, so those of the previous scaling must go first.
  std::fill(cache_.begin(), cache_.end(), 0);
  auto first = [](std::int64_t edge, std::int32_t origin, std::int32_t dest, std::int32_t src) {
    return std::max<std::int64_t>(static_cast<std::int64_t>(std::trunc(static_cast<double>(edge - origin) * dest / src)), 0);
  };
  // The limit reaches one pixel past the exact end to cover the truncated steps. With 100 columns
  // shown in 300 and X2 = 19 it is 20 * 300 / 100 = 60, and pixel 60 does still show column 19 (60
  // * 5461 >> 14).
  auto last = [](std::int64_t edge, std::int32_t origin, std::int32_t dest, std::int32_t src) {
    return std::min<std::int64_t>(static_cast<std::int64_t>(std::trunc(static_cast<double>(edge - origin + 1) * dest / src)),
                                  dest - 1);
  };
  const std::int64_t dy0 = first(Y1, s.srcY, s.destHeight, s.srcHeight), dy1 = last(Y2, s.srcY, s.destHeight, s.srcHeight);
  const std::int64_t dx0 = first(X1, s.srcX, s.destWidth, s.srcWidth), dx1 = last(X2, s.srcX, s.destWidth, s.srcWidth);
  // A selection wholly left or right of the view leaves the cache clear; going on could ask for a
  // vector of negative length.
  if (dx0 > dx1) return true;
  std::vector<std::int64_t> columns(static_cast<std::size_t>(dx1 - dx0 + 1));
  for (std::int64_t dx = dx0; dx <= dx1; ++dx) columns[dx - dx0] = s.MaskColumn(dx);
  for (std::int64_t dy = dy0; dy <= dy1; ++dy) {
    const std::int64_t my = s.MaskRow(dy);
    // The source rectangle may reach beyond the mask; such rows stay clear, as do such columns
    // below.
    if (my < 0 || my >= Height) continue;
    const std::uint8_t* mask = GetScanLine(static_cast<std::int32_t>(my));
    std::uint8_t* row = cache_.data() + (cacheHeight_ - 1 - dy) * cacheRowLen_;
    for (std::int64_t dx = dx0; dx <= dx1; ++dx) {
      const std::int64_t mx = columns[dx - dx0];
      if (mx >= 0 && mx < Width && _GetPixelbw(mask, static_cast<std::uint32_t>(mx)))
        row[dx / 8] |= static_cast<std::uint8_t>(0x80 >> (dx % 8));
    }
  }
  return true;
}

void TRKMask::DrawOutline(TCanvas* Canvas, std::int32_t OffsetX, std::int32_t OffsetY, std::int32_t DestWidth,
                          std::int32_t DestHeight, std::int32_t SrcX, std::int32_t SrcY, std::int32_t SrcWidth,
                          std::int32_t SrcHeight, std::int32_t Phase, TColor Color1, TColor Color2, double /*Zoom*/) {
  const TScaling s(DestWidth, DestHeight, SrcX, SrcY, SrcWidth, SrcHeight);
  if (!Canvas || !Bits || IsEmpty() || BitsPerPixel != 1 || !s.Usable()) return;
  const TColor rgb1 = ColorToRGB(Color1), rgb2 = ColorToRGB(Color2);
  ScaleIntoCache(s);
  // These limits divide by the same truncated steps that filled the cache, and the added 1 makes
  // up for the division rounding down. Extra pixels cost only a failed CacheBit test.
  const std::int64_t dy0 = std::max<std::int64_t>(((std::int64_t{Y1} - SrcY) << kFixedShift) / s.ystep, 0);
  const std::int64_t dy1 =
      std::min<std::int64_t>(((std::int64_t{Y2} - SrcY + 1) << kFixedShift) / s.ystep + 1, DestHeight - 1);
  const std::int64_t dx0 = std::max<std::int64_t>(((std::int64_t{X1} - SrcX) << kFixedShift) / s.xstep, 0);
  const std::int64_t dx1 =
      std::min<std::int64_t>(((std::int64_t{X2} - SrcX + 1) << kFixedShift) / s.xstep + 1, DestWidth - 1);
  const TDibSurface surface = Canvas->Surface();
  auto fullByte = [&](std::int32_t dx, std::int32_t dy) {
    return cache_[static_cast<std::size_t>(std::int64_t{cacheHeight_ - 1 - dy} * cacheRowLen_ + dx / 8)] == 0xFF;
  };
  auto clearAround = [&](std::int32_t dx, std::int32_t dy) {
    // Within a byte set whole in this row and the rows beside it (bits past the width are
    // never set), nothing around the pixel is clear: a selection's inside is passed over
    // without looking at each neighbour.
    const std::int32_t bit = dx % 8;
    // Bits 0 and 7 have a neighbour in another byte, which these three bytes say nothing about.
    if (bit != 0 && bit != 7 && dy > 0 && dy < DestHeight - 1 && fullByte(dx, dy - 1) && fullByte(dx, dy) &&
        fullByte(dx, dy + 1))
      return false;
    // Neighbours outside the destination are skipped, not counted as clear, so the view's edge
    // alone makes no border.
    for (std::int32_t y = std::max(dy - 1, 0); y <= std::min(dy + 1, DestHeight - 1); ++y)
      for (std::int32_t x = dx - 1; x <= dx + 1; ++x)
        if (x >= 0 && x < DestWidth && !CacheBit(x, y)) return true;
    return false;
  };
  for (std::int64_t dy64 = dy0; dy64 <= dy1; ++dy64) {
    const auto dy = static_cast<std::int32_t>(dy64);
    for (std::int64_t dx64 = dx0; dx64 <= dx1; ++dx64) {
      const auto dx = static_cast<std::int32_t>(dx64);
      if (!CacheBit(dx, dy)) continue;
      bool border;
      // On the view's left edge a selected pixel is border only if the selection starts in view;
      // otherwise it continues out of sight and a line there would be false. The other three edges
      // follow the same idea.
      if (dx == 0)
        border = SrcX <= X1;
      else if (dx == dx1)
        border = s.MaskColumn(dx) >= X2 || SrcWidth == Width;
      else if (dy == 0)
        border = SrcY <= Y1;
      else if (dy == dy1)
        border = s.MaskRow(dy) >= Y2 || SrcHeight == Height;
      else
        border = clearAround(dx, dy);
      if (!border) continue;
      const std::int64_t x = std::int64_t{OffsetX} + dx, y = std::int64_t{OffsetY} + dy;
      // Dashes run along x + y in canvas coordinates, four pixels of each colour, and raising
      // Phase by one moves them one pixel: a sum of 7 gives Color1, 8 wraps to 0 and gives Color2.
      const TColor color = (x + y + Phase) % kDashPeriod < kDashLength ? rgb2 : rgb1;
      if (x >= 0 && y >= 0 && x < surface.Width && y < surface.Height)
        CombineSurfacePixel(surface, static_cast<int>(x), static_cast<int>(y), color, SRCCOPY);
    }
  }
}

void TRKMask::DrawOuter(TBitmap* Bitmap, std::int32_t OffsetX, std::int32_t OffsetY, std::int32_t DestWidth,
                        std::int32_t DestHeight, std::int32_t SrcX, std::int32_t SrcY, std::int32_t SrcWidth,
                        std::int32_t SrcHeight) {
  const TScaling s(DestWidth, DestHeight, SrcX, SrcY, SrcWidth, SrcHeight);
  if (!Bitmap || (Bitmap->PixelFormat() != pf24bit && Bitmap->PixelFormat() != pf32bit) || !Bits || IsEmpty() ||
      BitsPerPixel != 1 || !s.Usable())
    return;
  const std::int64_t bytes = Bitmap->PixelFormat() == pf32bit ? 4 : 3;
  ScaleIntoCache(s);
  // The range spans the whole mask, not the selection's bounds, since unselected pixels are the
  // ones painted. With SrcY = -10 at double size (ystep 8192), mask row 0 starts at destination
  // row 20.
  const std::int64_t dy0 = std::max<std::int64_t>((-std::int64_t{SrcY} * (1 << kFixedShift)) / s.ystep, 0);
  const std::int64_t dy1 = std::min<std::int64_t>(
      {((std::int64_t{Height} - SrcY) << kFixedShift) / s.ystep + 1, DestHeight - 1, Bitmap->Height() - 1});
  const std::int64_t dx0 = std::max<std::int64_t>((-std::int64_t{SrcX} * (1 << kFixedShift)) / s.xstep, 0);
  const std::int64_t dx1 = std::min<std::int64_t>(
      {((std::int64_t{Width} - SrcX) << kFixedShift) / s.xstep + 1, DestWidth - 1, Bitmap->Width() - 1});
  // Rounding an odd start up to even (3 becomes 4) ties the dots to the destination rectangle,
  // wherever the mask begins in it.
  for (std::int64_t dy = dy0 + (dy0 & 1); dy <= dy1; dy += 2) {
    const std::int64_t y = OffsetY + dy;
    if (y < 0 || y >= Bitmap->Height()) continue;
    auto* row = static_cast<std::uint8_t*>(Bitmap->ScanLine(static_cast<int>(y)));
    for (std::int64_t dx = dx0 + (dx0 & 1); dx <= dx1; dx += 2) {
      const std::int64_t x = OffsetX + dx;
      if (x < 0 || x >= Bitmap->Width() || CacheBit(static_cast<std::int32_t>(dx), static_cast<std::int32_t>(dy))) continue;
      // Three bytes are written in either format, so a 32-bit pixel keeps its fourth byte.
      row[bytes * x] = row[bytes * x + 1] = row[bytes * x + 2] = kWhite8;
    }
  }
}

void TRKMask::InvertCanvas(TCanvas* Canvas, std::int32_t XDst, std::int32_t YDst, std::int32_t DstWidth,
                           std::int32_t DstHeight, std::int32_t XSrc, std::int32_t YSrc, std::int32_t SrcWidth,
                           std::int32_t SrcHeight) {
  if (!Canvas || !Bits || IsEmpty() || BitsPerPixel != 1) return;
  // Rows count from the bottom in the DIB; a first row that int cannot hold lies far
  // outside the mask, and nothing is drawn.
  const std::int64_t ySrc = std::int64_t{Height} - SrcHeight - YSrc;
  // For a mask 100 rows high, 30 rows from row 10 down give ySrc = 60, the lowest of them counted
  // from the bottom.
  if (ySrc < INT_MIN || ySrc > INT_MAX) return;
  BITMAPINFOHEADER& h = Header.bmiHeader;
  h.biWidth = Width;
  h.biHeight = Height;
  h.biSizeImage = static_cast<DWORD>(std::int64_t{RowLen} * Height);
  // SRCINVERT combines by XOR, so an identical second call over unchanged pixels restores them.
  StretchDIBits(Canvas->Handle(), XDst, YDst, DstWidth, DstHeight, XSrc, static_cast<int>(ySrc), SrcWidth, SrcHeight,
                Bits, &h, DIB_RGB_COLORS, SRCINVERT);
}
