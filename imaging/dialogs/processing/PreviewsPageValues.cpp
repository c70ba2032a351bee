// The processing preview pages' defaults, their operations on a view, and the user
// filter's kernel and file.

#include <algorithm>
#include <cmath>
#include <string>

#include "imaging/dialogs/processing/PreviewsForm.h"
#include "imaging/model/color/ColorMeasures.h"
#include "imaging/processing/color/AutoEqualize.h"
#include "imaging/processing/color/ColorAdjust.h"
#include "imaging/processing/color/ToneTables.h"
#include "imaging/processing/effects/Effects.h"
#include "imaging/processing/filters/FilterFile.h"
#include "imaging/processing/morphology/MorphFilter.h"
#include "platform/rtl/files/FileStream.h"
#include "platform/rtl/text/WinCodePages.h"

namespace {

// A message box shows Windows-1251 text only: the word's letters that code page lacks become '?'
// rather than other letters.
AnsiString MessageBoxWord(TMsgLanguageWords Word, TMsgLanguage Language) {
  // The word's bytes are read in the language's own code page into UTF-16 first, because a direct
  // copy would keep the byte values and change the letters.
  return Utf16ToAnsi(CodePageToUtf16(RKMsgCodePage(Language), rkmsg(Word, Language)));
}

constexpr TRGB kBlack{0, 0, 0};
constexpr TRGB kWhite{255, 255, 255};
constexpr TColor kGripGray = 0x808080;

void ShowNumbers(std::initializer_list<std::pair<TEdit*, std::int32_t>> Edits) {
  for (const auto& [edit, value] : Edits) edit->SetText(std::to_string(value));
}

void ZeroSliders(std::initializer_list<std::pair<TEdit*, TTrackBar*>> Sliders,
                 std::initializer_list<std::int32_t*> Values) {
  // The values go to zero before the controls, so a change handler run by SetText or SetPosition
  // already finds them reset.
  for (std::int32_t* value : Values) *value = 0;
  for (const auto& [edit, bar] : Sliders) {
    edit->SetText("0");
    bar->SetPosition(0);
  }
}

}  // namespace

// Resets a page's values and its controls together, so that what ApplyPage reads agrees with what
// the page shows. Sizes come from the source view's bitmap, which must be filled first; an unknown
// tag changes nothing.
void TfPreviews::SetPageDefaults(int Tag) {
  TRKBitmap* source = Rastek1->GetRKBitmap();
  const std::int32_t w = source->Width, h = source->Height;
  switch (Tag) {
    case ppContrast:
      // The means are measured once on the source, and ApplyPage passes them to preview and final
      // run alike, so both adjust contrast around the same levels.
      _GetMediaContrastRGB(*source, MeanR, MeanG, MeanB);
      ZeroSliders({{Edit1, TrackBar1}, {Edit21, TrackBar12}}, {&Contrast, &Brightness});
      break;
    case ppHSV:
      ZeroSliders({{Edit19, TrackBar9}, {Edit18, TrackBar10}, {Edit17, TrackBar11}}, {&HSVHue, &HSVSat, &HSVVal});
      break;
    case ppHSL:
      ZeroSliders({{Edit4, TrackBar2}, {Edit2, TrackBar3}, {Edit3, TrackBar5}}, {&HSLHue, &HSLSat, &HSLLum});
      break;
    case ppRGB:
      ZeroSliders({{Edit7, TrackBar6}, {Edit6, TrackBar7}, {Edit5, TrackBar8}},
                  {&RedOffset, &GreenOffset, &BlueOffset});
      break;
    case ppUserFilter:
      // A single 1 in the centre weighs only the pixel itself, which goes with the list's first
      // entry, "None".
      Filter = TGraphFilter{{{0, 0, 0}, {0, 1, 0}, {0, 0, 0}}, 0};
      ListBox1->SetItemIndex(0);
      LoadFilt();
      break;
    case ppEqualization:
      ThresholdLow = EqualizeLow = kBlack;
      ThresholdHigh = EqualizeHigh = kWhite;
      // Entry 3 is Gray in the order in which the list is filled, matching the histogram kind set
      // next.
      for (int i = 0; i < 4; ++i) CheckListBox1->SetChecked(i, i == 3);
      HistogramBox1->SetHistogramKind(hkGray);
      for (TRulerBox* ruler : {RulerBox1, RulerBox2}) {
        for (int grip = 0; grip < 2; ++grip) {
          // Grip 0 is the lower bound and grip 1 the upper, so 0 and 255 repeat the black and
          // white bounds set above.
          ruler->SetGripsPos(grip, grip == 0 ? 0 : 255);
          ruler->SetGripsCol(grip, kGripGray);
          if (ruler == RulerBox1) ruler->SetGripsKind(grip, gkArrow2);
        }
      }
      SpeedButton3->SetDown(false);
      break;
    case ppBumpMap:
      // The light starts at the image's centre with equal width and height: a 400 x 300 image
      // gives position 200, 150 and size 200 x 200.
      BumpX = w / 2, BumpY = h / 2, BumpWidth = BumpHeight = std::max(w, h) / 2;
      BumpColor = kWhite, BumpMixing = 0;
      ShowNumbers({{Edit22, BumpX}, {Edit23, BumpY}, {Edit24, BumpWidth}, {Edit25, BumpHeight}, {Edit26, 0}});
      HSVBox2->SetRGB(255, 255, 255);
      break;
    case ppLens:
      LensX = w / 2, LensY = h / 2, LensWidth = LensHeight = std::max(w, h) / 2;
      // Edit31 shows tenths above 1, so 1.7 appears as 7. Rounding keeps a product that falls a
      // hair short of 7 from showing as 6.
      LensRefraction = 1.7;
      ShowNumbers({{Edit27, LensX},
                   {Edit28, LensY},
                   {Edit29, LensWidth},
                   {Edit30, LensHeight},
                   {Edit31, static_cast<std::int32_t>(std::nearbyint((LensRefraction - 1) * 10))}});
      break;
    case ppWave:
      WaveAmplitude = 10, WaveLength = 10, WavePhase = 0, WaveReflective = false;
      ShowNumbers({{Edit32, 10}, {Edit33, 10}, {Edit34, 0}});
      CheckBox2->SetChecked(false);
      break;
    case ppMorph:
      MorphFilter = 0, MorphWindow = 1;
      ListBox2->SetItemIndex(0);
      Edit35->SetText("1");
      break;
    case ppRotate:
      RotateAngle = 0;
      EditRotate->SetText("0");
      TrackBarRotate->SetPosition(0);
      SpeedButtonFlipHor->SetDown(false);
      SpeedButtonFlipVer->SetDown(false);
      break;
    case ppFFT:
      CheckBox1->SetChecked(true);
      break;
    default:
      break;
  }
}

