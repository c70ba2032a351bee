/*
 * Takes measurements of the working raster without saving undo or calling Update. The histogram,
 * colour count and density histogram cover the rectangle from SelectionRect, while the dominant
 * colour and the comparison are given the raster without one.
 */
#include "imaging/processing/analysis/Statistics.h"
#include "imaging/processing/component/RastekProc.h"

void TRastekProc::GetHistogram(THistogramItem* Hist) {
  if (!PrepareOperation({rk24RGB})) return;
  TRKMask* mask = nullptr;
  // SelectionRect needs a mask argument, but only its rectangle takes part in the histogram.
  const TWorkerRect r = SelectionRect(mask);
  _GetHistogram(raster_, Hist, r.x1, r.y1, r.x2, r.y2);
}

std::int32_t TRastekProc::CalcImageNumColors() {
  if (!PrepareOperation({rk1g, rk24RGB})) return 0;
  // Two colours follow from the format, so the answer is 2 even where just one of them appears.
  if (raster_->PixelFormat == rk1g) return 2;
  TRKMask* mask = nullptr;
  const TWorkerRect r = SelectionRect(mask);
  return _GetImageNumColors(raster_, r.x1, r.y1, r.x2, r.y2);
}

void TRastekProc::CalcDensityHistogram(std::int32_t* RowHist, std::int32_t* ColumnHist, std::int32_t RowScale,
                                       std::int32_t ColumnScale) {
  if (!PrepareOperation({rk1g, rk24RGB})) return;
  TRKMask* mask = nullptr;
  const TWorkerRect r = SelectionRect(mask);
  _CalcDensityHistogram(raster_, r.x1, r.y1, r.x2, r.y2, OnProgress, this, RowHist, ColumnHist, RowScale,
                        ColumnScale);
}

std::int32_t TRastekProc::GetDominantColor(TRGB& Color) {
  // -1 reports a refused raster, and Color then keeps its old value.
  if (!PrepareOperation({rk1g, rk24RGB})) return -1;
  return _GetDominantColor(raster_, Color);
}

bool TRastekProc::ComputeImageEquality(TRKBitmap* Other, double& PSNRMin, double& PSNRMax, double& MSEMin,
                                       double& MSEMax, double& RMSEMin, double& RMSEMax, double& PeakMin,
                                       double& PeakMax, double& MAEMin, double& MAEMax) {
  if (!PrepareOperation({rk24RGB})) return false;
  TImageDiff diff{};
  bool equal = false;
  // A failed comparison leaves the output arguments untouched. The result is false here as well as
  // for unequal pictures, so it does not tell the two apart.
  if (!_RKComputeDiff(raster_, Other, diff, equal)) return false;
  PSNRMin = diff.PSNRMin;
  PSNRMax = diff.PSNRMax;
  MSEMin = diff.MSEMin;
  MSEMax = diff.MSEMax;
  RMSEMin = diff.RMSEMin;
  RMSEMax = diff.RMSEMax;
  PeakMin = diff.PeakMin;
  PeakMax = diff.PeakMax;
  MAEMin = diff.MAEMin;
  MAEMax = diff.MAEMax;
  return equal;
}
