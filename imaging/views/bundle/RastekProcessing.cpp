// The all-in-one view's processing operations, each handed to its processing component.
#include "imaging/views/bundle/Rastek.h"

// Hands image operations, selection and clipboard work, analysis, hidden data, Fourier images and
// undo to the object GetRastekProc() returns, which must exist whenever one of these methods is
// called. Nearly all are a single call with the arguments untouched; PointPasteFromClip first
// converts its point, and ImageResize adds a fixed alignment. No method here saves an undo step
// before changing the image, so any automatic saving is up to the component, and a caller can ask
// for a step through SaveUndo or SaveUndoCaptioned.
void TRastek::ClearUndo() { GetRastekProc()->ClearUndo(); }
void TRastek::Negative() { GetRastekProc()->Negative(); }
void TRastek::HSLvar(std::int32_t Hue, std::int32_t Sat, std::int32_t Lum) { GetRastekProc()->HSLvar(Hue, Sat, Lum); }
void TRastek::HSVvar(std::int32_t Hue, std::int32_t Sat, std::int32_t Val) { GetRastekProc()->HSVvar(Hue, Sat, Val); }
void TRastek::IntensityRGBall(std::int32_t r, std::int32_t g, std::int32_t b) {
  GetRastekProc()->IntensityRGBall(r, g, b);
}
void TRastek::Contrast(std::int32_t Value) { GetRastekProc()->Contrast(Value); }
void TRastek::ApplyFilter(TGraphFilter Filter) { GetRastekProc()->ApplyFilter(Filter); }
void TRastek::ApplyFilterPreset(TRKFilterPresets Preset) { GetRastekProc()->ApplyFilterPreset(Preset); }
void TRastek::ConvertToGray() { GetRastekProc()->ConvertToGray(); }
void TRastek::CastColorRange(TRGB BeginColor, TRGB EndColor, TRGB CastColor) {
  GetRastekProc()->CastColorRange(BeginColor, EndColor, CastColor);
}
// AntiAlias and AntialiasMode are both passed on as given; the view does not reset the mode when
// AntiAlias is false, so how the two combine is settled in the component.
void TRastek::Rotate(double Angle, bool AntiAlias, TRKAntialiasMode AntialiasMode, TColor BackgroundColor) {
  GetRastekProc()->Rotate(Angle, AntiAlias, AntialiasMode, BackgroundColor);
}
void TRastek::Flip(TFlipDir Dir) { GetRastekProc()->Flip(Dir); }
void TRastek::Resample(std::int32_t NewWidth, std::int32_t NewHeight, TResampleFilter FilterType) {
  GetRastekProc()->Resample(NewWidth, NewHeight, FilterType);
}
// The component also wants an alignment, horizontal before vertical. The view's signature has no
// room for one, so left and top are fixed here; a caller needing another alignment has to go to
// the component itself.
void TRastek::ImageResize(std::int32_t NewWidth, std::int32_t NewHeight) {
  GetRastekProc()->ImageResize(NewWidth, NewHeight, rkhLeft, rkvTop);
}
bool TRastek::DoPreviews(TPreviewEffects Effects) { return GetRastekProc()->DoPreviews(Effects); }
void TRastek::Clear() { GetRastekProc()->Clear(); }
void TRastek::SelCopyToClip() { GetRastekProc()->SelCopyToClip(); }
void TRastek::CopyToClipboard() { GetRastekProc()->CopyToClipboard(); }
void TRastek::SelPasteFromClipStretch() { GetRastekProc()->SelPasteFromClipStretch(); }
void TRastek::PasteFromClipboard() { GetRastekProc()->PasteFromClipboard(); }

