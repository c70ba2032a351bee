#include "imaging/model/raster/OneBitThumbnail.h"

#include <algorithm>
#include <new>

#include "imaging/model/support/PixelFunctions.h"
#include "platform/rtl/core/OutOfMemory.h"

std::unique_ptr<std::uint8_t[]> _SubResample1bitFilteredDIB(const std::uint8_t* Bits, std::int32_t SrcWidth,
                                                           std::int32_t SrcHeight, std::int32_t x1, std::int32_t y1,
                                                           std::int32_t x2, std::int32_t y2, std::int32_t DstWidth,
                                                           std::int32_t DstHeight) {
  if (DstWidth < 1 || DstHeight < 1) return nullptr;
  // A rectangle reaching outside the source would read beyond its pixel array.
  if (Bits == nullptr || x1 < 0 || y1 < 0 || x2 < x1 || y2 < y1 || x2 >= SrcWidth || y2 >= SrcHeight) return nullptr;

  const std::int64_t srcRowLen = ((static_cast<std::int64_t>(SrcWidth) + 31) >> 5) << 2;
  const std::int64_t dstRowLen = ((static_cast<std::int64_t>(DstWidth) * 24 + 31) >> 5) << 2;
  std::unique_ptr<std::uint8_t[]> out(new (std::nothrow) std::uint8_t[static_cast<std::size_t>(dstRowLen * DstHeight)]());
  if (!out) throw EOutOfMemory();

  const double sx = static_cast<double>(x2 - x1 + 1) / DstWidth;
  const double sy = static_cast<double>(y2 - y1 + 1) / DstHeight;
  const auto iy = static_cast<std::int32_t>(sy);
  const std::int32_t lastRow = y2 - y1;
  for (std::int32_t i = 0; i < DstHeight; ++i) {
    std::int32_t rowFrom = std::min(std::max(0, static_cast<std::int32_t>(sy * i - sy / 2)), lastRow);
    std::int32_t rowTo = std::min(static_cast<std::int32_t>(sy * i + iy / 2.0), lastRow);
    std::uint8_t* to = out.get() + (DstHeight - 1 - i) * dstRowLen;
    for (std::int32_t j = 0; j < DstWidth; ++j) {
      std::int32_t colFrom = std::min(std::max(0, x1 + static_cast<std::int32_t>(sx * j - sx / 2)), SrcWidth - 1);
      std::int32_t colTo = std::min(x1 + static_cast<std::int32_t>(sx * j + sx / 2), SrcWidth - 1);
      std::int64_t sum = 0;
      std::int64_t samples = 0;
      for (std::int32_t r = rowFrom; r <= rowTo; ++r) {
        const std::uint8_t* row = Bits + (SrcHeight - 1 - (y1 + r)) * srcRowLen;
        for (std::int32_t c = colFrom; c <= colTo; ++c, ++samples)
          if (_GetPixelbw(row, static_cast<std::uint32_t>(c)) != 0) sum += 255;
      }
      auto v = static_cast<std::uint8_t>(sum / samples);
      std::fill_n(to + 3 * j, 3, v);
    }
  }
  return out;
}
