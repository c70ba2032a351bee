/*
 * Draws a source rectangle into a 24-bit or 32-bit bitmap row by row. A filtered size change first
 * makes a scaled raster and comes back in without a filter; otherwise the area is clipped, row
 * pointers and lookup tables are taken from the caller or built, and a row is then repeated from
 * the one above, copied, converted or blended. Pointers and tables can live with the caller
 * between paints, which saves building them again but obliges the caller to empty them when the
 * position, the zoom or the bitmap changes.
 */
#include <algorithm>
#include <cstring>
#include <limits>
#include <vector>

#include "imaging/model/raster/RKBitmap.h"
#include "imaging/processing/rendering/RasterRendering.h"
#include "imaging/processing/rendering/RenderSupport.h"
#include "platform/gfx/Bitmap.h"

namespace {

// The sides of an absent update rectangle.
constexpr std::int32_t kNoLimit = std::numeric_limits<std::int32_t>::max() - 1;

// Both corners are included, so an area with x1 above x2 or y1 above y2 is empty.
struct DrawArea {
  std::int32_t x1, y1, x2, y2;
};

// Intersects update rectangle, destination and bitmap. With xDst -10, dxDst 50 and a bitmap 30
// wide, x runs from 0 to min(39, 29) = 29. No overlap shows as a first coordinate above the last,
// which the caller has to test.
DrawArea ClipArea(const TRect* UpdRect, std::int32_t xDst, std::int32_t yDst, std::int32_t dxDst, std::int32_t dyDst,
                  TBitmap& Target) {
  const TRect limit = UpdRect ? *UpdRect : TRect{-kNoLimit, -kNoLimit, kNoLimit, kNoLimit};
  const auto lastOf = [](std::int32_t origin, std::int32_t extent) {
    // Origin plus extent may pass 32 bits, so the sum is made in 64 and cut.
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(std::int64_t{origin} + extent - 1, INT32_MIN, INT32_MAX));
  };
  return {std::max({limit.Left, xDst, 0}), std::max({limit.Top, yDst, 0}),
          std::min({limit.Right, lastOf(xDst, dxDst), Target.Width() - 1}),
          std::min({limit.Bottom, lastOf(yDst, dyDst), Target.Height() - 1})};
}

// The caller's table when it covers From .. To; otherwise one built over the destination's
// whole span on the bitmap, handed back when the caller had none and keeps tables.
const TRenderLookup& LookupFor(TRenderLookup& Caller, TRenderLookup& Local, bool HandBack, std::int32_t From,
                               std::int32_t To, std::int32_t Origin, std::int32_t Extent, std::int32_t Limit,
                               std::int64_t Step, std::int32_t SourceOrigin, std::int32_t SourceLimit) {
  // Coverage is the sole test: a table made for another step or origin is used as it is.
  if (!Caller.Entries.empty() && Caller.Covers(From, To)) return Caller;
  const std::int32_t last = static_cast<std::int32_t>(std::min<std::int64_t>(std::int64_t{Origin} + Extent - 1, Limit - 1));
  // The table spans more than From .. To so that a later paint with another update rectangle can
  // use it too.
  Local = BuildLookup(std::max(Origin, 0), last, Origin, Step, SourceOrigin, SourceLimit);
  // A filled table that falls short stays untouched with the caller, and the local one serves this
  // call.
  if (HandBack && Caller.Entries.empty()) {
    Caller = std::move(Local);
    return Caller;
  }
  return Local;
}

// A handed-in table may describe another image: its entries are cut to this one.
std::vector<std::int32_t> Span(const TRenderLookup& Table, std::int32_t From, std::int32_t To, std::int32_t Limit) {
  // The table must cover From .. To. With First 10, a span from 12 to 15 takes entries 2 to 5.
  // Cutting the copy leaves the caller's table unchanged.
  std::vector<std::int32_t> span(Table.Entries.begin() + (From - Table.First), Table.Entries.begin() + (To - Table.First) + 1);
  for (std::int32_t& e : span) e = std::clamp(e, 0, Limit - 1);
  return span;
}

