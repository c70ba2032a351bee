/*
 * Wraps rasters, masks and framework bitmaps as row sources and sinks, so that resampling code
 * need not know the class behind them. RowsOf fills in the size and the threading flag, and each
 * factory adds the closures that reach the rows. Those closures hold the raster's pointer, and
 * some a width taken when they were made, so the raster must outlive them and keep its size.
 */
#include "imaging/processing/geometry/ResampleRows.h"

#include <cstring>

#include "imaging/model/raster/BaseBitmap.h"
#include "imaging/model/raster/Mask.h"
#include "imaging/processing/geometry/RowBands.h"
#include "platform/gfx/Bitmap.h"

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

// Masks are marked concurrent without a test, unlike rasters.
template <typename TRows>
TRows RowsOf(TRKMask* Mask) {
  TRows s;
  s.Width = Mask->Width;
  s.Height = Mask->Height;
  s.Concurrent = true;
  return s;
}

// A 1-bit row as 0 or 255 per pixel.
const std::uint8_t* Unpacked(const std::uint8_t* Bits, std::int32_t Width, std::vector<std::uint8_t>& Scratch) {
  // The buffer belongs to the caller, so threads that each bring their own scratch do not
  // overwrite one another's row.
  Scratch.resize(static_cast<std::size_t>(Width));
  // The leftmost pixel is the highest bit: pixel 10 is read from byte 1 with the mask 0x80 >> 2 =
  // 0x20.
  for (std::int32_t x = 0; x < Width; ++x) Scratch[x] = (Bits[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0;
  return Scratch.data();
}

// A framework bitmap's rows are reached one at a time.
template <typename TRows>
TRows RowsOf(TBitmap* Bitmap) {
  TRows s;
  s.Width = Bitmap->Width();
  s.Height = Bitmap->Height();
  // Concurrent keeps its default of false here.
  return s;
}

// Sinks that copy each finished row of Bytes bytes, or spread each byte over the three of
// a pixel, to the row that RowAt(y) gives.
template <typename TRowAt>
TRowSink CopyingSink(TRowSink s, std::size_t Bytes, TRowAt RowAt) {
  // memcpy needs separate areas, so a row already made in place through Row must not be passed to
  // Write as well.
  s.Write = [RowAt, Bytes](std::int32_t y, const std::uint8_t* Values) { std::memcpy(RowAt(y), Values, Bytes); };
  s.Row = RowAt;
  return s;
}

// Row stays empty because the incoming row has a third of the stored bytes: the values 10, 20
// become 10, 10, 10, 20, 20, 20.
template <typename TRowAt>
TRowSink GreySink(TRowSink s, TRowAt RowAt) {
  const std::int32_t width = s.Width;
  s.Write = [RowAt, width](std::int32_t y, const std::uint8_t* Values) {
    std::uint8_t* out = RowAt(y);
    for (std::int32_t x = 0; x < width; ++x) std::memset(out + 3 * x, Values[x], 3);
  };
  return s;
}

}  // namespace

TRowSource RasterRows(TRKBaseBitmap* Raster) {
  auto s = RowsOf<TRowSource>(Raster);
  // Whole bytes per pixel: 24 bits give 3 channels and 8 bits give 1. A 1-bit raster would give 0,
  // hence the separate OneBitRows.
  s.Channels = Raster->GetBitCount() / 8;
  // The scratch is left unused, since the returned pointer leads straight to the raster's own row.
  s.Read = [Raster](std::int32_t y, std::vector<std::uint8_t>&) -> const std::uint8_t* {
    return Raster->GetScanLine(y);
  };
  return s;
}

TRowSource OneBitRows(TRKBaseBitmap* Raster) {
  auto s = RowsOf<TRowSource>(Raster);
  s.Channels = 1;
  const std::int32_t width = s.Width;
  s.Read = [Raster, width](std::int32_t y, std::vector<std::uint8_t>& Scratch) {
    return Unpacked(Raster->GetScanLine(y), width, Scratch);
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
  // Counts pixel bytes only, 300 for 100 pixels of 24 bits, so padding at a row's end is not
  // written.
  const auto bytes = static_cast<std::size_t>(Raster->GetWidth()) * static_cast<std::size_t>(Raster->GetBitCount() / 8);
  return CopyingSink(RowsOf<TRowSink>(Raster), bytes, [Raster](std::int32_t y) { return Raster->GetScanLine(y); });
}

TRowSink RasterGreyRows(TRKBaseBitmap* Raster) {
  return GreySink(RowsOf<TRowSink>(Raster), [Raster](std::int32_t y) { return Raster->GetScanLine(y); });
}

TRowSink MaskSink(TRKMask* Mask) {
  return CopyingSink(RowsOf<TRowSink>(Mask), static_cast<std::size_t>(Mask->Width),
                     [Mask](std::int32_t y) { return Mask->GetScanLine(y); });
}

TRowSource BitmapRows(TBitmap* Bitmap) {
  auto s = RowsOf<TRowSource>(Bitmap);
  s.Channels = 3;
  s.Read = [Bitmap](std::int32_t y, std::vector<std::uint8_t>&) {
    return static_cast<const std::uint8_t*>(Bitmap->ScanLine(y));
  };
  return s;
}

TRowSource BitmapOneBitRows(TBitmap* Bitmap) {
  auto s = RowsOf<TRowSource>(Bitmap);
  s.Channels = 1;
  const std::int32_t width = s.Width;
  s.Read = [Bitmap, width](std::int32_t y, std::vector<std::uint8_t>& Scratch) {
    return Unpacked(static_cast<const std::uint8_t*>(Bitmap->ScanLine(y)), width, Scratch);
  };
  return s;
}

TRowSink BitmapSink(TBitmap* Bitmap) {
  return CopyingSink(RowsOf<TRowSink>(Bitmap), static_cast<std::size_t>(Bitmap->Width()) * 3,
                     [Bitmap](std::int32_t y) { return static_cast<std::uint8_t*>(Bitmap->ScanLine(y)); });
}

TRowSink BitmapGreyRows(TBitmap* Bitmap) {
  return GreySink(RowsOf<TRowSink>(Bitmap),
                  [Bitmap](std::int32_t y) { return static_cast<std::uint8_t*>(Bitmap->ScanLine(y)); });
}

void ReportProgress(const TRKProgressEvent& OnProgress, TObject* Sender, double Value) {
  // Calling an empty std::function throws, so the event is tested first.
  if (OnProgress) OnProgress(Sender, static_cast<std::int32_t>(Value));
}
