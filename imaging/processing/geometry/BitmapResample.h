#pragma once
// The resamplers on framework bitmaps (pf24bit, and pf1bit sources to grey pf24bit
// destinations), allocated by the caller at the target size.

#include "imaging/model/support/ProgressRec.h"
#include "imaging/processing/geometry/ResampleFilters.h"

class TBitmap;

// At the same size the destination becomes an exact copy; otherwise both must be pf24bit.
void _ResampleLinear(TBitmap* Source, TBitmap* Dest, const TRKProgressEvent& OnProgress, TObject* Sender);
// At the same size a pf1bit copy; shrinking both ways goes to the box reduction.
void _ResampleLinear1Bit(TBitmap* Source, TBitmap* Dest, const TRKProgressEvent& OnProgress, TObject* Sender);
// Source and destination are made pf24bit first; rfBilinear and rfBicubic resample
// linearly here, rfNone does nothing.
void _Resample(TBitmap* Source, TBitmap* Dest, TResampleFilter Filter, const TRKProgressEvent& OnProgress,
               TObject* Sender);
void _Resample1bit(TBitmap* Source, TBitmap* Dest, TResampleFilter Filter);
