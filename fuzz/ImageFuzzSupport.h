#pragma once
// Shared by the image reader fuzz targets: what a reader fills, with the raster kept in
// memory, and the check that a raster it filled has the size its parameters report.

#include <cstdint>

#include "FuzzSupport.h"
#include "imaging/io/metadata/IOParamsVals.h"
#include "imaging/model/raster/Mask.h"
#include "imaging/model/raster/RKBitmap.h"
#include "imaging/model/support/ProgressRec.h"

struct FuzzReadTarget {
  TRKBitmap raster;
  TIOParamsVals params{nullptr};
  bool aborting = false;
  TProgressRec progress;
  TRKMask* mask = nullptr;

  FuzzReadTarget() {
    raster.Location = rkMemory;
    raster.MemoryThreshold = INT32_MAX;
    progress.Aborting = &aborting;
  }
  ~FuzzReadTarget() { delete mask; }
  FuzzReadTarget(const FuzzReadTarget&) = delete;
  FuzzReadTarget& operator=(const FuzzReadTarget&) = delete;

  void CheckFilled() {
    if (raster.PixelFormat != rknull)
      FuzzCheck(raster.Width == params.Width && raster.Height == params.Height, "raster size differs from the record");
    if (mask) FuzzCheck(mask->Width == params.Width && mask->Height == params.Height, "mask size differs");
  }
};
