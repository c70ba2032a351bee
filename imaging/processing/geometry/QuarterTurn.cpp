/*
 * Moves whole pixels by asking, for each destination pixel, which source pixel belongs there. Turn
 * prepares the destination's size, format and palette, then picks a pixel size; TurnPixels runs
 * tiles in parallel bands when the rows of both rasters can be reached concurrently, and otherwise
 * goes row by row. The turn direction and the pixel size are template parameters, so the inner
 * loop does not branch on them.
 */
#include "imaging/processing/geometry/QuarterTurn.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "imaging/model/raster/ConcurrentRows.h"
#include "imaging/model/raster/RKBitmap.h"
#include "imaging/model/support/PixelFunctions.h"
#include "imaging/processing/geometry/RowBands.h"

namespace {

// Tiles of this many destination rows and columns keep the source rows they read in cache
// while the destination rows are written, so a turn runs near memory speed.
constexpr std::int32_t kTile = 64;

enum class TurnKind { CounterClockwise, Clockwise, Half };

// Where destination pixel (column, row) comes from.
template <TurnKind Kind>
struct TurnMap {
  // These are the source's sides, not the destination's, which are swapped for quarter turns.
  std::int32_t SourceWidth;
  std::int32_t SourceHeight;
  std::int32_t SourceX(std::int32_t Column, std::int32_t Row) const {
    if constexpr (Kind == TurnKind::Half) return SourceWidth - 1 - Column;
    if constexpr (Kind == TurnKind::Clockwise) return Row;
    // Counter-clockwise with a source width of 4: destination column 1, row 0 reads source pixel
    // (3, 1), the inverse of (x, y) going to (y, W - 1 - x).
    return SourceWidth - 1 - Row;
  }
  std::int32_t SourceY(std::int32_t Column, std::int32_t Row) const {
    if constexpr (Kind == TurnKind::Half) return SourceHeight - 1 - Row;
    if constexpr (Kind == TurnKind::Clockwise) return SourceHeight - 1 - Column;
    return Column;
  }
};

// Bytes is the pixel size, with 0 standing for 1-bit pixels.
template <std::int32_t Bytes>
void CopyPixel(std::uint8_t* Dest, std::int32_t Column, const std::uint8_t* Source, std::int32_t x) {
  if constexpr (Bytes == 0) {
    // Eight destination columns share a byte, so setting a bit rewrites its neighbours. Bands
    // therefore divide the work by rows and never within one.
    _SetPixelbw(Dest, static_cast<std::uint32_t>(Column), _GetPixelbw(Source, static_cast<std::uint32_t>(x)));
  } else {
    std::memcpy(Dest + Column * Bytes, Source + x * Bytes, Bytes);
  }
}

// Rows of memory rasters stay where they are, so a tile reads through a table of them.
template <std::int32_t Bytes, typename Map_t>
void TurnTiles(const std::vector<std::uint8_t*>& SourceRows, const std::vector<std::uint8_t*>& DestRows,
               std::int32_t DestWidth, const Map_t& Map, std::int32_t First, std::int32_t Last) {
  // Tiles count from the band's own first row: a band of rows 0 to 149 has tiles starting at 0, 64
  // and 128, the last 22 rows high.
  for (std::int32_t r0 = First; r0 < Last; r0 += kTile) {
    const std::int32_t r1 = std::min(r0 + kTile, Last);
    for (std::int32_t c0 = 0; c0 < DestWidth; c0 += kTile) {
      const std::int32_t c1 = std::min(c0 + kTile, DestWidth);
      for (std::int32_t r = r0; r < r1; ++r) {
        std::uint8_t* d = DestRows[r];
        for (std::int32_t c = c0; c < c1; ++c) CopyPixel<Bytes>(d, c, SourceRows[Map.SourceY(c, r)], Map.SourceX(c, r));
      }
    }
  }
}

// Rasters on file storage hand out one row pointer at a time.
template <std::int32_t Bytes, typename Map_t>
void TurnRowByRow(TRKBitmap* Source, TRKBitmap* Dest, const Map_t& Map) {
  for (std::int32_t r = 0; r < Dest->Height; ++r) {
    std::uint8_t* d = Dest->GetScanLine(r);
    // The source row is requested again for every pixel, since in a quarter turn each column reads
    // a different source row.
    for (std::int32_t c = 0; c < Dest->Width; ++c) CopyPixel<Bytes>(d, c, Source->GetScanLine(Map.SourceY(c, r)), Map.SourceX(c, r));
  }
}

template <std::int32_t Bytes, typename Map_t>
void TurnPixels(TRKBitmap* Source, TRKBitmap* Dest, const Map_t& Map) {
  // Both rasters have to qualify, because the bands hold pointers to many rows of each at once.
  if (!RowsReachableConcurrently(Source) || !RowsReachableConcurrently(Dest)) {
    TurnRowByRow<Bytes>(Source, Dest, Map);
    return;
  }
  std::vector<std::uint8_t*> sourceRows(Source->Height), destRows(Dest->Height);
  // Both tables are complete before the bands start, which then only read them.
  for (std::int32_t y = 0; y < Source->Height; ++y) sourceRows[y] = Source->GetScanLine(y);
  for (std::int32_t y = 0; y < Dest->Height; ++y) destRows[y] = Dest->GetScanLine(y);
  RunRowBands(
      Dest->Height, true,
      [&](std::int32_t first, std::int32_t last) { TurnTiles<Bytes>(sourceRows, destRows, Dest->Width, Map, first, last); },
      {});
}

template <TurnKind Kind>
void Turn(TRKBitmap* Source, TRKBitmap* Dest) {
  // Allocating Dest would destroy the pixels still to be read if it were also the source.
  if (Source == Dest || Source->PixelFormat == rknull || Source->Width <= 0 || Source->Height <= 0) return;
  const TurnMap<Kind> map{Source->Width, Source->Height};
  if constexpr (Kind == TurnKind::Half)
    Dest->Allocate(Source->Width, Source->Height, Source->PixelFormat);
  else
    Dest->Allocate(Source->Height, Source->Width, Source->PixelFormat);
  // Pixel values are moved unchanged, so indexed pixels keep their colours only if the palette
  // moves with them.
  for (std::int32_t i = 0; i < Source->GetPaletteLength(); ++i) Dest->SetPalette(i, Source->GetPalette(i));
  switch (Source->GetBitCount()) {
    case 1: TurnPixels<0>(Source, Dest, map); break;
    case 8: TurnPixels<1>(Source, Dest, map); break;
    case 16: TurnPixels<2>(Source, Dest, map); break;
    // Every remaining depth is moved as 3-byte pixels.
    default: TurnPixels<3>(Source, Dest, map); break;
  }
}

}  // namespace

// For a 3 x 2 source, Dest is 2 x 3 and its top left pixel is the source's top right, (2, 0).
void _Rot90Ex(TRKBitmap* Source, TRKBitmap* Dest) { Turn<TurnKind::CounterClockwise>(Source, Dest); }

// For the same 3 x 2 source, the top left pixel of Dest is the source's bottom left, (0, 1).
void _Rot90oEx(TRKBitmap* Source, TRKBitmap* Dest) { Turn<TurnKind::Clockwise>(Source, Dest); }

void RotateHalfTurn(TRKBitmap* Source, TRKBitmap* Dest) { Turn<TurnKind::Half>(Source, Dest); }