// Src must already be cut to the image. Everything that can be settled once, such as format,
// opacity and tables, is settled before the row loop.
void DrawDirectToTBitmap(TRKBitmap* Image, TBitmap* ABitmap, TRenderRowPointers& RowPointers, TRenderLookup& Columns,
                TRenderLookup& Rows, const TRect* UpdRect, std::int32_t xDst, std::int32_t yDst, std::int32_t dxDst,
                std::int32_t dyDst, const SourceRect& Src, bool EnableAlpha, bool SolidBackground, std::int32_t Transparency,
                bool FreeTables) {
  const int bpp = RenderPixelBytes(*ABitmap);
  if (dxDst <= 0 || dyDst <= 0 || bpp == 0 || ABitmap->Empty()) return;
  const std::int32_t transparency = std::clamp(Transparency, 0, 255);
  TRKBitmap* alpha = nullptr;
  if (EnableAlpha && Image->GetHasAlphaChannel()) {
    alpha = Image->GetAlphaChannel();
    // An alpha plane of another size than the image describes none of its pixels.
    if (alpha->Full || alpha->Width != Image->Width || alpha->Height != Image->Height) alpha = nullptr;
  }
  const std::int64_t xstep = RenderStep(Src.dx, dxDst), ystep = RenderStep(Src.dy, dyDst);
  const DrawArea area = ClipArea(UpdRect, xDst, yDst, dxDst, dyDst, *ABitmap);
  if (area.x1 > area.x2 || area.y1 > area.y2) return;
  // Opaque drawing never reads the bitmap, so it can skip the blend and write colours straight
  // away.
  const bool opaque = transparency == 255 && !alpha;
  const bool plainCopy = Image->PixelFormat == rk24RGB && opaque;
  // A 24-bit copy at scale 1 hands no lookup tables back, even to a caller that keeps them.
  const bool keepTables = !FreeTables && !(plainCopy && xstep == kUnitStep && ystep == kUnitStep);

  TRenderRowPointers localPointers;
  TRenderRowPointers* pointers = &RowPointers;
  // A list is taken as valid when its length equals the bitmap's height, so it must be emptied
  // when the bitmap's memory changes. One of another length is left alone and a local list is
  // used; an empty one is filled for the caller unless FreeTables.
  if (static_cast<std::int32_t>(RowPointers.size()) != ABitmap->Height()) {
    pointers = RowPointers.empty() && !FreeTables ? &RowPointers : &localPointers;
    pointers->clear();
    for (std::int32_t r = 0; r < ABitmap->Height(); ++r) pointers->push_back(static_cast<std::uint8_t*>(ABitmap->ScanLine(r)));
  }
  TRenderLookup localColumns, localRows;
  const std::vector<std::int32_t> columns =
      Span(LookupFor(Columns, localColumns, keepTables, area.x1, area.x2, xDst, dxDst, ABitmap->Width(), xstep, Src.x,
                     Image->Width),
           area.x1, area.x2, Image->Width);
  const std::vector<std::int32_t> rows =
      Span(LookupFor(Rows, localRows, keepTables, area.y1, area.y2, yDst, dyDst, ABitmap->Height(), ystep, Src.y,
                     Image->Height),
           area.y1, area.y2, Image->Height);

  const std::int32_t count = area.x2 - area.x1 + 1;
  const auto spanBytes = static_cast<std::size_t>(count) * bpp;
  const auto leftBytes = static_cast<std::ptrdiff_t>(area.x1) * bpp;
  // At scale 1 the columns run on one by one, and a span of pixels is one copy.
  const bool contiguous = columns.back() - columns.front() == count - 1;
  // A row drawn opaque is its source row's colours alone, so a magnified source row is drawn
  // once and copied to the rows below that repeat it.
  const bool repeatRows = opaque || (SolidBackground && (Image->PixelFormat == rk1g || Image->PixelFormat == rk24RGB));
  const SourceColors colors(*Image);
  // Colours are read as 3 bytes a pixel; into a 4-byte target they pass through here.
  std::vector<std::uint8_t> scratch(static_cast<std::size_t>(count) * 3);
  // Rows go from top to bottom, because a repeated row is copied from the one just drawn above it.
  for (std::int32_t y = area.y1; y <= area.y2; ++y) {
    const std::int32_t sy = rows[static_cast<std::size_t>(y - area.y1)];
    std::uint8_t* out = (*pointers)[static_cast<std::size_t>(y)] + leftBytes;
    // The first row is always drawn: the one above it lies outside the area and may hold anything.
    // At twice the height the source rows run 0 0 1 1, so every second row is a copy.
    if (repeatRows && y > area.y1 && sy == rows[static_cast<std::size_t>(y - area.y1 - 1)]) {
      std::memcpy(out, (*pointers)[static_cast<std::size_t>(y - 1)] + leftBytes, spanBytes);
      continue;
    }
    const std::uint8_t* in = Image->GetScanLine(sy);
    if (plainCopy) {
      const std::uint8_t* first = in + static_cast<std::ptrdiff_t>(columns.front()) * 3;
      if (contiguous && bpp == 3)
        std::memcpy(out, first, spanBytes);
      else if (contiguous)
        WidenBgrRow(first, out, count);
      else if (bpp == 4)
        GatherBgrToBgra(in, columns.data(), count, out);
      else
        colors.Read(in, columns.data(), count, out);
      continue;
    }
    const bool direct = opaque && bpp == 3;
    // Opaque 24-bit output is written straight into the bitmap. The other cases need the scratch
    // row, either to widen it or because the blend still needs the old pixels.
    colors.Read(in, columns.data(), count, direct ? out : scratch.data());
    if (direct) continue;
    if (opaque) {
      WidenBgrRow(scratch.data(), out, count);
      continue;
    }
    const std::uint8_t* alphaRow = alpha ? alpha->GetScanLine(sy) : nullptr;
    for (std::int32_t i = 0; i < count; ++i) {
      // The alpha plane has the image's size, so the same row and columns fit it. The smaller
      // value counts: with transparency 128, alpha 200 gives 128 and alpha 40 stays 40.
      const std::int32_t a = alphaRow ? std::min<std::int32_t>(transparency, alphaRow[columns[static_cast<std::size_t>(i)]]) : transparency;
      std::uint8_t* pixel = out + static_cast<std::ptrdiff_t>(i) * bpp;
      for (std::int32_t k = 0; k < 3; ++k) {
        const std::int32_t d = pixel[k];
        // From 100 towards 200 with a = 128 this adds 12800 >> 8 = 50 and gives 150. As a stays
        // below 256, the result never leaves the range between the old byte and the colour, and
        // the cast loses nothing.
        pixel[k] = static_cast<std::uint8_t>(d + ((a * (scratch[3 * static_cast<std::size_t>(i) + k] - d)) >> 8));
      }
      if (bpp == 4) pixel[3] = 255;
    }
  }
}

}  // namespace

