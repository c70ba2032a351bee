/*
 * Runs edge detection and skew measurement on the component's working raster once PrepareOperation
 * agrees. Edge detection changes the picture, so it saves an undo entry first and calls Update
 * afterwards; skew measurement does neither and just returns its number.
 */
#include "imaging/processing/component/RastekProc.h"
#include "imaging/processing/edges/EdgeDetect.h"
#include "imaging/processing/edges/SkewDetect.h"

void TRastekProc::EdgeDetect_ShenCastan(double Ratio, double Smoothing, std::int32_t WindowSize,
                                        std::int32_t ThinFactor, bool DoHysteresis) {
  // A smoothing factor outside the filter's range would change nothing but the undo stack.
  if (!(Smoothing > 0 && Smoothing < 1)) return;
  if (!PrepareOperation({rk24RGB})) return;
  if (AutoUndo) SaveUndoCaptioned("EdgeDetect", rkuImage);
  TProgressRec progress{OnProgress, this};
  // Source and destination are one raster. That works because the worker copies the grey picture
  // out before it reallocates the destination as rk1g.
  _RKEdgeDetect_ShenCastan(raster_, raster_, Ratio, Smoothing, WindowSize, ThinFactor, DoHysteresis, progress);
  Update();
}

double TRastekProc::SkewDetection(std::int32_t ResampleWidth, std::int32_t AngleRange, double Precision,
                                  bool EdgeDetect) {
  if (!PrepareOperation({})) return 0;
  TProgressRec progress{OnProgress, this};
  return SkewDetect(*raster_, ResampleWidth, AngleRange, Precision, EdgeDetect, progress);
}
