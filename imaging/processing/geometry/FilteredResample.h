#pragma once
// The filtered resampler: two separable passes (horizontal, then vertical) in which every
// output pixel is a weighted sum of source pixels, the weights taken from the filter's
// kernel in fixed point with 8 fractional bits and every sum divided by the weights it
// used. The end pixels of source and destination align. The destination is allocated by
// the caller at the target size; the fast filters go to the cheaper resamplers.

#include "imaging/model/support/ProgressRec.h"
#include "imaging/processing/geometry/ResampleFilters.h"

class TRKBaseBitmap;
class TRKBitmap;
class TRKMask;

// 24-bit source and destination; anything else, rfNone and sources without two pixels in
// either direction leave the destination unwritten.
void _ResampleEx(TRKBaseBitmap* Source, TRKBaseBitmap* Dest, TResampleFilter Filter,
                 const TRKProgressEvent& OnProgress, TObject* Sender);
// An rk1g source into a grey rk24RGB destination (set bits count as 255).
void _Resample1bitEx(TRKBitmap* Source, TRKBitmap* Dest, TResampleFilter Filter);
// 8-bit masks, one byte per pixel.
void _ResampleAlpha(TRKMask* Source, TRKMask* Dest, TResampleFilter Filter);
// rk8g alpha channels, through 8-bit masks.
void _ResampleAlphaEx(TRKBitmap* Source, TRKBitmap* Dest, TResampleFilter Filter);