void RenderToTBitmap(TRKBitmap* Image, TBitmap* ABitmap, TRenderRowPointers& RowPointers, TRenderLookup& Columns,
                     TRenderLookup& Rows, const TRect* UpdRect, std::int32_t xDst, std::int32_t yDst, std::int32_t dxDst,
                     std::int32_t dyDst, std::int32_t xSrc, std::int32_t ySrc, std::int32_t dxSrc, std::int32_t dySrc,
                     bool EnableAlpha, bool SolidBackground, std::int32_t Transparency, TResampleFilter Filter,
                     bool FreeTables) {
  // A paint that fails leaves what it drew; the view paints again next time.
  try {
    SourceRect src{xSrc, ySrc, dxSrc, dySrc};
    // The steps and the filter test below depend on the rectangle as cut, so this comes first.
    if (!ClampSourceRect(*Image, src)) return;
    if (FilterPrePassApplies(*Image, src, dxDst, dyDst, Filter)) {
      TRKBitmap scaled;
      if (!ScaleWithFilter(*Image, src, dxDst, dyDst, Filter, EnableAlpha, scaled)) return;
      // The caller's tables lead into the unscaled image, so the scaled one gets empty tables of
      // its own, dropped afterwards.
      TRenderLookup columns, rows;
      // The scaled raster is drawn at its own size, and rfNone keeps this call from running the
      // pre-pass again.
      RenderToTBitmap(&scaled, ABitmap, RowPointers, columns, rows, UpdRect, xDst, yDst, dxDst, dyDst, 0, 0, dxDst,
                      dyDst, EnableAlpha, SolidBackground, Transparency, rfNone, true);
      return;
    }
    DrawDirectToTBitmap(Image, ABitmap, RowPointers, Columns, Rows, UpdRect, xDst, yDst, dxDst, dyDst, src, EnableAlpha,
               SolidBackground, Transparency, FreeTables);
  } catch (const std::exception&) {
  }
}