// Callers give client pixels whatever SelectionBase is. One that converted the point beforehand
// would have it converted twice.
void TRastek::PointPasteFromClip(std::int32_t X, std::int32_t Y) {
  // The component converts client pixels itself only when the view selects in client
  // pixels; otherwise it takes bitmap pixels, converted here, so that either way the
  // point is converted exactly once.
  if (SelectionBase != rksbClientArea) {
    // X and Y are by-value copies, so overwriting them does not reach the caller's variables.
    X = XScr2Bmp(X);
    Y = YScr2Bmp(Y);
  }
  // With SelectionBase at rksbClientArea a point (40, 30) is passed on as (40, 30); with any other
  // base it goes on as XScr2Bmp(40) and YScr2Bmp(30).
  GetRastekProc()->PointPasteFromClip(X, Y);
}

void TRastek::SelCutToClip() { GetRastekProc()->SelCutToClip(); }
void TRastek::Merge(TBitmap* Bitmap, std::int32_t Percent) { GetRastekProc()->Merge(Bitmap, Percent); }
void TRastek::Threshold(TRGB DownLimit, TRGB UpLimit, TRGB DownVal, TRGB UpVal) {
  GetRastekProc()->Threshold(DownLimit, UpLimit, DownVal, UpVal);
}
void TRastek::HistEqualize(TRGB LoColor, TRGB HiColor) { GetRastekProc()->HistEqualize(LoColor, HiColor); }
void TRastek::HistAutoEqualize() { GetRastekProc()->HistAutoEqualize(); }
void TRastek::ClearSel() { GetRastekProc()->ClearSel(); }
void TRastek::ConvertTo(std::int32_t NCol, TRKDitherMethod DitherMethod) {
  GetRastekProc()->ConvertTo(NCol, DitherMethod);
}
void TRastek::CropSel() { GetRastekProc()->CropSel(); }
void TRastek::BumpMapping(std::int32_t LightX, std::int32_t LightY, std::int32_t LightWidth, std::int32_t LightHeight,
                          std::int32_t Percent, TRGB LightColor) {
  GetRastekProc()->BumpMapping(LightX, LightY, LightWidth, LightHeight, Percent, LightColor);
}
// Hist is a bare pointer with no length beside it, so the component cannot be told how many items
// there are; the caller must supply an array large enough for a full histogram.
void TRastek::GetHistogram(THistogramItem* Hist) { GetRastekProc()->GetHistogram(Hist); }
void TRastek::CalcImagePalette(TRGB* Palette, std::int32_t MaxCol) {
  GetRastekProc()->CalcImagePalette(Palette, MaxCol);
}
std::int32_t TRastek::CalcImageNumColors() { return GetRastekProc()->CalcImageNumColors(); }
// The unique_ptr makes the caller the owner of the returned channel bitmap. GetHSVChannelAll
// instead works with three bitmaps the caller supplies and goes on owning.
std::unique_ptr<TRKBitmap> TRastek::GetHSVChannel(std::int32_t Channel) {
  return GetRastekProc()->GetHSVChannel(Channel);
}
void TRastek::GetHSVChannelAll(TRKBitmap* BitmapH, TRKBitmap* BitmapS, TRKBitmap* BitmapV) {
  GetRastekProc()->GetHSVChannelAll(BitmapH, BitmapS, BitmapV);
}
std::unique_ptr<TRKBitmap> TRastek::GetRGBChannel(std::int32_t Channel) {
  return GetRastekProc()->GetRGBChannel(Channel);
}
void TRastek::GetRGBChannelAll(TRKBitmap* BitmapR, TRKBitmap* BitmapG, TRKBitmap* BitmapB) {
  GetRastekProc()->GetRGBChannelAll(BitmapR, BitmapG, BitmapB);
}
void TRastek::ConvertToBWOrdered() { GetRastekProc()->ConvertToBWOrdered(); }
// Inside this body Threshold means the integer parameter, which hides the view's method of the
// same name.
void TRastek::ConvertToBWThreshold(std::int32_t Threshold) { GetRastekProc()->ConvertToBWThreshold(Threshold); }
void TRastek::ConvertTo24Bit() { GetRastekProc()->ConvertTo24Bit(); }
void TRastek::Lens(std::int32_t X, std::int32_t Y, std::int32_t Width, std::int32_t Height, double Refraction) {
  GetRastekProc()->Lens(X, Y, Width, Height, Refraction);
}
void TRastek::Wave(std::int32_t Amplitude, std::int32_t WaveLength, std::int32_t Phase, bool Reflective) {
  GetRastekProc()->Wave(Amplitude, WaveLength, Phase, Reflective);
}
std::int32_t TRastek::WriteHiddenText(const std::string& Text) { return GetRastekProc()->WriteHiddenText(Text); }
std::int32_t TRastek::WriteHiddenData(const std::uint8_t* Data, std::int32_t Length) {
  return GetRastekProc()->WriteHiddenData(Data, Length);
}
std::string TRastek::ReadHiddenText() { return GetRastekProc()->ReadHiddenText(); }
// Size is all the component learns about the buffer's extent, so it must not exceed the bytes
// Buffer really has. The component's number is returned unchanged.
std::int32_t TRastek::ReadHiddenData(std::uint8_t* Buffer, std::int32_t Size) {
  return GetRastekProc()->ReadHiddenData(Buffer, Size);
}
std::int32_t TRastek::GetHiddenDataSpace() { return GetRastekProc()->GetHiddenDataSpace(); }
// The view's undo queries carry a Get that the component's lack: CanUndo, UndoCount and
// UndoCaptions are the names to look for there.
bool TRastek::GetCanUndo() { return GetRastekProc()->CanUndo(); }
// The caller owns the returned image. FTConvertFrom and FTDisplayFrom take it back as a pointer to
// const, so it stays the caller's to release after either call.
std::unique_ptr<TRKFtImage> TRastek::FTCreateImage(TRKFtImageType ImageType, std::int32_t NewWidth,
                                                   std::int32_t NewHeight) {
  return GetRastekProc()->FTCreateImage(ImageType, NewWidth, NewHeight);
}
void TRastek::FTConvertFrom(const TRKFtImage* FTImage) { GetRastekProc()->FTConvertFrom(FTImage); }
void TRastek::FTDisplayFrom(const TRKFtImage* FTImage) { GetRastekProc()->FTDisplayFrom(FTImage); }
void TRastek::Maximum(std::int32_t WindowSize) { GetRastekProc()->Maximum(WindowSize); }
void TRastek::Minimum(std::int32_t WindowSize) { GetRastekProc()->Minimum(WindowSize); }
void TRastek::Opening(std::int32_t WindowSize) { GetRastekProc()->Opening(WindowSize); }
void TRastek::Closing(std::int32_t WindowSize) { GetRastekProc()->Closing(WindowSize); }
void TRastek::EdgeDetect_ShenCastan(double Ratio, double Smoothing, std::int32_t WindowSize, std::int32_t ThinFactor,
                                    bool DoHysteresis) {
  GetRastekProc()->EdgeDetect_ShenCastan(Ratio, Smoothing, WindowSize, ThinFactor, DoHysteresis);
}
void TRastek::UndoAt(std::int32_t Position) { GetRastekProc()->UndoAt(Position); }
std::int32_t TRastek::GetUndoCount() { return GetRastekProc()->UndoCount(); }
// Position is not compared with GetUndoCount here; it reaches the component as given, as it does
// in UndoAt and GetUndoCaptions.
void TRastek::SetUndoCaptions(std::int32_t Position, const std::string& Caption) {
  GetRastekProc()->SetUndoCaptions(Position, Caption);
}
std::string TRastek::GetUndoCaptions(std::int32_t Position) { return GetRastekProc()->UndoCaptions(Position); }
void TRastek::SaveUndoCaptioned(const std::string& Caption, TRKUndoSource Source) {
  GetRastekProc()->SaveUndoCaptioned(Caption, Source);
}
void TRastek::SaveUndo(TRKUndoSource Source) { GetRastekProc()->SaveUndo(Source); }
void TRastek::Undo() { GetRastekProc()->Undo(); }
