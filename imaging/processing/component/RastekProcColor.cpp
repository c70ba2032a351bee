/*
 * Adjusts colour and tone, changes colour depth, and extracts channels and palettes from the
 * working raster. Adjustments that keep the pixel format are handed as workers to RunOperation,
 * which chooses the rectangle or box copy they see. Depth changes and SetTransparentColors do the
 * same steps by hand, in the order prepare, save undo, change, Update. Channel and palette queries
 * only prepare, then deliver their result without an undo entry or Update.
 */
#include <span>

#include "imaging/model/color/BWConversion.h"
#include "imaging/model/color/ColorMeasures.h"
#include "imaging/model/color/ColorReduction.h"
#include "imaging/model/color/Quantizer.h"
#include "imaging/model/color/RowConversion.h"
#include "imaging/model/raster/Mask.h"
#include "imaging/processing/color/AutoEqualize.h"
#include "imaging/processing/color/Blend.h"
#include "imaging/processing/color/Channels.h"
#include "imaging/processing/color/ColorAdjust.h"
#include "imaging/processing/component/OperationCaption.h"
#include "imaging/processing/component/RastekProc.h"
#include "platform/gfx/Bitmap.h"

namespace {

// Above this many colours a reduction is not a reduction.
constexpr std::int32_t kMaxReducedColors = 1024;
// Counts below this go to black and white, which includes zero and negative values passed to
// ConvertTo.
constexpr std::int32_t kFewestPaletteColors = 3;

// Bundles callback and sender for the black-and-white and 1-to-24-bit converters, which take a
// record where the other workers take the two values separately.
TProgressRec ProgressRecOf(const TRKProgressEvent& OnProgress, TObject* Sender) {
  TProgressRec progress;
  progress.OnProgress = OnProgress;
  progress.Sender = Sender;
  return progress;
}

// Below 3 colours black and white; up to the most colours a palette of its own; beyond
// that nothing.
void ReduceColors(TRKBitmap& Bitmap, std::int32_t NCol, TRGB* Palette, TRKDitherMethod DitherMethod,
                  const TRKProgressEvent& OnProgress, TObject* Sender) {
  // NCol 2 goes to black and white, 3 and 1024 go to the palette reduction, and 1025 matches
  // neither branch, leaving the raster as it is. The callers save their undo entry before this
  // choice is made.
  if (NCol < kFewestPaletteColors) {
    TProgressRec progress = ProgressRecOf(OnProgress, Sender);
    // Only rkThreshold selects the threshold conversion; every other dither method ends in the
    // ordered one.
    if (DitherMethod == rkThreshold)
      _ConvertToBWThreshold(Bitmap, kThresholdFromMean, progress);
    else
      _ConvertToBWOrdered(Bitmap, progress);
  } else if (NCol <= kMaxReducedColors) {
    // DitherMethod is not passed on, so it matters only below 3 colours. Palette is null when the
    // call comes from ConvertTo.
    _ConvertToEx(Bitmap, NCol, Palette, OnProgress, Sender);
  }
}

}  // namespace

void TRastekProc::HSLvar(std::int32_t Hue, std::int32_t Sat, std::int32_t Lum) {
  // The lambda can hold the parameters by reference because RunOperation calls the worker before
  // it returns. The same holds for the other workers here.
  RunOperation(OperationCaption("HSLvar", {Hue, Sat, Lum}), {rk24RGB},
               [&](TRKBitmap* Bitmap, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
                 _HSLvar(Bitmap, Hue, Sat, Lum, x1, y1, x2, y2, OnProgress, this);
               });
}

void TRastekProc::HSVvar(std::int32_t Hue, std::int32_t Sat, std::int32_t Val) {
  RunOperation(OperationCaption("HSVvar", {Hue, Sat, Val}), {rk24RGB},
               [&](TRKBitmap* Bitmap, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
                 _HSVvar(Bitmap, Hue, Sat, Val, x1, y1, x2, y2, OnProgress, this);
               });
}

