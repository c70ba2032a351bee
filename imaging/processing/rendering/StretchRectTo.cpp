/*
 * Draws a source rectangle into a 24-bit raster and fills the matching part of its alpha channel.
 * A filtered size change goes through a scaled raster and one further call without a filter; the
 * direct route clips the destination, builds a column and a row table, writes alpha first and
 * colours second. Both passes use the same tables, which keeps colour and alpha of a pixel from
 * the same source pixel.
 */
#include <algorithm>
#include <cstdint>
#include <vector>

#include "imaging/model/raster/RKBitmap.h"
#include "imaging/processing/rendering/RasterRendering.h"
#include "imaging/processing/rendering/RenderSupport.h"

namespace {

void DrawDirectToRKBitmap(TRKBitmap* Image, TRKBitmap* Dest, std::int32_t xDst, std::int32_t yDst, std::int32_t dxDst,
                std::int32_t dyDst, const SourceRect& Src, std::int32_t Transparency) {
  if (dxDst <= 0 || dyDst <= 0) return;
  const std::int32_t x1 = std::max(xDst, 0), y1 = std::max(yDst, 0);
  // The last column is included. The sum is made in 64 bits, as xDst + dxDst may pass the 32-bit
  // range.
  const auto x2 = static_cast<std::int32_t>(std::min<std::int64_t>(std::int64_t{xDst} + dxDst - 1, Dest->Width - 1));
  const auto y2 = static_cast<std::int32_t>(std::min<std::int64_t>(std::int64_t{yDst} + dyDst - 1, Dest->Height - 1));
  if (x1 > x2 || y1 > y2) return;
  const std::int32_t transparency = std::clamp(Transparency, 0, 255);
  const TRenderLookup columns = BuildLookup(x1, x2, xDst, RenderStep(Src.dx, dxDst), Src.x, Image->Width);
  const TRenderLookup rows = BuildLookup(y1, y2, yDst, RenderStep(Src.dy, dyDst), Src.y, Image->Height);
  TRKBitmap* alpha = Image->GetHasAlphaChannel() ? Image->GetAlphaChannel() : nullptr;
  // A Full plane, or one of another size than the image, counts as none, and the constant
  // Transparency is written instead.
  if (alpha && (alpha->Full || alpha->Width != Image->Width || alpha->Height != Image->Height)) alpha = nullptr;

  TRKBitmap* destAlpha = Dest->GetAlphaChannel();
  if (alpha) {
    std::vector<std::uint8_t> values(columns.Entries.size());
    for (std::int32_t y = y1; y <= y2; ++y) {
      const std::uint8_t* in = alpha->GetScanLine(rows.Entries[static_cast<std::size_t>(y - y1)]);
      // Transparency is an upper limit here: at 100, a source alpha of 180 is stored as 100 and
      // one of 30 stays 30.
      for (std::size_t i = 0; i < values.size(); ++i)
        values[i] = static_cast<std::uint8_t>(std::min<std::int32_t>(in[columns.Entries[i]], transparency));
      std::copy(values.begin(), values.end(), destAlpha->GetScanLine(y) + x1);
    }
  } else {
    destAlpha->FillRect(x1, y1, x2, y2, transparency);
  }
  // Without a source alpha and at 255 the flag is left as it was, since just opaque values were
  // written.
  if (alpha || transparency < 255) destAlpha->Full = false;

  const SourceColors colors(*Image);
  const auto count = static_cast<std::int32_t>(columns.Entries.size());
  std::vector<std::uint8_t> row(static_cast<std::size_t>(count) * 3);
  for (std::int32_t y = y1; y <= y2; ++y) {
    const std::uint8_t* in = Image->GetScanLine(rows.Entries[static_cast<std::size_t>(y - y1)]);
    colors.Read(in, columns.Entries.data(), count, row.data());
    std::copy(row.begin(), row.end(), Dest->GetScanLine(y) + static_cast<std::ptrdiff_t>(x1) * 3);
  }
  Dest->Full = false;
}

}  // namespace

void StretchRectTo(TRKBitmap* Image, TRKBitmap* Dest, std::int32_t xDst, std::int32_t yDst, std::int32_t dxDst,
                   std::int32_t dyDst, std::int32_t xSrc, std::int32_t ySrc, std::int32_t dxSrc, std::int32_t dySrc,
                   TResampleFilter Filter, std::int32_t Transparency) {
  // Drawing a raster onto itself would read rows already overwritten, and the row copy below
  // counts on 3 bytes per destination pixel.
  if (Image == Dest || Dest->PixelFormat != rk24RGB) return;
  try {
    SourceRect src{xSrc, ySrc, dxSrc, dySrc};
    if (!ClampSourceRect(*Image, src)) return;
    if (FilterPrePassApplies(*Image, src, dxDst, dyDst, Filter)) {
      TRKBitmap scaled;
      // Alpha is always scaled along, because Dest's channel is written from it. The inner call
      // gets rfNone and therefore goes straight to the direct route.
      if (ScaleWithFilter(*Image, src, dxDst, dyDst, Filter, true, scaled))
        StretchRectTo(&scaled, Dest, xDst, yDst, dxDst, dyDst, 0, 0, dxDst, dyDst, rfNone, Transparency);
      return;
    }
    DrawDirectToRKBitmap(Image, Dest, xDst, yDst, dxDst, dyDst, src, Transparency);
  } catch (const std::exception&) {
  }
}
