/*
 * Places a strip of scanned rows in a raster, converting bit polarity and channel order on the
 * way. CopyScanStrip does all the checking and clipping, and CopyRow then writes one row at a time
 * without any bounds checks of its own.
 */
#include "imaging/io/scan/ScanStrip.h"

#include <algorithm>

#include "imaging/model/raster/CopyBits.h"

namespace {

// Rounds up to whole bytes: 10 columns of Bits1 take 2 bytes.
std::int32_t BytesForColumns(std::int32_t Columns, TScanSampleLayout Layout) {
  switch (Layout) {
    case TScanSampleLayout::Bits1: return (Columns + 7) / 8;
    case TScanSampleLayout::Grey8: return Columns;
    case TScanSampleLayout::Rgb8: return Columns * 3;
  }
  return 0;
}

// Rounds down, so a pixel cut off at the end does not count: 10 bytes of Rgb8 hold 3 columns.
std::int32_t ColumnsInBytes(std::int32_t Bytes, TScanSampleLayout Layout) {
  switch (Layout) {
    case TScanSampleLayout::Bits1: return Bytes * 8;
    case TScanSampleLayout::Grey8: return Bytes;
    case TScanSampleLayout::Rgb8: return Bytes / 3;
  }
  return 0;
}

void CopyRow(std::uint8_t* Dest, const std::uint8_t* Src, std::int32_t X, std::int32_t Columns, std::int32_t SrcBytes,
             TScanSampleLayout Layout) {
  switch (Layout) {
    case TScanSampleLayout::Bits1: {
      // The device's set bit is black; the raster's is white.
      std::vector<std::uint8_t> inverted(Src, Src + SrcBytes);
      for (auto& b : inverted) b = static_cast<std::uint8_t>(~b);
      _CopyBits(Dest, inverted.data(), X, SrcBytes, Columns, 0);
      return;
    }
    case TScanSampleLayout::Grey8:
      for (std::int32_t i = 0; i < Columns; ++i) std::fill_n(Dest + (X + i) * 3, 3, Src[i]);
      return;
    case TScanSampleLayout::Rgb8:
      for (std::int32_t i = 0; i < Columns; ++i) {
        std::uint8_t* d = Dest + (X + i) * 3;
        d[0] = Src[i * 3 + 2];
        d[1] = Src[i * 3 + 1];
        d[2] = Src[i * 3];
      }
      return;
  }
}

}  // namespace

void CopyScanStrip(TRKBitmap& Raster, const TScanStrip& Strip, TScanSampleLayout Layout) {
  const TRKPixelFormat wanted = Layout == TScanSampleLayout::Bits1 ? rk1g : rk24RGB;
  if (Raster.PixelFormat != wanted || Strip.XOffset < 0 || Strip.YOffset < 0 || Strip.BytesPerRow <= 0) return;
  const std::int32_t bytesPerRow = Strip.BytesPerRow;
  // An incomplete last row is dropped: 250 bytes at 100 per row give 2 rows.
  const auto available = static_cast<std::int64_t>(Strip.Bytes.size()) / bytesPerRow;
  const std::int32_t rows = static_cast<std::int32_t>(
      std::min<std::int64_t>({Strip.Rows, available, std::int64_t{Raster.Height} - Strip.YOffset}));
  const std::int32_t rowBytes = std::min(bytesPerRow, BytesForColumns(Strip.Columns, Layout));
  // The tightest limit wins. An Rgb8 strip of 100 columns with 200 bytes per row has data for 66;
  // at XOffset 50 in a raster 100 wide, 50 are copied. An offset past the right edge gives 0, and
  // the next line returns.
  const std::int32_t columns =
      std::min({Strip.Columns, ColumnsInBytes(rowBytes, Layout), Raster.Width - std::min(Strip.XOffset, Raster.Width)});
  if (rows <= 0 || columns <= 0) return;
  for (std::int32_t r = 0; r < rows; ++r)
    CopyRow(Raster.GetScanLine(Strip.YOffset + r), Strip.Bytes.data() + static_cast<std::size_t>(r) * bytesPerRow,
            Strip.XOffset, columns, rowBytes, Layout);
}