void TRastekProc::Contrast(std::int32_t Value) {
  // The size test and the means both dereference raster_, so preparation comes first even though
  // RunOperation prepares again. A 1 x 1 image is turned away without an undo entry, while 1 x 5
  // goes through.
  if (!PrepareOperation({rk24RGB}) || (raster_->Width <= 1 && raster_->Height <= 1)) return;
  std::int32_t meanR = 0, meanG = 0, meanB = 0;
  // Measured before RunOperation, since under a mask the worker receives only a copy of the box
  // and could not see the rest of the image.
  _GetMediaContrastRGB(*raster_, meanR, meanG, meanB);
  RunOperation(OperationCaption("Contrast", {Value}), {rk24RGB},
               [&](TRKBitmap* Bitmap, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
                 _ContrastRGB(Bitmap, Value, meanR, meanG, meanB, x1, y1, x2, y2, OnProgress, this);
               });
}

void TRastekProc::IntensityRGBall(std::int32_t r, std::int32_t g, std::int32_t b) {
  RunOperation(OperationCaption("IntensityRGBall", {r, g, b}), {rk24RGB},
               [&](TRKBitmap* Bitmap, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
                 _IntensityRGBall(Bitmap, r, g, b, x1, y1, x2, y2, OnProgress, this);
               });
}

void TRastekProc::Threshold(TRGB DownLimit, TRGB UpLimit, TRGB DownVal, TRGB UpVal) {
  // OperationCaption takes only integers and doubles, so operations with colour parameters use a
  // bare name as caption.
  RunOperation("Threshold", {rk24RGB},
               [&](TRKBitmap* Bitmap, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
                 _Threshold(Bitmap, DownLimit, UpLimit, DownVal, UpVal, x1, y1, x2, y2, OnProgress, this);
               });
}

void TRastekProc::CastColorRange(TRGB BeginColor, TRGB EndColor, TRGB CastColor) {
  RunOperation("CastColorRange", {rk24RGB},
               [&](TRKBitmap* Bitmap, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
                 _CastColorRange(Bitmap, BeginColor, EndColor, CastColor, x1, y1, x2, y2, OnProgress, this);
               });
}

void TRastekProc::HistAutoEqualize() {
  RunOperation("HistAutoEqualize", {rk24RGB},
               [&](TRKBitmap* Bitmap, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
                 _HistAutoEqualize(Bitmap, x1, y1, x2, y2, OnProgress, this);
               });
}

void TRastekProc::HistEqualize(TRGB LoColor, TRGB HiColor) {
  RunOperation("HistEqualize", {rk24RGB},
               [&](TRKBitmap* Bitmap, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
                 _HistEqualize(Bitmap, LoColor, HiColor, x1, y1, x2, y2, OnProgress, this);
               });
}

void TRastekProc::GammaCorrect(double Gamma, TRKChannels Channels) {
  // No rectangle is needed: the worker gets either the whole raster or, under a mask, the box
  // copy, whose unselected pixels are not copied back.
  RunOperation("GammaCorrect", {rk24RGB}, [&](TRKBitmap* Bitmap, std::int32_t, std::int32_t, std::int32_t, std::int32_t) {
    _RKGammaCorrect(Bitmap, Gamma, Channels, OnProgress, this);
  });
}

void TRastekProc::Negative() {
  RunOperation("Negative", {}, [&](TRKBitmap* Bitmap, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
    _Negative(Bitmap, x1, y1, x2, y2, OnProgress, this);
  });
}

void TRastekProc::MergeRKBitmap(TRKBitmap* Bitmap, std::int32_t Percent) {
  // Merge ends here as well, so both record the same caption, for example "Merge 50" for 50
  // percent.
  RunOperation(OperationCaption("Merge", {Percent}), {rk24RGB},
               [&](TRKBitmap* Target, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
                 _Merge(Target, Bitmap, Percent, x1, y1, x2, y2, OnProgress, this);
               });
}

