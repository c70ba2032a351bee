#include "imaging/processing/rendering/RenderSupport.h"

#include <algorithm>
#include <cstring>

#include "imaging/model/raster/RKBitmap.h"
#include "imaging/model/support/PixelFunctions.h"
#include "imaging/processing/geometry/FilteredResample.h"
#include "imaging/processing/geometry/OneBitReduce.h"

bool ClampSourceRect(TRKBitmap& Image, SourceRect& Rect) {
  if (Image.PixelFormat == rknull || Image.Width <= 0 || Image.Height <= 0) return false;
  Rect.x = std::clamp(Rect.x, 0, Image.Width - 1);
  Rect.y = std::clamp(Rect.y, 0, Image.Height - 1);
  Rect.dx = std::min(Rect.dx, Image.Width - Rect.x);
  Rect.dy = std::min(Rect.dy, Image.Height - Rect.y);
  return Rect.dx >= 1 && Rect.dy >= 1;
}

std::int64_t RenderStep(std::int32_t SourceExtent, std::int32_t DestExtent) {
  return static_cast<std::int64_t>(static_cast<double>(SourceExtent) / DestExtent * kUnitStep);
}

TRenderLookup BuildLookup(std::int32_t First, std::int32_t Last, std::int32_t DestOrigin, std::int64_t Step,
                          std::int32_t SourceOrigin, std::int32_t SourceLimit) {
  TRenderLookup lookup;
  lookup.First = First;
  if (Last < First) return lookup;
  lookup.Entries.resize(static_cast<std::size_t>(Last - First) + 1);
  for (std::int32_t d = First; d <= Last; ++d) {
    const std::int64_t s = (static_cast<std::int64_t>(d) - DestOrigin) * Step / kUnitStep + SourceOrigin;
    lookup.Entries[static_cast<std::size_t>(d - First)] =
        static_cast<std::int32_t>(std::clamp<std::int64_t>(s, 0, SourceLimit - 1));
  }
  return lookup;
}

SourceColors::SourceColors(TRKBitmap& Image) : format_(Image.PixelFormat) {
  if (format_ == rk8p)
    for (std::int32_t i = 0; i < 256; ++i) palette_[static_cast<std::size_t>(i)] = Image.GetPalette(i);
}

void SourceColors::Read(const std::uint8_t* Row, const std::int32_t* Columns, std::int32_t Count,
                        std::uint8_t* Out) const {
  const auto grey = [&](std::uint8_t v, std::int32_t i) { Out[3 * i] = Out[3 * i + 1] = Out[3 * i + 2] = v; };
  switch (format_) {
    case rk24RGB:
      for (std::int32_t i = 0; i < Count; ++i) std::memcpy(Out + 3 * i, Row + 3 * Columns[i], 3);
      break;
    case rk1g:
      for (std::int32_t i = 0; i < Count; ++i)
        grey(_GetPixelbw(Row, static_cast<std::uint32_t>(Columns[i])) != 0 ? 255 : 0, i);
      break;
    case rk8p:
      for (std::int32_t i = 0; i < Count; ++i) {
        const TRGB c = palette_[Row[Columns[i]]];
        Out[3 * i] = c.b, Out[3 * i + 1] = c.g, Out[3 * i + 2] = c.r;
      }
      break;
    case rk8g:
      for (std::int32_t i = 0; i < Count; ++i) grey(Row[Columns[i]], i);
      break;
    case rk16g:
      for (std::int32_t i = 0; i < Count; ++i) grey(Row[2 * Columns[i] + 1], i);
      break;
    default:
      std::memset(Out, 0, static_cast<std::size_t>(Count) * 3);
      break;
  }
}

bool FilterPrePassApplies(TRKBitmap& Image, const SourceRect& Rect, std::int32_t dxDst, std::int32_t dyDst,
                          TResampleFilter Filter) {
  return Filter != rfNone && (Rect.dx != dxDst || Rect.dy != dyDst) &&
         (Image.PixelFormat == rk1g || Image.PixelFormat == rk24RGB);
}

bool ScaleWithFilter(TRKBitmap& Image, const SourceRect& Rect, std::int32_t dxDst, std::int32_t dyDst,
                     TResampleFilter Filter, bool WithAlpha, TRKBitmap& Scaled) {
  if (dxDst < 1 || dyDst < 1) return false;
  const bool alpha = WithAlpha && Image.GetHasAlphaChannel();
  if (Image.PixelFormat == rk1g && Rect.dx >= dxDst && !alpha) {
    Scaled.Allocate(dxDst, dyDst, rk24RGB);
    _SubResample1bitFilteredEx(&Image, Rect.x, Rect.y, Rect.x + Rect.dx - 1, Rect.y + Rect.dy - 1, &Scaled);
    return true;
  }
  TRKBitmap part;
  part.Allocate(Rect.dx, Rect.dy, Image.PixelFormat);
  Image.CopyRectTo(&part, Rect.x, Rect.y, 0, 0, Rect.dx, Rect.dy);
  Scaled.Allocate(dxDst, dyDst, rk24RGB);
  if (Image.PixelFormat == rk1g)
    _Resample1bitEx(&part, &Scaled, Filter);
  else
    _ResampleEx(&part, &Scaled, Filter, {}, nullptr);
  if (alpha) {
    TRKBitmap* source = Image.GetAlphaChannel();
    source->CopyRectTo(part.GetAlphaChannel(), Rect.x, Rect.y, 0, 0, Rect.dx, Rect.dy);
    part.GetAlphaChannel()->Full = source->Full;
    _ResampleAlphaEx(part.GetAlphaChannel(), Scaled.GetAlphaChannel(), Filter);
    Scaled.GetAlphaChannel()->Full = source->Full;
  }
  return true;
}
