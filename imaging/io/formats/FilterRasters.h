#pragma once
// What the format filters share: a converted copy of the caller's raster, which writers never
// change, and a palette kept in the parameter record.

#include <algorithm>
#include <memory>
#include <span>

#include "imaging/io/metadata/IOParamsVals.h"
#include "imaging/model/raster/RKBitmap.h"

inline std::unique_ptr<TRKBitmap> ConvertedCopy(TRKBitmap& Source, TRKPixelFormat Format) {
  auto copy = std::make_unique<TRKBitmap>();
  copy->AssignImage(&Source);
  copy->SetPixelFormat(Format);
  return copy;
}

// ColorMap becomes a copy of the colours (the old one freed).
inline void KeepColorMap(TIOParamsVals& IOParams, std::span<const TRGB> Colours) {
  IOParams.ColorMap = std::make_unique<TRGB[]>(Colours.size());
  std::copy(Colours.begin(), Colours.end(), IOParams.ColorMap.get());
  IOParams.ColorMapCount = static_cast<std::int32_t>(Colours.size());
}