// Runs a page's operation on the view's bitmap in place. Rastek1 receives the values as they
// stand; for another view, positions and lengths are first converted to the preview's scale.
void TfPreviews::ApplyPage(int Tag, TRastekView* View) {
  TRKBitmap* bitmap = View->GetRKBitmap();
  const std::int32_t w = bitmap->Width, h = bitmap->Height;
  const bool preview = View != Rastek1;
  // Positions and lengths in the image, as the view at hand shows them.
  const auto X = [&](std::int32_t x) { return preview ? PreviewX(x) : x; };
  const auto Y = [&](std::int32_t y) { return preview ? PreviewY(y) : y; };
  const auto L = [&](std::int32_t l) { return preview ? PreviewLength(l) : l; };
  TProgressRec progress = ProgressRecord();
  // This is a reference into the local progress record, which has to live until the operation
  // returns.
  const TRKProgressEvent& event = progress.OnProgress;
  TObject* sender = progress.Sender;
  switch (Tag) {
    case ppContrast:
      _ContrastRGB(bitmap, Contrast, MeanR, MeanG, MeanB, 0, 0, w, h, event, sender);
      _IntensityRGBall(bitmap, Brightness, Brightness, Brightness, 0, 0, w, h, event, sender);
      break;
    case ppHSV:
      _HSVvar(bitmap, HSVHue, HSVSat, HSVVal, 0, 0, w, h, event, sender);
      break;
    case ppHSL:
      _HSLvar(bitmap, HSLHue, HSLSat, HSLLum, 0, 0, w, h, event, sender);
      break;
    case ppRGB:
      _IntensityRGBall(bitmap, RedOffset, GreenOffset, BlueOffset, 0, 0, w, h, event, sender);
      break;
    case ppUserFilter:
      _ApplyFilter(bitmap, Filter, 0, 0, w, h, progress);
      break;
    case ppEqualization:
      // Thresholding comes first, so its bounds are compared with the image's own levels and not
      // with levels that equalization has already moved.
      _Threshold(bitmap, ThresholdLow, ThresholdHigh, kBlack, kWhite, 0, 0, w, h, event, sender);
      _HistEqualize(bitmap, EqualizeLow, EqualizeHigh, 0, 0, w, h, event, sender);
      if (SpeedButton3->Down()) _HistAutoEqualize(bitmap, 0, 0, w, h, event, sender);
      break;
    case ppBumpMap:
      _BumpMapping(bitmap, X(BumpX), Y(BumpY), L(BumpWidth), L(BumpHeight), BumpMixing, BumpColor, 0, 0, w, h,
                   progress);
      break;
    case ppLens:
      _lens(bitmap, X(LensX), Y(LensY), L(LensWidth), L(LensHeight), LensRefraction, progress);
      break;
    case ppWave:
      // Amplitude and wave length are distances and follow the view's scale; the phase is passed
      // unchanged.
      _wave(bitmap, L(WaveAmplitude), L(WaveLength), WavePhase, WaveReflective, progress);
      break;
    case ppMorph:
      _MorphFilter(bitmap, MorphWindow, MorphFilter, 0, 0, w, h, event, sender);
      break;
    case ppRotate: {
      TRastekProc* proc = View->GetRastekProc();
      // Both flips may be down at once, and they precede the rotation: flipping after it would
      // turn the image the other way. A zero angle skips Rotate altogether.
      if (SpeedButtonFlipHor->Down()) proc->Flip(fdHorizontal);
      if (SpeedButtonFlipVer->Down()) proc->Flip(fdVertical);
      if (RotateAngle != 0) proc->Rotate(RotateAngle, true, rkrFast, -1);
      break;
    }
    case ppFFT:
      ApplyFft(View);
      break;
    default:
      break;
  }
}

