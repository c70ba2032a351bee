// The pages of the processing preview dialog: their controls, wired to their handlers, and
// their texts.

#include "imaging/dialogs/PlaceControl.h"
#include "imaging/dialogs/processing/PreviewsForm.h"
#include "imaging/dialogs/processing/PreviewsPageHandlers.h"
#include "platform/ui/controls/ExtCtrls.h"

namespace {

constexpr TColor kRulerGray = 0x808080;

TLabel* TextLabel(TWinControl* Parent, const char* Text, int Left, int Top) {
  auto* label = PlaceControl<TLabel>(Parent, Left, Top, 90, 13);
  label->SetCaption(Text);
  return label;
}

TTrackBar* Slider(TWinControl* Parent, int Min, int Max, int Frequency, int Left, int Top) {
  auto* bar = PlaceControl<TTrackBar>(Parent, Left, Top, 260, 28);
  bar->SetRange(Min, Max);
  bar->SetFrequency(Frequency);
  bar->SetThumbLength(10);
  return bar;
}

AnsiString Colon(TMsgLanguageWords Word, TMsgLanguage Language) { return rkmsg(Word, Language) + ":"; }

}  // namespace

void TfPreviews::CreatePages() {
  using H = PreviewsPageHandlers;
  const auto Say = [this](TControl* Control, TMsgLanguageWords Word, const char* Suffix) {
    words_.push_back({Control, Word, "", Suffix});
  };
  const auto SayBlanked = [this](TControl* Control, TMsgLanguageWords Word) {
    words_.push_back({Control, Word, " ", " "});
  };
  // Contrast.
  TTabSheet* p = Page(ppContrast);
  p->SetCaption("Contrast");
  Label3 = TextLabel(p, "Contrast", 8, 12);
  Edit1 = PlaceControl<TEdit>(p, 100, 8, 50, 21);
  TrackBar1 = Slider(p, -100, 100, 10, 160, 6);
  Label22 = TextLabel(p, "Brightness:", 8, 52);
  Edit21 = PlaceControl<TEdit>(p, 100, 48, 50, 21);
  TrackBar12 = Slider(p, -100, 100, 10, 160, 46);
  for (TTrackBar* bar : {TrackBar1, TrackBar12}) bar->OnChange = [this](TObject*) { H::ContrastBars(*this); };
  for (TEdit* edit : {Edit1, Edit21}) edit->OnChange = [this](TObject*) { H::ContrastEdits(*this); };

  // HSV.
  p = Page(ppHSV);
  p->SetCaption("HSV");
  Say(TextLabel(p, "Hue (H):", 8, 12), RKMSG_HUE, " (H):");
  Say(TextLabel(p, "Saturation (S):", 8, 44), RKMSG_SATURATION, " (S):");
  Say(TextLabel(p, "Value (V):", 8, 76), RKMSG_VALUE, " (V):");
  Edit19 = PlaceControl<TEdit>(p, 100, 8, 40, 21);
  Edit18 = PlaceControl<TEdit>(p, 100, 40, 40, 21);
  Edit17 = PlaceControl<TEdit>(p, 100, 72, 40, 21);
  TrackBar9 = Slider(p, -180, 180, 10, 144, 6);
  TrackBar10 = Slider(p, -100, 100, 10, 144, 38);
  TrackBar11 = Slider(p, -100, 100, 10, 144, 70);
  Say(TextLabel(p, "Base color:", 8, 110), RKMSG_BASECOLOR, ":");
  Say(TextLabel(p, "New color:", 250, 110), RKMSG_NEWCOLOR, ":");
  auto* basePanel = PlaceControl<TPanel>(p, 80, 104, 160, 80);
  HSVBox3 = PlaceControl<THSVBox>(basePanel, 2, 2, 156, 76);
  auto* newPanel = PlaceControl<TPanel>(p, 330, 104, 160, 80);
  HSVBox1 = PlaceControl<THSVBox>(newPanel, 2, 2, 156, 76);
  for (THSVBox* box : {HSVBox3, HSVBox1}) box->OnChange = [this](TObject*) { H::BaseColorChange(*this); };
  for (TTrackBar* bar : {TrackBar9, TrackBar10, TrackBar11}) bar->OnChange = [this](TObject*) { H::HsvBars(*this); };
  for (TEdit* edit : {Edit19, Edit18, Edit17}) edit->OnChange = [this](TObject*) { H::HsvEdits(*this); };

  // HSL.
  p = Page(ppHSL);
  p->SetCaption("HSL");
  Say(TextLabel(p, "Hue (H):", 8, 12), RKMSG_HUE, " (H):");
  Say(TextLabel(p, "Saturation (S):", 8, 44), RKMSG_SATURATION, " (S):");
  Say(TextLabel(p, "Luminosity (L):", 8, 76), RKMSG_LUMINOSITY, " (L):");
  Edit4 = PlaceControl<TEdit>(p, 100, 8, 40, 21);
  Edit2 = PlaceControl<TEdit>(p, 100, 40, 40, 21);
  Edit3 = PlaceControl<TEdit>(p, 100, 72, 40, 21);
  TrackBar2 = Slider(p, -180, 180, 10, 144, 6);
  TrackBar3 = Slider(p, -100, 100, 10, 144, 38);
  TrackBar5 = Slider(p, -100, 100, 10, 144, 70);
  for (TTrackBar* bar : {TrackBar2, TrackBar3, TrackBar5}) bar->OnChange = [this](TObject*) { H::HslBars(*this); };
  for (TEdit* edit : {Edit4, Edit2, Edit3}) edit->OnChange = [this](TObject*) { H::HslEdits(*this); };

  // RGB.
  p = Page(ppRGB);
  p->SetCaption("RGB");
  Say(TextLabel(p, "Red (R):", 8, 12), RKMSG_RED, " (R):");
  Say(TextLabel(p, "Green (G):", 8, 44), RKMSG_GREEN, " (G):");
  Say(TextLabel(p, "Blue (B):", 8, 76), RKMSG_BLUE, " (B):");
  Edit7 = PlaceControl<TEdit>(p, 100, 8, 40, 21);
  Edit6 = PlaceControl<TEdit>(p, 100, 40, 40, 21);
  Edit5 = PlaceControl<TEdit>(p, 100, 72, 40, 21);
  TrackBar6 = Slider(p, -255, 255, 15, 144, 6);
  TrackBar7 = Slider(p, -255, 255, 15, 144, 38);
  TrackBar8 = Slider(p, -255, 255, 15, 144, 70);
  for (TTrackBar* bar : {TrackBar6, TrackBar7, TrackBar8}) bar->OnChange = [this](TObject*) { H::RgbBars(*this); };
  for (TEdit* edit : {Edit7, Edit6, Edit5}) edit->OnChange = [this](TObject*) { H::RgbEdits(*this); };

  // User filter.
  p = Page(ppUserFilter);
  p->SetCaption("User filter");
  auto* values = PlaceControl<TGroupBox>(p, 8, 4, 220, 180);
  values->SetCaption(" Filter values ");
  SayBlanked(values, RKMSG_FILTERVALUES);
  for (int i = 0; i < 9; ++i) {
    FilterEdits[i] = PlaceControl<TEdit>(values, 12 + (i % 3) * 66, 20 + (i / 3) * 32, 44, 21);
  }
  Say(TextLabel(values, "Divisor", 12, 124), RKMSG_DIVISOR, "");
  FilterEdits[9] = PlaceControl<TEdit>(values, 78, 120, 44, 21);
  for (int i = 0; i < 10; ++i) {
    FilterEdits[i]->OnChange = [this, i](TObject*) { H::FilterEdit(*this, i); };
  }
  Button4 = PlaceControl<TButton>(p, 236, 150, 75, 25);
  Button4->SetCaption("&Load");
  Button4->OnClick = [this](TObject*) { H::LoadFilterClick(*this); };
  Button5 = PlaceControl<TButton>(p, 320, 150, 75, 25);
  Button5->SetCaption("&Save");
  Button5->OnClick = [this](TObject*) { H::SaveFilterClick(*this); };
  auto* presets = PlaceControl<TGroupBox>(p, 236, 4, 160, 140);
  presets->SetCaption(" Presets");
  SayBlanked(presets, RKMSG_PRESETS);
  ListBox1 = PlaceControl<TListBox>(presets, 8, 18, 144, 114);
  for (const char* name :
       {"None", "Blur", "Edges", "Emboss", "High Pass 1", "High Pass 2", "High Pass 3", "Low Pass 1", "Low Pass 2"}) {
    ListBox1->Add(name);
  }
  ListBox1->OnClick = [this](TObject*) { H::PresetClick(*this); };

  // Equalization.
  p = Page(ppEqualization);
  p->SetCaption("Equalization");
  auto* frame = PlaceControl<TPanel>(p, 8, 20, 300, 160);
  RulerBox2 = PlaceControl<TRulerBox>(frame, 2, 2, 296, 13);
  RulerBox2->SetBackground(clSilver);
  RulerBox2->SetGripsDir(gdDown);
  RulerBox2->SetRuler(false);
  RulerBox2->SetDotPerUnit(1.1333333333333333);
  RulerBox2->SetFrequency(16);
  RulerBox2->SetLabelFreq(32);
  RulerBox2->SetRulerColor(kRulerGray);
  RulerBox2->SetViewMax(255);
  RulerBox2->SetFitInView(true);
  RulerBox2->SetGripsCount(2);
  HistogramBox1 = PlaceControl<THistogramBox>(frame, 2, 15, 296, 110);
  HistogramBox1->SetBackground(clSilver);
  HistogramBox1->SetLabels(0);
  RulerBox1 = PlaceControl<TRulerBox>(frame, 2, 125, 296, 32);
  RulerBox1->SetBackground(clSilver);
  RulerBox1->SetDotPerUnit(1.13333333333333);
  RulerBox1->SetFrequency(16);
  RulerBox1->SetLabelFreq(32);
  RulerBox1->SetRulerColor(clSilver);
  RulerBox1->SetViewMax(255);
  RulerBox1->SetGripsCount(2);
  RulerBox2->OnRulerPosChange = [this](TObject*, int grip) { H::EqualizeRuler(*this, grip); };
  RulerBox1->OnRulerPosChange = [this](TObject*, int grip) { H::ThresholdRuler(*this, grip); };
  Say(TextLabel(p, "Equalization", 120, 4), RKMSG_EQUALIZATION, "");
  Label20 = TextLabel(p, "0", 8, 4);
  Label21 = TextLabel(p, "255", 280, 4);
  Say(TextLabel(p, "Threshold", 120, 182), RKMSG_THRESHOLD, "");
  Label16 = TextLabel(p, "0", 8, 182);
  Label17 = TextLabel(p, "255", 280, 182);
  auto* histogram = PlaceControl<TGroupBox>(p, 316, 4, 180, 110);
  histogram->SetCaption(" Histogram ");
  SayBlanked(histogram, RKMSG_HISTOGRAM);
  CheckListBox1 = PlaceControl<TCheckListBox>(histogram, 8, 18, 164, 84);
  for (const char* channel : {"Red", "Green", "Blue", "Gray"}) CheckListBox1->Add(channel);
  CheckListBox1->OnClick = [this](TObject*) { H::ChannelsClick(*this); };
  SpeedButton3 = PlaceControl<TSpeedButton>(p, 316, 124, 100, 25);
  SpeedButton3->SetCaption("Equalize");
  SpeedButton3->GroupIndex = 3;
  SpeedButton3->AllowAllUp = true;
  SpeedButton3->OnClick = [this](TObject*) { PreviewWhenLocked(); };

  // Bump map.
  p = Page(ppBumpMap);
  p->SetCaption("Bump map");
  auto* light = PlaceControl<TGroupBox>(p, 8, 4, 300, 150);
  light->SetCaption(" Light ");
  SayBlanked(light, RKMSG_LIGHT);
  Say(TextLabel(light, "Left:", 12, 24), RKMSG_LEFT, ":");
  Say(TextLabel(light, "Top:", 12, 56), RKMSG_TOP, ":");
  Say(TextLabel(light, "Width:", 12, 88), RKMSG_WIDTH, ":");
  Say(TextLabel(light, "Height:", 12, 120), RKMSG_HEIGHT, ":");
  Edit22 = PlaceControl<TEdit>(light, 80, 20, 60, 21);
  Edit23 = PlaceControl<TEdit>(light, 80, 52, 60, 21);
  Edit24 = PlaceControl<TEdit>(light, 80, 84, 60, 21);
  Edit25 = PlaceControl<TEdit>(light, 80, 116, 60, 21);
  Say(TextLabel(light, "Color:", 160, 24), RKMSG_COLOR, ":");
  auto* colorPanel = PlaceControl<TPanel>(light, 160, 40, 130, 100);
  HSVBox2 = PlaceControl<THSVBox>(colorPanel, 2, 2, 126, 96);
  HSVBox2->OnChange = [this](TObject*) { H::BumpColorChange(*this); };
  Say(TextLabel(p, "Source image quantity (%):", 8, 166), RKMSG_SOURCEIMAGEQUANTITY, " (%):");
  Edit26 = PlaceControl<TEdit>(p, 170, 162, 60, 21);
  for (TEdit* edit : {Edit22, Edit23, Edit24, Edit25, Edit26}) {
    edit->OnChange = [this](TObject*) { H::BumpEdits(*this); };
  }

  // Lens.
  p = Page(ppLens);
  p->SetCaption("Lens");
  auto* lens = PlaceControl<TGroupBox>(p, 8, 4, 300, 184);
  lens->SetCaption(" Lens ");
  SayBlanked(lens, RKMSG_LENS);
  Say(TextLabel(lens, "Left:", 12, 24), RKMSG_LEFT, ":");
  Say(TextLabel(lens, "Top:", 12, 56), RKMSG_TOP, ":");
  Say(TextLabel(lens, "Width:", 12, 88), RKMSG_WIDTH, ":");
  Say(TextLabel(lens, "Height:", 12, 120), RKMSG_HEIGHT, ":");
  Say(TextLabel(lens, "Refraction:", 12, 152), RKMSG_REFRACTION, ":");
  Edit27 = PlaceControl<TEdit>(lens, 90, 20, 60, 21);
  Edit28 = PlaceControl<TEdit>(lens, 90, 52, 60, 21);
  Edit29 = PlaceControl<TEdit>(lens, 90, 84, 60, 21);
  Edit30 = PlaceControl<TEdit>(lens, 90, 116, 60, 21);
  Edit31 = PlaceControl<TEdit>(lens, 90, 148, 60, 21);
  for (TEdit* edit : {Edit27, Edit28, Edit29, Edit30, Edit31}) {
    edit->OnChange = [this](TObject*) { H::LensEdits(*this); };
  }

  // Wave.
  p = Page(ppWave);
  p->SetCaption("Wave");
  auto* wave = PlaceControl<TGroupBox>(p, 8, 4, 300, 150);
  wave->SetCaption(" Wave ");
  SayBlanked(wave, RKMSG_WAVE);
  Say(TextLabel(wave, "Amplitude:", 12, 24), RKMSG_AMPLITUDE, "");
  Say(TextLabel(wave, "Wave length:", 12, 56), RKMSG_WAVELENGTH, "");
  Say(TextLabel(wave, "Phase", 12, 88), RKMSG_PHASE, "");
  Edit32 = PlaceControl<TEdit>(wave, 100, 20, 60, 21);
  Edit33 = PlaceControl<TEdit>(wave, 100, 52, 60, 21);
  Edit34 = PlaceControl<TEdit>(wave, 100, 84, 60, 21);
  CheckBox2 = PlaceControl<TCheckBox>(wave, 12, 118, 120, 17);
  CheckBox2->SetCaption("Reflective");
  for (TEdit* edit : {Edit32, Edit33, Edit34}) edit->OnChange = [this](TObject*) { H::WaveEdits(*this); };
  CheckBox2->OnClick = [this](TObject*) { H::WaveEdits(*this); };

  // Morph filters.
  p = Page(ppMorph);
  p->SetCaption("Morph filters");
  auto* morph = PlaceControl<TGroupBox>(p, 8, 4, 300, 160);
  morph->SetCaption(" Morph filters ");
  SayBlanked(morph, RKMSG_MORPHFILTER);
  Say(TextLabel(morph, "Filter:", 12, 24), RKMSG_FILTER, ":");
  ListBox2 = PlaceControl<TListBox>(morph, 100, 20, 120, 70);
  Say(TextLabel(morph, "Window size:", 12, 108), RKMSG_WINDOWSIZE, ":");
  Edit35 = PlaceControl<TEdit>(morph, 100, 104, 60, 21);
  ListBox2->OnClick = [this](TObject*) { H::MorphChange(*this); };
  Edit35->OnChange = [this](TObject*) { H::MorphChange(*this); };

  // Rotate.
  p = Page(ppRotate);
  p->SetCaption("Rotate");
  Say(TextLabel(p, "&Rotate:", 8, 12), RKMSG_ROTATE, ":");
  EditRotate = PlaceControl<TEdit>(p, 80, 8, 60, 21);
  TrackBarRotate = Slider(p, -18000, 18000, 500, 150, 6);
  TrackBarRotate->SetBounds(150, 6, 340, 28);
  Say(TextLabel(p, "Flip", 8, 60), RKMSG_FLIP, "");
  SpeedButtonFlipHor = PlaceControl<TSpeedButton>(p, 80, 56, 100, 25);
  SpeedButtonFlipHor->SetCaption("Horizontally");
  SpeedButtonFlipHor->SetHint("Flip Horizontally");
  SpeedButtonFlipHor->GroupIndex = 4;
  SpeedButtonFlipVer = PlaceControl<TSpeedButton>(p, 190, 56, 100, 25);
  SpeedButtonFlipVer->SetCaption("Vertically");
  SpeedButtonFlipVer->SetHint("Flip Vertically");
  SpeedButtonFlipVer->GroupIndex = 5;
  for (TSpeedButton* flip : {SpeedButtonFlipHor, SpeedButtonFlipVer}) {
    flip->AllowAllUp = true;
    flip->OnClick = [this](TObject*) {
      if (ControlsReady) PreviewWhenLocked();
    };
  }
  TrackBarRotate->OnChange = [this](TObject*) { H::RotateBar(*this); };
  EditRotate->OnChange = [this](TObject*) { H::RotateEdit(*this); };

  // FFT.
  p = Page(ppFFT);
  p->SetCaption("FFT");
  auto* spectrum = PlaceControl<TGroupBox>(p, 8, 4, 200, 184);
  spectrum->SetCaption(" Frequency domain image ");
  SayBlanked(spectrum, RKMSG_SELECTTHEREGIONTOCLEAR);
  RastekView1 = PlaceControl<TRastekView>(spectrum, 8, 18, 184, 146);
  RastekView1->SetMouseInteract(miZoom | miSelect);
  RastekView1->SelectionBase = rksbBitmap;
  ProgressBar1 = PlaceControl<TProgressBar>(spectrum, 8, 166, 184, 12);
  ProgressBar1->SetRange(0, 100);
  Clear = PlaceControl<TButton>(p, 220, 20, 75, 25);
  Clear->SetCaption("Clear");
  Clear->OnClick = [this](TObject*) { PreviewCycle(); };
  Button7 = PlaceControl<TButton>(p, 220, 52, 75, 25);
  Button7->SetCaption("Reset");
  Button7->OnClick = [this](TObject*) {
    RastekView1->DeSelect();
    CopyOrg();
  };
  CheckBox1 = PlaceControl<TCheckBox>(p, 220, 90, 120, 17);
  CheckBox1->SetCaption("Gray scale");
  CheckBox1->SetChecked(true);
  CheckBox1->OnClick = [this](TObject*) { CopyOrg(); };
  RastekProc2 = new TRastekProc(this);
  RastekProc2->SetAttachedRastek(RastekView1);
  RastekProc2->SetBackground(clBtnFace);
  RastekProc2->OnProgress = [this](TObject*, std::int32_t per) { ProgressBar1->SetPosition(per); };
}

