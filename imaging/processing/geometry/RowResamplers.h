#pragma once
// The two-pass resamplers over rows, whatever rasters the rows come from and go to.

#include "imaging/model/support/ProgressRec.h"
#include "imaging/processing/geometry/ResampleFilters.h"
#include "imaging/processing/geometry/ResampleRows.h"

// The linear resampler for sizes that are not both the source's; AlwaysInterpolate (1-bit
// sources) interpolates in directions that shrink too.
void ResampleLinearRows(const TRowSource& Source, const TRowSink& Dest, bool AlwaysInterpolate,
                        const TRKProgressEvent& OnProgress, TObject* Sender);
// The kernel resampler; sources without two pixels in either direction are not read.
void ResampleKernelRows(const TRowSource& Source, const TRowSink& Dest, const TFilterEntry& Filter,
                        const TRKProgressEvent& OnProgress, TObject* Sender);

// The filters that go to the linear resampler in the members other than _ResampleEx.
inline bool IsFastFilter(TResampleFilter Filter) {
  return Filter == rfFastLinear || Filter == rfBilinear || Filter == rfBicubic;
}
