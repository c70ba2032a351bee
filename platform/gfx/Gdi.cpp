/*
 * Implements DIB sections, memory device contexts and pixel copies between contexts, all reached
 * through the shared handle table. A section from CreateDIBSection becomes paintable once
 * SelectObject puts it into a memory context, whose Surface then hands out the section's pixels to
 * StretchBlt. The selections count ties the two together: it must match the number of contexts
 * holding a section, because DeleteObject relies on it before freeing one. Created objects live
 * until DeleteDC or DeleteObject is called on their handles.
 */
#include "platform/gfx/Gdi.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/gfx/LiveObjects.h"
#include "platform/gfx/Palette.h"

TGdiObject::TGdiObject() : handle_(static_cast<HGDIOBJ>(GdiHandles().Add(this))) {}
TGdiObject::~TGdiObject() { GdiHandles().Remove(handle_); }

// The pixel memory comes from calloc, so it has to go back through std::free.
TDibSection::TDibSection() : memory(nullptr, &std::free) {}
TDibSection::~TDibSection() = default;

namespace {

class TMemoryDC : public TDeviceContext {
 public:
  // Not owned, and not null: a context starts with the stock bitmap, and SelectObject only swaps
  // one section for another.
  TDibSection* selected;
  explicit TMemoryDC(TDibSection* bitmap) : selected(bitmap) { ++selected->selections; }
  // Gives up the selection, so that the bitmap can be deleted once its context is gone.
  ~TMemoryDC() override { --selected->selections; }
  TDibSurface Surface() override { return selected->surface; }
};

// The 1 x 1 black-and-white bitmap of every fresh memory device context.
TDibSection* StockBitmap() {
  // Made on first use and kept for good, since any number of contexts may hold it at once;
  // DeleteObject leaves it alone.
  static TDibSection* stock = [] {
    auto* s = new TDibSection;
    s->stock = true;
    // One row of a single 1-bit pixel, padded to 4 bytes; zeroed, it shows entry 0, black.
    s->memory.reset(static_cast<std::uint8_t*>(std::calloc(1, 4)));
    s->surface = TDibSurface{s->memory.get(), 1, 1, 1, 4, {{0, 0, 0, 0}, {255, 255, 255, 0}}};
    return s;
  }();
  return stock;
}

bool SurfaceBitCount(int bitCount) { return bitCount == 1 || bitCount == 8 || bitCount == 24 || bitCount == 32; }

}  // namespace

HBITMAP CreateDIBSection(HDC /*dc*/, const BITMAPINFO* info, UINT usage, void** bits, HANDLE /*section*/,
                         DWORD /*offset*/) {
  // Cleared before any check, so that every failure below leaves the caller with a null pointer.
  if (bits) *bits = nullptr;
  if (!info || usage != DIB_RGB_COLORS) return nullptr;
  const BITMAPINFOHEADER& h = info->bmiHeader;
  if (h.biCompression != BI_RGB || h.biWidth <= 0 || h.biHeight <= 0 || !SurfaceBitCount(h.biBitCount)) return nullptr;
  const std::int64_t rowLen = DibRowLength(h.biWidth, h.biBitCount);
  const std::int64_t size = rowLen * h.biHeight;
  if (size > kMaxDibBytes) return nullptr;
  auto section = std::make_unique<TDibSection>();
  // Zeroed memory: a new section starts with all its pixel bytes 0.
  section->memory.reset(static_cast<std::uint8_t*>(std::calloc(static_cast<std::size_t>(size), 1)));
  if (!section->memory) return nullptr;
  TDibSurface& s = section->surface;
  s = TDibSurface{section->memory.get(), h.biWidth, h.biHeight, h.biBitCount, static_cast<int>(rowLen), {}};
  if (h.biBitCount <= 8) {
    const DWORD full = 1u << h.biBitCount;
    // Zero means a full table, and a larger count is cut to what the depth can index: 300 at 8
    // bits becomes 256.
    const DWORD count = h.biClrUsed == 0 || h.biClrUsed > full ? full : h.biClrUsed;
    // BITMAPINFO declares only two entries, but the caller's block must really hold count of them
    // after the header.
    s.Colors.assign(info->bmiColors, info->bmiColors + count);
  }
  // With the handle table full nobody could ever name the section, so it is dropped again, pixels
  // included.
  if (!section->Handle()) return nullptr;
  if (bits) *bits = s.Bits;
  return section.release()->Handle();
}

HDC CreateCompatibleDC(HDC /*dc*/) {
  auto memory = std::make_unique<TMemoryDC>(StockBitmap());
  return memory->Handle() ? memory.release()->Handle() : nullptr;
}

BOOL DeleteDC(HDC dc) {
  // The cast lets only contexts made by CreateCompatibleDC through; a handle to another kind of
  // context is refused, not deleted.
  auto* memory = dynamic_cast<TMemoryDC*>(DeviceContextOf(dc));
  if (!memory) return 0;
  delete memory;
  return 1;
}

HGDIOBJ SelectObject(HDC dc, HGDIOBJ object) {
  auto* memory = dynamic_cast<TMemoryDC*>(DeviceContextOf(dc));
  auto* bitmap = GdiHandles().Get<TDibSection>(object);
  if (!memory || !bitmap) return nullptr;
  TDibSection* previous = memory->selected;
  // Must precede the next test, which would refuse a bitmap already selected, even into this same
  // context.
  if (bitmap == previous) return previous->Handle();
  // A section can be in one context at a time; the stock bitmap is exempt because all fresh
  // contexts share it.
  if (bitmap->selections > 0 && !bitmap->stock) return nullptr;
  --previous->selections;
  ++bitmap->selections;
  memory->selected = bitmap;
  // Returned so that the caller can select the old bitmap back, which it must do before deleting
  // the new one.
  return previous->Handle();
}

