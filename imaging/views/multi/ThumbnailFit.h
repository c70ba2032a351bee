#pragma once
// How the multi-image view reduces a picture to a thumbnail before storing it. The same
// rules run on the interface thread and on the loaders' worker threads, each with its own
// copy of the settings.

#include <cstdint>
#include <functional>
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

struct TThumbReduction {
  // Null to store the source as it is.
  std::unique_ptr<TRKBitmap> Picture;
  // Stopped ended the reduction: nothing is to be stored.
  bool Stopped = false;
};

// The picture to store for Source. A picture without pixels (a side of 0) becomes a white
// cell-sized picture, without resampling, whatever the settings say. A reduction of a large
// picture takes seconds: it looks at Stopped between bands of rows, and a stop ends it at
// that look.
TThumbReduction ReduceToThumbnail(const TRKThumbSettings& Settings, TRKBaseBitmap* Source,
                                  const std::function<bool()>& Stopped);