void TRastekProc::Merge(TBitmap* Bitmap, std::int32_t Percent) {
  // A copy rather than a wrapper: wrapping takes 1- and 24-bit bitmaps only, and the merge
  // reads every format from a 24-bit copy anyway.
  TRKBitmap other;
  other.Location = rkMemory;
  // A null Bitmap leaves the copy empty, and the merge is still called with it, so the undo entry
  // is saved all the same.
  if (Bitmap) other.CopyFromTBitmap(Bitmap);
  MergeRKBitmap(&other, Percent);
}

void TRastekProc::ConvertToGray() {
  RunOperation("ConvertToGray", {rk24RGB},
               [&](TRKBitmap* Bitmap, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
                 _ConvertToGray(Bitmap, x1, y1, x2, y2, OnProgress, this);
               });
}

void TRastekProc::SetTransparentColors(TRGB MinColor, TRGB MaxColor, std::int32_t Alpha) {
  if (!PrepareOperation({})) return;
  if (AutoUndo) SaveUndoCaptioned("SetTransparentColors", rkuImage);
  TRKMask* mask = nullptr;
  const TWorkerRect r = SelectionRect(mask);
  if (!mask || mask->IsEmpty()) {
    _SetTransparentColors(raster_, r.x1, r.y1, r.x2, r.y2, MinColor, MaxColor, Alpha, OnProgress, this);
  } else if (TRKBitmap* alpha = raster_->GetAlphaChannel()) {
    // Only the alpha of the selected pixels changes: the box's alpha is worked on apart and
    // carried back pixel by pixel where the mask is set.
    TRKBitmap box;
    box.Allocate(r.x2 - r.x1, r.y2 - r.y1, raster_->PixelFormat);
    raster_->CopyRectTo(&box, r.x1, r.y1, 0, 0, box.Width, box.Height);
    TRKBitmap* boxAlpha = box.GetAlphaChannel();
    // The loop below takes back the alpha of each selected pixel, whether or not its colour was in
    // range, so the box must start with the current values; anything the worker leaves alone then
    // returns unchanged.
    alpha->CopyRectTo(boxAlpha, r.x1, r.y1, 0, 0, box.Width, box.Height);
    _SetTransparentColors(&box, 0, 0, box.Width, box.Height, MinColor, MaxColor, Alpha, OnProgress, this);
    // The loop runs in image coordinates, which the mask and alpha use, and subtracts the corner
    // for the box: with r.x1 at 40, image column 43 reads box column 3.
    for (std::int32_t y = r.y1; y < r.y2; ++y)
      for (std::int32_t x = r.x1; x < r.x2; ++x)
        if (mask->GetPixel(x, y) != 0) alpha->SetPixels_rk8(x, y, boxAlpha->GetPixels_rk8(x - r.x1, y - r.y1));
    alpha->SyncFull();
  }
  // Formats without a rule still get their alpha channel.
  raster_->GetAlphaChannel();
  Update();
}

// Works on raster_ without asking for the selection, because a raster has a single pixel format
// and part of it could not become 1 bit alone.
void TRastekProc::ConvertTo(std::int32_t NCol, TRKDitherMethod DitherMethod) {
  if (!PrepareOperation({rk24RGB})) return;
  if (AutoUndo) SaveUndoCaptioned(OperationCaption("ConvertTo", {NCol}), rkuImage);
  ReduceColors(*raster_, NCol, nullptr, DitherMethod, OnProgress, this);
  Update();
}

