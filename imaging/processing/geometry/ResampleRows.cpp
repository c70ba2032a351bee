#include "imaging/processing/geometry/ResampleRows.h"

#include <cstring>

#include "imaging/model/raster/BaseBitmap.h"
#include "imaging/model/raster/Mask.h"
#include "imaging/processing/geometry/RowBands.h"

namespace {

// A source or sink of the raster's size, shared among threads where its rows allow it.
template <typename TRows>
TRows RowsOf(TRKBaseBitmap* Raster) {
  TRows s;
  s.Width = Raster->GetWidth();
  s.Height = Raster->GetHeight();
  s.Concurrent = RowsReachableConcurrently(Raster);
  return s;
}

template <typename TRows>
TRows RowsOf(TRKMask* Mask) {
  TRows s;
  s.Width = Mask->Width;
  s.Height = Mask->Height;
  s.Concurrent = true;
  return s;
}

}  // namespace

TRowSource RasterRows(TRKBaseBitmap* Raster) {
  auto s = RowsOf<TRowSource>(Raster);
  s.Channels = Raster->GetBitCount() / 8;
  s.Read = [Raster](std::int32_t y, std::vector<std::uint8_t>&) -> const std::uint8_t* {
    return Raster->GetScanLine(y);
  };
  return s;
}

TRowSource OneBitRows(TRKBaseBitmap* Raster) {
  auto s = RowsOf<TRowSource>(Raster);
  s.Channels = 1;
  const std::int32_t width = s.Width;
  s.Read = [Raster, width](std::int32_t y, std::vector<std::uint8_t>& Scratch) -> const std::uint8_t* {
    Scratch.resize(static_cast<std::size_t>(width));
    const std::uint8_t* bits = Raster->GetScanLine(y);
    for (std::int32_t x = 0; x < width; ++x) Scratch[x] = (bits[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0;
    return Scratch.data();
  };
  return s;
}

TRowSource MaskRows(TRKMask* Mask) {
  auto s = RowsOf<TRowSource>(Mask);
  s.Channels = 1;
  s.Read = [Mask](std::int32_t y, std::vector<std::uint8_t>&) -> const std::uint8_t* { return Mask->GetScanLine(y); };
  return s;
}

TRowSink RasterSink(TRKBaseBitmap* Raster) {
  auto s = RowsOf<TRowSink>(Raster);
  const auto bytes = static_cast<std::size_t>(s.Width) * static_cast<std::size_t>(Raster->GetBitCount() / 8);
  s.Write = [Raster, bytes](std::int32_t y, const std::uint8_t* Values) {
    std::memcpy(Raster->GetScanLine(y), Values, bytes);
  };
  return s;
}

TRowSink RasterGreyRows(TRKBaseBitmap* Raster) {
  auto s = RowsOf<TRowSink>(Raster);
  const std::int32_t width = s.Width;
  s.Write = [Raster, width](std::int32_t y, const std::uint8_t* Values) {
    std::uint8_t* out = Raster->GetScanLine(y);
    for (std::int32_t x = 0; x < width; ++x) std::memset(out + 3 * x, Values[x], 3);
  };
  return s;
}

TRowSink MaskSink(TRKMask* Mask) {
  auto s = RowsOf<TRowSink>(Mask);
  const auto bytes = static_cast<std::size_t>(s.Width);
  s.Write = [Mask, bytes](std::int32_t y, const std::uint8_t* Values) {
    std::memcpy(Mask->GetScanLine(y), Values, bytes);
  };
  return s;
}

void ReportProgress(const TRKProgressEvent& OnProgress, TObject* Sender, double Value) {
  if (OnProgress) OnProgress(Sender, static_cast<std::int32_t>(Value));
}
