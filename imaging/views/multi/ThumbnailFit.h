#pragma once
// How the multi-image view reduces a picture to a thumbnail before storing it. The same
// rules run on the interface thread and on the loaders' worker threads, each with its own
// copy of the settings.

#include <cstdint>
#include <memory>

#include "imaging/processing/geometry/ResampleFilters.h"

class TRKBaseBitmap;
class TRKBitmap;

struct TRKThumbSettings {
  bool ReduceToThumb = false;  // the view's StoreType is rktThumb
  bool EnableResamplingOnMinor = true;
  std::int32_t ThumbWidth = 100;
  std::int32_t ThumbHeight = 100;
  TResampleFilter ZoomFilter = rfFastLinear;
};

// Width x Height fitted into the box keeping its proportions, each side at least 1.
void FitIntoBox(std::int32_t Width, std::int32_t Height, std::int32_t BoxWidth, std::int32_t BoxHeight,
                std::int32_t& FitWidth, std::int32_t& FitHeight);

// The picture to store for Source: null to store Source as it is, else a new raster. A
// picture without pixels (a side of 0) becomes a white cell-sized picture, without
// resampling, whatever the settings say.
std::unique_ptr<TRKBitmap> ReduceToThumbnail(const TRKThumbSettings& Settings, TRKBaseBitmap* Source);