void TRastekProc::ConvertToPalette(std::int32_t NCol, TRGB* Palette, TRKDitherMethod DitherMethod) {
  // Zero is refused before anything is saved, unlike in ConvertTo; a negative count still leads to
  // black and white.
  if (NCol == 0 || !PrepareOperation({rk24RGB})) return;
  if (AutoUndo) SaveUndoCaptioned("ConvertToPalette", rkuImage);
  ReduceColors(*raster_, NCol, Palette, DitherMethod, OnProgress, this);
  // The black-and-white branch of ReduceColors does not touch Palette, so its two colours are
  // written here. Palette therefore needs room for two entries even when NCol is 1.
  if (NCol < kFewestPaletteColors && Palette) {
    Palette[0] = TRGB{0, 0, 0};
    Palette[1] = TRGB{255, 255, 255};
  }
  Update();
}

void TRastekProc::ConvertToBWOrdered() {
  if (!PrepareOperation({rk24RGB})) return;
  if (AutoUndo) SaveUndoCaptioned("ConvertToBWOrdered", rkuImage);
  TProgressRec progress = ProgressRecOf(OnProgress, this);
  _ConvertToBWOrdered(*raster_, progress);
  Update();
}

void TRastekProc::ConvertToBWThreshold(std::int32_t Threshold) {
  if (!PrepareOperation({rk24RGB})) return;
  if (AutoUndo) SaveUndoCaptioned(OperationCaption("ConvertToBWThreshold", {Threshold}), rkuImage);
  TProgressRec progress = ProgressRecOf(OnProgress, this);
  _ConvertToBWThreshold(*raster_, Threshold, progress);
  Update();
}

void TRastekProc::ConvertTo24Bit() {
  if (!PrepareOperation({rk1g})) return;
  if (AutoUndo) SaveUndoCaptioned("ConvertTo24Bit", rkuImage);
  // The converter reads one raster and writes another. Copying the source lets raster_ remain the
  // target, so the same object, which may be borrowed, receives the 24-bit pixels.
  TRKBitmap copy;
  copy.Assign(raster_);
  TProgressRec progress = ProgressRecOf(OnProgress, this);
  _Conv1to24Ex(copy, *raster_, progress);
  Update();
}

void TRastekProc::CalcImagePalette(TRGB* Palette, std::int32_t MaxCol) {
  // MaxCol is checked before the cast to size_t below, where a negative value would turn into a
  // huge span. Palette must have room for MaxCol entries.
  if (!Palette || MaxCol < 1 || !PrepareOperation({rk24RGB})) return;
  // The object is built only for its constructor, which fills Palette through the span.
  const TRKQuantizer quantizer(*raster_, std::span<TRGB>(Palette, static_cast<std::size_t>(MaxCol)), MaxCol,
                               kAutomaticQuality, 0);
}

std::unique_ptr<TRKBitmap> TRastekProc::GetRGBChannel(std::int32_t Channel) {
  // Null tells the caller that there is no raster or that it is not rk24RGB; otherwise the caller
  // owns the returned picture.
  if (!PrepareOperation({rk24RGB})) return nullptr;
  return _GetRGBChannel(raster_, Channel, OnProgress, this);
}

std::unique_ptr<TRKBitmap> TRastekProc::GetHSVChannel(std::int32_t Channel) {
  if (!PrepareOperation({rk24RGB})) return nullptr;
  return _GetHSVChannel(raster_, Channel, OnProgress, this);
}

void TRastekProc::GetRGBChannelAll(TRKBitmap* BitmapR, TRKBitmap* BitmapG, TRKBitmap* BitmapB) {
  // On refusal the three target rasters stay as the caller passed them, and nothing reports it.
  if (!PrepareOperation({rk24RGB})) return;
  _GetRGBChannelAll(raster_, BitmapR, BitmapG, BitmapB, OnProgress, this);
}

void TRastekProc::GetHSVChannelAll(TRKBitmap* BitmapH, TRKBitmap* BitmapS, TRKBitmap* BitmapV) {
  if (!PrepareOperation({rk24RGB})) return;
  _GetHSVChannelAll(raster_, BitmapH, BitmapS, BitmapV, OnProgress, this);
}