// Has two paths: a preview clears the selected zone temporarily in the existing transform, while
// the run on Rastek1 builds a new transform from the full image. Without a transform it does
// nothing.
void TfPreviews::ApplyFft(TRastekView* View) {
  if (!FtImage) return;
  if (View != Rastek1) {
    // A cleared zone shows in this preview only: the transform goes back to what it was.
    TRKFtImage kept;
    // The copy is taken before ClearZone, so moving the selection from one zone to another clears
    // only the second in the next preview.
    kept.Assign(*FtImage);
    if (RastekView1->HasSelection) {
      FtImage->ClearZone(RastekView1->GetSelX1(), RastekView1->GetSelY1(), RastekView1->GetSelX2(),
                         RastekView1->GetSelY2());
    }
    // The spectrum is drawn after the clearing and before the restore, so the page shows the same
    // transform that the result is computed from.
    RastekProc2->FTDisplayFrom(FtImage.get());
    RastekView1->Fit();
    View->GetRastekProc()->FTConvertFrom(FtImage.get());
    ProgressBar1->SetPosition(0);
    FtImage->Assign(kept);
    return;
  }
  // The old size must be read before BuildFT replaces it, because the selection was drawn on the
  // old spectrum.
  const std::int32_t s0 = FtImage->ImageSize;
  FtImage->BuildFT(View->GetRKBitmap(), CheckBox1->Checked() ? rkitGrayscale : rkitRGB);
  const double r = s0 > 0 ? static_cast<double>(FtImage->ImageSize) / s0 : 1;
  if (RastekView1->HasSelection) {
    // With an old size of 256 and a new one of 1024, r is 4, and a selection from 10 to 20 clears
    // 40 to 80. An old size of 0 leaves r at 1 and avoids a division by zero.
    const auto scaled = [r](std::int32_t v) { return static_cast<std::int32_t>(std::trunc(v * r)); };
    FtImage->ClearZone(scaled(RastekView1->GetSelX1()), scaled(RastekView1->GetSelY1()),
                       scaled(RastekView1->GetSelX2()), scaled(RastekView1->GetSelY2()));
  }
  // Deselecting has to wait until the zone's corners have been read above.
  RastekView1->DeSelect();
  View->GetRastekProc()->FTConvertFrom(FtImage.get());
  ProgressBar1->SetPosition(0);
}

// Copies the kernel into its fields. FilterReady is false meanwhile, marking these changes as the
// program's own while the kernel is only partly shown.
void TfPreviews::LoadFilt() {
  FilterReady = false;
  // Fields run row by row: field 5 shows Values[1][2]. Field 9 holds the divisor.
  for (int i = 0; i < 9; ++i) FilterEdits[i]->SetText(std::to_string(Filter.Values[i / 3][i % 3]));
  FilterEdits[9]->SetText(std::to_string(Filter.Divisor));
  FilterReady = true;
}

bool TfPreviews::LoadFilterFile(const std::string& FileName) {
  // Reading goes into a copy, so a file that fails halfway leaves the current kernel whole.
  TGraphFilter loaded = Filter;
  bool read = false;
  try {
    read = LoadFilterFromFile(FileName, loaded);
  } catch (const EFOpenError&) {
    read = false;
  }
  if (!read) {
    // Keeping the old kernel silently would look as if the file had been applied.
    Application->MessageBox("\"" + FileName + "\" holds no 3 x 3 filter.", MessageBoxWord(RKMSG_LOADFILTER, language_),
                            MB_OK | MB_ICONERROR);
    return false;
  }
  // The fields are refilled before the single preview request, so the page already shows the
  // kernel being previewed.
  Filter = loaded;
  LoadFilt();
  PreviewWhenLocked();
  return true;
}

// A file that cannot be created is reported to the user and not to the caller, since nothing is
// returned. Other exceptions pass through.
void TfPreviews::SaveFilterFile(const std::string& FileName) {
  try {
    SaveFilterToFile(FileName, Filter);
  } catch (const EFCreateError&) {
    Application->MessageBox("\"" + FileName + "\" cannot be written.", MessageBoxWord(RKMSG_SAVEFILTER, language_),
                            MB_OK | MB_ICONERROR);
  }
}
