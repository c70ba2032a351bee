#pragma once
// The cheap two-pass linear resampler: horizontally, then vertically, each direction
// enlarged by interpolation in 17-bit fixed point or reduced by integer means of
// overlapping runs. The destination is allocated by the caller at the target size.

#include "imaging/model/support/ProgressRec.h"

class TRKBaseBitmap;
class TRKBitmap;
class TRKMask;

// 24-bit source and destination; other depths are refused and nothing is written.
void _ResampleLinearEx(TRKBaseBitmap* Source, TRKBaseBitmap* Dest, const TRKProgressEvent& OnProgress,
                       TObject* Sender);
// 8-bit masks.
void _ResampleLinearAlpha(TRKMask* Source, TRKMask* Dest, const TRKProgressEvent& OnProgress, TObject* Sender);
// A 1-bit source to a grey 24-bit destination (at the same size, a 1-bit copy); when both
// directions shrink, the box reduction does the work.
void _ResampleLinear1BitEx(TRKBitmap* Source, TRKBitmap* Dest, const TRKProgressEvent& OnProgress, TObject* Sender);