void TfPreviews::SetLanguage(TMsgLanguage L) {
  language_ = L;
  SetFontCharset(CodePageCharset(RKMsgCodePage(L)));
  SetCaption(rkmsg(RKMSG_PREVIEW, L));
  Label1->SetCaption(Colon(RKMSG_SOURCE, L));
  Label2->SetCaption(Colon(RKMSG_RESULT, L));
  Button1->SetCaption(rkmsg(RKMSG_OK, L));
  Button2->SetCaption(rkmsg(RKMSG_CANCEL, L));
  SpeedButton1->SetHint(rkmsg(RKMSG_LOCKPREVIEW, L));
  Button6->SetHint(rkmsg(RKMSG_COPYRESULTTOSOURCE, L));
  Button3->SetCaption(rkmsg(RKMSG_PREVIEW, L));
  Page(ppContrast)->SetCaption(rkmsg(RKMSG_CONTRAST, L));
  Label3->SetCaption(rkmsg(RKMSG_CONTRAST, L));
  Label22->SetCaption(Colon(RKMSG_BRIGHTNESS, L));
  Page(ppUserFilter)->SetCaption(rkmsg(RKMSG_USERFILTER, L));
  Button4->SetCaption(rkmsg(RKMSG_LOAD, L));
  Button5->SetCaption(rkmsg(RKMSG_SAVE, L));
  Page(ppEqualization)->SetCaption(rkmsg(RKMSG_EQUALIZATION, L));
  SpeedButton3->SetCaption(rkmsg(RKMSG_EQUALIZE, L));
  CheckListBox1->Clear();
  for (TMsgLanguageWords channel : {RKMSG_RED, RKMSG_GREEN, RKMSG_BLUE, RKMSG_GRAY}) {
    CheckListBox1->Add(rkmsg(channel, L));
  }
  Page(ppBumpMap)->SetCaption(rkmsg(RKMSG_BUMPMAP, L));
  Page(ppLens)->SetCaption(rkmsg(RKMSG_LENS, L));
  Page(ppWave)->SetCaption(rkmsg(RKMSG_WAVE, L));
  CheckBox2->SetCaption(rkmsg(RKMSG_REFLECTIVE, L));
  Page(ppMorph)->SetCaption(rkmsg(RKMSG_MORPHFILTER, L));
  ListBox2->Clear();
  for (TMsgLanguageWords filter : {RKMSG_MAXIMUM, RKMSG_MINIMUM, RKMSG_OPEN, RKMSG_CLOSE}) {
    ListBox2->Add(rkmsg(filter, L));
  }
  Page(ppRotate)->SetCaption(rkmsg(RKMSG_ROTATE, L));
  SpeedButtonFlipHor->SetCaption(rkmsg(RKMSG_FLIPHOR, L));
  SpeedButtonFlipVer->SetCaption(rkmsg(RKMSG_FLIPVER, L));
  Clear->SetCaption(rkmsg(RKMSG_CLEAR, L));
  Button7->SetCaption(rkmsg(RKMSG_RESET, L));
  CheckBox1->SetCaption(rkmsg(RKMSG_GRAYSCALE, L));
  for (const PageWord& word : words_) word.control->SetCaption(word.prefix + rkmsg(word.word, L) + word.suffix);
}
