/*
 * Applies filters, morphology and optical effects to the image. Nearly everything goes through
 * RunOperation, which receives a caption, the accepted pixel formats and a lambda that calls the
 * worker on the bitmap and rectangle it is given. Workers that take no rectangle leave those
 * parameters unnamed. The soft shadow instead prepares, saves undo and updates by itself, working
 * on the raster directly.
 */
#include "imaging/model/support/PixelFunctions.h"
#include "imaging/processing/component/OperationCaption.h"
#include "imaging/processing/component/RastekProc.h"
#include "imaging/processing/effects/Effects.h"
#include "imaging/processing/filters/GaussianBlur.h"
#include "imaging/processing/filters/SoftShadow.h"
#include "imaging/processing/morphology/MorphFilter.h"

void TRastekProc::ApplyFilter(const TGraphFilter& Filter) {
  RunOperation("ApplyFilter", {rk24RGB},
               [&](TRKBitmap* Bitmap, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
                 TProgressRec progress{OnProgress, this};
                 _ApplyFilter(Bitmap, Filter, x1, y1, x2, y2, progress);
               });
}

void TRastekProc::ApplyFilterPreset(TRKFilterPresets Preset) {
  // RKFiltPres is indexed with the enum value, so values above LowPass2 are turned away before the
  // lookup.
  if (Preset > LowPass2) return;
  ApplyFilter(RKFiltPres[Preset]);
}

void TRastekProc::Blur(double Radius) {
  // The radius is handed to the caption as well as to the worker, and rk8g pictures are accepted
  // besides rk24RGB.
  RunOperation(OperationCaption("Blur", {Radius}), {rk24RGB, rk8g},
               [&](TRKBitmap* Bitmap, std::int32_t, std::int32_t, std::int32_t, std::int32_t) {
                 _RKGBlur(Bitmap, Radius, OnProgress, this);
               });
}

void TRastekProc::AddSoftShadow(double Radius, std::int32_t OffsetX, std::int32_t OffsetY, bool AdaptSize,
                                TColor ShadowColor) {
  if (!PrepareOperation({})) return;
  // The worker changes the raster in place, so the old picture has to be saved before it runs.
  if (AutoUndo) SaveUndoCaptioned("AddSoftShadow", rkuImage);
  _RKAddSoftShadow(raster_, Radius, OffsetX, OffsetY, AdaptSize, TColor2TRGB(ShadowColor), OnProgress, this);
  Update();
}

// Shared body of the four morphology methods. Name goes into the undo caption and MorphOp picks
// the operation, so the two must be kept matching in the calls below.
void TRastekProc::Morphology(const char* Name, std::int32_t MorphOp, std::int32_t WindowSize) {
  // No format check of its own: on other formats the undo entry is saved and the worker
  // leaves the pixels alone.
  RunOperation(OperationCaption(Name, {WindowSize}), {},
               [&](TRKBitmap* Bitmap, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
                 _MorphFilter(Bitmap, WindowSize, MorphOp, x1, y1, x2, y2, OnProgress, this);
               });
}

void TRastekProc::Maximum(std::int32_t WindowSize) { Morphology("Maximum", rkmoMaximum, WindowSize); }

void TRastekProc::Minimum(std::int32_t WindowSize) { Morphology("Minimum", rkmoMinimum, WindowSize); }

void TRastekProc::Opening(std::int32_t WindowSize) { Morphology("Opening", rkmoOpening, WindowSize); }

void TRastekProc::Closing(std::int32_t WindowSize) { Morphology("Closing", rkmoClosing, WindowSize); }

void TRastekProc::BumpMapping(std::int32_t LightX, std::int32_t LightY, std::int32_t LightWidth,
                              std::int32_t LightHeight, std::int32_t Percent, TRGB LightColor) {
  RunOperation("BumpMapping", {rk24RGB},
               [&](TRKBitmap* Bitmap, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
                 TProgressRec progress{OnProgress, this};
                 // The light's numbers and the rectangle are std::int32_t alike, so swapped
                 // arguments would still compile; keep to the worker's order.
                 _BumpMapping(Bitmap, LightX, LightY, LightWidth, LightHeight, Percent, LightColor, x1, y1, x2, y2,
                              progress);
               });
}

void TRastekProc::Lens(std::int32_t X, std::int32_t Y, std::int32_t Width, std::int32_t Height, double Refraction) {
  // The caller's X, Y, Width and Height are what the worker gets; the rectangle offered to the
  // lambda is not used.
  RunOperation("Lens", {rk24RGB}, [&](TRKBitmap* Bitmap, std::int32_t, std::int32_t, std::int32_t, std::int32_t) {
    TProgressRec progress{OnProgress, this};
    _lens(Bitmap, X, Y, Width, Height, Refraction, progress);
  });
}

void TRastekProc::Wave(std::int32_t Amplitude, std::int32_t WaveLength, std::int32_t Phase, bool Reflective) {
  RunOperation("Wave", {rk24RGB}, [&](TRKBitmap* Bitmap, std::int32_t, std::int32_t, std::int32_t, std::int32_t) {
    TProgressRec progress{OnProgress, this};
    _wave(Bitmap, Amplitude, WaveLength, Phase, Reflective, progress);
  });
}
