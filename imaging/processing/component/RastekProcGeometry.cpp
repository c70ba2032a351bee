#include "imaging/processing/component/RastekProc.h"
#include "imaging/processing/geometry/ResampleImage.h"

void TRastekProc::Resample(std::int32_t NewWidth, std::int32_t NewHeight, TResampleFilter FilterType) {
  if (!PrepareOperation({})) return;
  if (raster_->Width == 0 || raster_->Height == 0) return;
  // Saved before the sizes are looked at: a call that then changes nothing still leaves it.
  if (AutoUndo) SaveUndoCaptioned(ResampleCaption(NewWidth, NewHeight), rkuImage);
  ResampleImage(raster_, NewWidth, NewHeight, FilterType, OnProgress, this);
  Update();
}
