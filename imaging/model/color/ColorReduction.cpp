/*
 * Reduces a 24-bit raster to a palette in place, and builds a platform palette from such colours.
 * The quantizer is made from the untouched pixels first; then the rows are mapped in groups, each
 * split into bands, and every pixel is overwritten with its palette colour. Progress is reported
 * between groups.
 */
#include "imaging/model/color/ColorReduction.h"

#include <algorithm>
#include <vector>

#include "imaging/model/color/Quantizer.h"
#include "imaging/model/raster/RKBitmap.h"

namespace {

constexpr std::int32_t kMaxWinPaletteEntries = 256;
// Progress is reported on the calling thread after each group of rows is mapped.
constexpr std::int32_t kRowsPerProgressGroup = 256;

}  // namespace

void _ConvertToEx(TRKBitmap& Bitmap, std::int32_t NCol, TRGB* Palette, const TRKProgressEvent& Progress,
                  TObject* Sender) {
  if (Bitmap.PixelFormat != rk24RGB) return;
  std::vector<TRGB> temporary;
  if (Palette == nullptr) {
    temporary.resize(static_cast<std::size_t>(std::max(NCol, 0)));
    Palette = temporary.data();
  }
  // Must be built before the loop below, which overwrites the pixels it is built from.
  TRKQuantizer quantizer(Bitmap, std::span<TRGB>(Palette, static_cast<std::size_t>(std::max(NCol, 0))), NCol);
  TProgressRec rec{Progress, Sender};
  ProgressBegin(rec, Bitmap.Height);
  // With progress, 600 rows go as 256, 256 and 88; without it, one group takes the whole height.
  const std::int32_t groupRows = Progress ? kRowsPerProgressGroup : std::max(Bitmap.Height, 1);
  for (std::int32_t group = 0; group < Bitmap.Height; group += groupRows) {
    const std::int32_t end = std::min(Bitmap.Height, group + groupRows);
    // first and last count from the start of the group, hence the added offset. A pixel's new
    // value depends on its own old value alone, so bands can run in any order.
    QuantizeRowBands(Bitmap, Bitmap, end - group, [&](std::int32_t first, std::int32_t last) {
      for (std::int32_t y = group + first; y < group + last; ++y) {
        auto* row = reinterpret_cast<TRGB*>(Bitmap.GetScanLine(y));
        if (row != nullptr)
          for (std::int32_t x = 0; x < Bitmap.Width; ++x) row[x] = Palette[quantizer.GetRGBIndex(row[x])];
      }
    });
    for (std::int32_t y = group; y < end; ++y) ProgressRowDone(rec, y);
  }
}

HPALETTE _CreateWinPalette(const TRGB* Palette, std::int32_t Count) {
  // The lower bound also keeps Count - 1 below from wrapping round as an unsigned size.
  if (Palette == nullptr || Count < 1 || Count > kMaxWinPaletteEntries) return nullptr;
  // The description is a header followed by all its entries, the first inside the header.
  std::vector<std::uint8_t> storage(sizeof(LOGPALETTE) + static_cast<std::size_t>(Count - 1) * sizeof(PALETTEENTRY));
  auto* description = reinterpret_cast<LOGPALETTE*>(storage.data());
  description->palVersion = kLogPaletteVersion;
  description->palNumEntries = static_cast<WORD>(Count);
  PALETTEENTRY* entries = description->palPalEntry;
  for (std::int32_t i = 0; i < Count; ++i) entries[i] = PALETTEENTRY{Palette[i].r, Palette[i].g, Palette[i].b, 0};
  return CreatePalette(description);
}