BOOL DeleteObject(HGDIOBJ object) {
  // Palettes and sections share one handle table, so the object's type decides how it is deleted.
  if (auto* palette = GdiHandles().Get<TLogicalPalette>(object)) {
    delete palette;
    return 1;
  }
  auto* bitmap = GdiHandles().Get<TDibSection>(object);
  if (!bitmap) return 0;
  if (bitmap->stock) return 1;
  // A context still points at this section, and freeing it would leave that pointer dangling.
  if (bitmap->selections > 0) return 0;
  delete bitmap;
  return 1;
}

namespace {

// An unstretched copy between two surfaces of one 24- or 32-bit layout, its source wholly
// on its surface, moves whole rows: the same pixels as the general path (32-bit ones made
// opaque), at the speed of memory. False when it does not apply.
bool CopyRows(const TDibSurface& to, int xDest, int yDest, const TDibSurface& from, int xSrc, int ySrc, bool plainCopy,
              TVisibleRun rows, TVisibleRun cols) {
  // Equal Bits mean both contexts show the same pixels, where rows could overlap and memcpy is not
  // allowed; the general path buffers them instead.
  if (!plainCopy || to.BitCount != from.BitCount || (to.BitCount != 24 && to.BitCount != 32) || to.Bits == from.Bits) {
    return false;
  }
  const std::int64_t sx0 = std::int64_t{xSrc} + cols.First;
  const std::int64_t sy0 = std::int64_t{ySrc} + rows.First;
  // The general path skips source pixels that do not exist, which a whole-row copy cannot do, so a
  // partly outside source is left to it.
  if (sx0 < 0 || sy0 < 0 || std::int64_t{xSrc} + cols.Last > from.Width || std::int64_t{ySrc} + rows.Last > from.Height) {
    return false;
  }
  const int bytes = to.BitCount / 8;
  const std::size_t length = static_cast<std::size_t>(cols.Last - cols.First) * static_cast<std::size_t>(bytes);
  for (int r = rows.First; r < rows.Last; ++r) {
    std::uint8_t* target = to.Row(yDest + r) + static_cast<std::ptrdiff_t>(xDest + cols.First) * bytes;
    std::memcpy(target, from.Row(ySrc + r) + sx0 * bytes, length);
    if (bytes == 4) {
      // The copy brought over the source's fourth bytes; they are overwritten to match what
      // CombineSurfacePixel stores.
      for (std::size_t i = 3; i < length; i += 4) target[i] = 0xFF;
    }
  }
  return true;
}

}  // namespace

BOOL StretchBlt(HDC dest, int xDest, int yDest, int wDest, int hDest, HDC src, int xSrc, int ySrc, int wSrc, int hSrc,
                DWORD rop) {
  TDeviceContext* destContext = DeviceContextOf(dest);
  TDeviceContext* srcContext = DeviceContextOf(src);
  if (!destContext || !srcContext || (rop != SRCCOPY && rop != SRCINVERT)) return 0;
  if (wDest < 0 || hDest < 0 || wSrc < 0 || hSrc < 0) return 0;
  const TDibSurface to = destContext->Surface();
  const TDibSurface from = srcContext->Surface();
  if (!to.Valid() || !from.Valid()) return 0;
  // An empty rectangle counts as success, and leaving here also keeps the divisions below from
  // dividing by zero.
  if (wDest == 0 || hDest == 0 || wSrc == 0 || hSrc == 0) return 1;
  // Only the part of the destination rectangle on the surface is visited.
  const auto [r0, r1] = VisibleRun(yDest, hDest, to.Height);
  const auto [c0, c1] = VisibleRun(xDest, wDest, to.Width);
  if (r0 >= r1 || c0 >= c1) return 1;
  if (CopyRows(to, xDest, yDest, from, xSrc, ySrc, wDest == wSrc && hDest == hSrc && rop == SRCCOPY, {r0, r1},
               {c0, c1}))
    return 1;
  const std::size_t w = static_cast<std::size_t>(c1 - c0);
  // The source colours are read before anything is written, so that a copy within one
  // surface sees the old pixels.
  std::vector<TColor> colors(w * static_cast<std::size_t>(r1 - r0));
  for (int r = r0; r < r1; ++r) {
    const std::int64_t sy = ySrc + std::int64_t{r} * hSrc / hDest;
    for (int c = c0; c < c1; ++c) {
      // Computed in 64 bits to hold the product; 4 source columns over 2 destination columns pick
      // columns 0 and 2.
      const std::int64_t sx = xSrc + std::int64_t{c} * wSrc / wDest;
      const bool inside = sx >= 0 && sy >= 0 && sx < from.Width && sy < from.Height;
      // Colours fit in 24 bits and are not negative, so -1 can mark a missing source pixel; the
      // writing loop leaves its destination untouched.
      colors[(r - r0) * w + (c - c0)] = inside ? SurfacePixel(from, static_cast<int>(sx), static_cast<int>(sy)) : -1;
    }
  }
  for (int r = r0; r < r1; ++r) {
    for (int c = c0; c < c1; ++c) {
      const TColor color = colors[(r - r0) * w + (c - c0)];
      if (color >= 0) CombineSurfacePixel(to, xDest + c, yDest + r, color, rop);
    }
  }
  return 1;
}

// Equal sizes on both sides make the scale 1, which lets SRCCOPY take the quick row copy where the
// surfaces allow it.
BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC src, int xSrc, int ySrc, DWORD rop) {
  return StretchBlt(dest, x, y, width, height, src, xSrc, ySrc, width, height, rop);
}
