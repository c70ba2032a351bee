/*
 * Runs the shared box reduction on packed bottom-up DIB data: the rectangle is checked first, then
 * a zeroed destination is allocated, and two lambdas give the reduction its row addresses.
 */
#include "imaging/model/raster/OneBitThumbnail.h"

#include <new>

#include "imaging/model/raster/OneBitBoxReduction.h"
#include "platform/rtl/core/OutOfMemory.h"

std::unique_ptr<std::uint8_t[]> _SubResample1bitFilteredDIB(const std::uint8_t* Bits, std::int32_t SrcWidth,
                                                           std::int32_t SrcHeight, std::int32_t x1, std::int32_t y1,
                                                           std::int32_t x2, std::int32_t y2, std::int32_t DstWidth,
                                                           std::int32_t DstHeight) {
  if (DstWidth < 1 || DstHeight < 1) return nullptr;
  // A rectangle reaching outside the source would read beyond its pixel array.
  if (Bits == nullptr || x1 < 0 || y1 < 0 || x2 < x1 || y2 < y1 || x2 >= SrcWidth || y2 >= SrcHeight) return nullptr;

  // Rows round up to whole 32-bit words: 33 pixels make (33 + 31) >> 5 = 2 words, 8 bytes.
  const std::int64_t srcRowLen = ((static_cast<std::int64_t>(SrcWidth) + 31) >> 5) << 2;
  const std::int64_t dstRowLen = ((static_cast<std::int64_t>(DstWidth) * 24 + 31) >> 5) << 2;
  // Zeroed because the reduction writes only 3 bytes per pixel and leaves the row padding
  // untouched.
  std::unique_ptr<std::uint8_t[]> out(new (std::nothrow) std::uint8_t[static_cast<std::size_t>(dstRowLen * DstHeight)]());
  if (!out) throw EOutOfMemory();

  // Row 0 is the top one and is stored last, hence the flipped index.
  ReduceOneBitBoxes(
      SrcWidth, SrcHeight, [&](std::int32_t y) { return Bits + (SrcHeight - 1 - y) * srcRowLen; }, x1, y1, x2, y2,
      DstWidth, DstHeight, [&](std::int32_t y) { return out.get() + (DstHeight - 1 - y) * dstRowLen; });
  return out;
}
