// The pages of the processing preview dialog: their controls, wired to their handlers, and
// their texts.

#include <algorithm>

#include "imaging/dialogs/PageRows.h"
#include "imaging/dialogs/PlaceControl.h"
#include "imaging/dialogs/ScreenCentre.h"
#include "imaging/dialogs/processing/PreviewsForm.h"
#include "imaging/dialogs/processing/PreviewsPageHandlers.h"
#include "platform/ui/controls/ExtCtrls.h"

namespace {

constexpr TColor kRulerGray = 0x808080;
// The page control's size unless a page needs more; room between a page's columns.
constexpr int kProcessingPagesWidth = 505;
constexpr int kProcessingPagesHeight = 218;
constexpr int kColumnSpace = 8;
constexpr int kFrameButtonHeight = 25;
// Room between "<<" and each view.
constexpr int kArrowsSpace = 2;
// Widths of the fields, by what they hold.
constexpr int kShortNumberWidth = 40;
// The HSV page's colour pickers in their lowered frames, and the frame's border.
constexpr int kColorFrameWidth = 130;
constexpr int kColorFrameHeight = 76;
// The border is taken off both sides: a 130 x 76 frame holds a 126 x 72 picker.
constexpr int kColorFrameBorder = 2;
// Columns and lists of the other pages.
constexpr int kUserFilterValuesWidth = 220;
constexpr int kPresetListHeight = 100;
constexpr int kEqualizationWidth = 300;
constexpr int kEqualizationHeight = 160;
constexpr int kChannelListHeight = 84;
constexpr int kLightWidth = 270;
constexpr int kLightFrameWidth = 130;
constexpr int kLightFrameHeight = 100;
constexpr int kGroupWidth = 300;
constexpr int kMorphListHeight = 70;
constexpr int kSpectrumWidth = 200;
constexpr int kSpectrumHeight = 130;
constexpr int kProgressHeight = 12;
// Being a double, it makes the dots per level in SpanLevels a fraction; whole-number division
// would lose part of the ruler's length.
constexpr double kTopLevel = 255;

// A colour picker of the given size within a lowered frame; the frame is the row's cell.
THSVBox* FramedColorBox(TWinControl* Parent, int Width, int Height, TPanel*& Frame) {
  // The frame starts at 0, 0 because the page's row layout positions it later. The picker is the
  // frame's child and moves along with it, so callers put the frame in the rows and keep the
  // returned picker for its colour.
  Frame = PlaceControl<TPanel>(Parent, 0, 0, Width, Height);
  Frame->SetBevelOuter(bvLowered);
  return PlaceControl<THSVBox>(Frame, kColorFrameBorder, kColorFrameBorder, Width - 2 * kColorFrameBorder,
                               Height - 2 * kColorFrameBorder);
}

AnsiString Colon(TMsgLanguageWords Word, TMsgLanguage Language) { return rkmsg(Word, Language) + ":"; }


// Levels 0 to kTopLevel span a ruler less half a grip at each end, so that the grips at either
// end lie whole inside it; two rulers of one length then line up level for level.
void SpanLevels(TRulerBox& Ruler) {
  // For a ruler 296 wide and a grip base of 10, half is 5 and a level takes 285 / 255, about 1.12
  // dots. Level 0 then lies at dot 5 and level 255 at dot 290, leaving 5 dots beyond each for the
  // grip's outer half.
  const int half = Ruler.GripBaseDim() / 2;
  const double dotPerUnit = (Ruler.Width() - 1 - 2 * half) / kTopLevel;
  Ruler.SetDotPerUnit(dotPerUnit);
  Ruler.SetViewMin(-half / dotPerUnit);
  Ruler.SetViewMax((Ruler.Width() - half) / dotPerUnit);
  // The view starts at its negative minimum, not at 0; otherwise level 0 would sit on the edge and
  // half its grip would be cut off.
  Ruler.SetViewPos(Ruler.ViewMin());
  // Only grips that already exist get limits, so SetGripsCount has to come before this function,
  // as does the ruler's final width.
  for (int grip = 0; grip < Ruler.GripsCount(); ++grip) {
    Ruler.SetGripsMin(grip, 0);
    Ruler.SetGripsMax(grip, kTopLevel);
  }
}

}  // namespace

// Creates every page's controls, attaches their handlers and records each page's rows for
// LayOutPages, which does the positioning. The English captions stand until SetLanguage replaces
// them. It is meant for one call per form: a second would create the controls again and append to
// words_ twice.
void TfPreviews::CreatePages() {
  using H = PreviewsPageHandlers;
  // Records a caption for SetLanguage and hands the control back, so the call can stand inside a
  // row's braces. The suffix is kept apart from the word: " (H):" is added to the translated hue
  // whatever the language.
  const auto Say = [this](TControl* Control, TMsgLanguageWords Word, const char* Suffix) {
    words_.push_back({Control, Word, "", Suffix});
    return Control;
  };
  // Group titles get a blank on both sides, which keeps the text clear of the frame line;
  // SetLanguage puts the same blanks around the translation.
  const auto SayBlanked = [this](TGroupBox* Group, TMsgLanguageWords Word) {
    words_.push_back({Group, Word, " ", " "});
    return Group;
  };
  // Pages of captioned sliders, each with its edit: every bar shares one handler, every edit
  // another. Returns the sliders' rows.
  struct Slider {
    TControl* Caption;
    // Edit and Bar are references to the form's own pointers, so the helper below fills those
    // members as it creates the controls, even though it sees each Slider as const.
    TEdit*& Edit;
    TTrackBar*& Bar;
    int Min, Max, Frequency;
  };
  using Handler = void (*)(TfPreviews&);
  // Bars and Edits are plain function pointers that the event handlers copy, so they remain valid
  // after this lambda and the initializer list are gone.
  const auto sliders = [this](TTabSheet* Page, std::initializer_list<Slider> Sliders, Handler Bars, Handler Edits) {
    TRowTable rows;
    for (const Slider& slider : Sliders) {
      slider.Edit = MakeOn<TEdit>(Page);
      slider.Bar = NewSlider(Page, slider.Min, slider.Max, slider.Frequency);
      // The handler is attached after NewSlider has set the range, so setting up the bar cannot
      // trigger it.
      slider.Bar->OnChange = [this, Bars](TObject*) { Bars(*this); };
      slider.Edit->OnChange = [this, Edits](TObject*) { Edits(*this); };
      rows.push_back({{slider.Caption}, {slider.Edit, kShortNumberWidth}, {slider.Bar, kFillWidth}});
    }
    return TRowBlock{rows};
  };
  // Contrast.
  TTabSheet* p = Page(ppContrast);
  p->SetCaption("Contrast");
  // These two captions are not recorded in words_; SetLanguage sets them by name.
  Label3 = NewCaption(p, "Contrast");
  Label22 = NewCaption(p, "Brightness:");
  // A column is given as its left edge, its width and its blocks of rows. Every page describes
  // itself this way, and no row positions are computed here.
  Rows(ppContrast) = {{kPageMargin,
                       kFillWidth,
                       {sliders(p, {{Label3, Edit1, TrackBar1, -100, 100, 10}, {Label22, Edit21, TrackBar12, -100, 100, 10}},
                                H::ContrastBars, H::ContrastEdits)}}};

  // HSV.
  p = Page(ppHSV);
  p->SetCaption("HSV");
  TPanel* baseFrame = nullptr;
  TPanel* newFrame = nullptr;
  // HSVBox3 is the base colour and HSVBox1 the new one. Only the frames go into the rows, so local
  // pointers to them are enough.
  HSVBox3 = FramedColorBox(p, kColorFrameWidth, kColorFrameHeight, baseFrame);
  HSVBox1 = FramedColorBox(p, kColorFrameWidth, kColorFrameHeight, newFrame);
  Rows(ppHSV) = {{kPageMargin,
                  kFillWidth,
                  {sliders(p,
                           {{Say(NewCaption(p, "Hue (H):"), RKMSG_HUE, " (H):"), Edit19, TrackBar9, -180, 180, 10},
                            {Say(NewCaption(p, "Saturation (S):"), RKMSG_SATURATION, " (S):"), Edit18, TrackBar10, -100,
                             100, 10},
                            {Say(NewCaption(p, "Value (V):"), RKMSG_VALUE, " (V):"), Edit17, TrackBar11, -100, 100, 10}},
                           H::HsvBars, H::HsvEdits),
                   {{{{Say(NewCaption(p, "Base color:"), RKMSG_BASECOLOR, ":")},
                      {baseFrame, kColorFrameWidth, kColorFrameHeight},
                      {Say(NewCaption(p, "New color:"), RKMSG_NEWCOLOR, ":")},
                      {newFrame, kColorFrameWidth, kColorFrameHeight}}}}}}};
  // Both pickers call the same handler, so a change in either one is treated as a change of the
  // base colour.
  for (THSVBox* box : {HSVBox3, HSVBox1}) box->OnChange = [this](TObject*) { H::BaseColorChange(*this); };

  // HSL.
  p = Page(ppHSL);
  p->SetCaption("HSL");
  // The numbers of edits and bars do not run in parallel here: hue has Edit4 with TrackBar2,
  // saturation Edit2 with TrackBar3. SetPageDefaults lists the same pairs, and the two lists must
  // stay in step.
  Rows(ppHSL) = {
      {kPageMargin,
       kFillWidth,
       {sliders(p,
                {{Say(NewCaption(p, "Hue (H):"), RKMSG_HUE, " (H):"), Edit4, TrackBar2, -180, 180, 10},
                 {Say(NewCaption(p, "Saturation (S):"), RKMSG_SATURATION, " (S):"), Edit2, TrackBar3, -100, 100, 10},
                 {Say(NewCaption(p, "Luminosity (L):"), RKMSG_LUMINOSITY, " (L):"), Edit3, TrackBar5, -100, 100, 10}},
                H::HslBars, H::HslEdits)}}};

  // RGB.
  p = Page(ppRGB);
  p->SetCaption("RGB");
  // An offset of 255 either way spans the whole range of an 8-bit channel; a tick every 15 divides
  // each half into 17 steps.
  Rows(ppRGB) = {{kPageMargin,
                  kFillWidth,
                  {sliders(p,
                           {{Say(NewCaption(p, "Red (R):"), RKMSG_RED, " (R):"), Edit7, TrackBar6, -255, 255, 15},
                            {Say(NewCaption(p, "Green (G):"), RKMSG_GREEN, " (G):"), Edit6, TrackBar7, -255, 255, 15},
                            {Say(NewCaption(p, "Blue (B):"), RKMSG_BLUE, " (B):"), Edit5, TrackBar8, -255, 255, 15}},
                           H::RgbBars, H::RgbEdits)}}};

  // User filter.
  p = Page(ppUserFilter);
  p->SetCaption("User filter");
  TGroupBox* values = SayBlanked(NewGroup(p, " Filter values "), RKMSG_FILTERVALUES);
  // Three empty rows are made first for the kernel, and the divisor's row is appended after them
  // as the fourth.
  TRowTable valueRows(3);
  for (int i = 0; i < 10; ++i) {
    FilterEdits[i] = MakeOn<TEdit>(values);
    // The index is captured by value, so each field tells the handler which kernel cell, or the
    // divisor at 9, has changed.
    FilterEdits[i]->OnChange = [this, i](TObject*) { H::FilterEdit(*this, i); };
    // Pushing in order of i puts field 7 in row 2 as its second cell, the same place as
    // Values[2][1] in LoadFilt.
    if (i < 9) valueRows[static_cast<std::size_t>(i / 3)].push_back({FilterEdits[i], kNumberWidth});
  }
  valueRows.push_back({{Say(NewCaption(values, "Divisor"), RKMSG_DIVISOR, "")}, {FilterEdits[9], kNumberWidth}});
  TGroupBox* presets = SayBlanked(NewGroup(p, " Presets"), RKMSG_PRESETS);
  ListBox1 = MakeOn<TListBox>(presets);
  // "None" must stay first, because SetPageDefaults selects entry 0 along with the kernel that
  // keeps only the centre pixel. These names are not translated.
  for (const char* name :
       {"None", "Blur", "Edges", "Emboss", "High Pass 1", "High Pass 2", "High Pass 3", "Low Pass 1", "Low Pass 2"}) {
    ListBox1->Add(name);
  }
  ListBox1->OnClick = [this](TObject*) { H::PresetClick(*this); };
  Button4 = MakeOn<TButton>(p);
  Button4->SetCaption("&Load");
  Button4->OnClick = [this](TObject*) { H::LoadFilterClick(*this); };
  Button5 = MakeOn<TButton>(p);
  Button5->SetCaption("&Save");
  Button5->OnClick = [this](TObject*) { H::SaveFilterClick(*this); };
  // The second column begins after the first one's width and a gap, at the margin plus 220 + 8,
  // and takes what is left of the page.
  Rows(ppUserFilter) = {{kPageMargin, kUserFilterValuesWidth, {{valueRows, values}}},
                        {kPageMargin + kUserFilterValuesWidth + kColumnSpace,
                         kFillWidth,
                         {{{{{ListBox1, kFillWidth, kPresetListHeight}}}, presets}, {{{{Button4}, {Button5}}}}}}};

  // Equalization.
  p = Page(ppEqualization);
  p->SetCaption("Equalization");
  // The three parts are stacked without gaps inside the frame: the upper ruler covers 2 to 15, the
  // histogram 15 to 125 and the lower ruler 125 to 157. Changing one height means moving the parts
  // below it.
  auto* frame = PlaceControl<TPanel>(p, 0, 0, kEqualizationWidth, kEqualizationHeight);
  RulerBox2 = PlaceControl<TRulerBox>(frame, 2, 2, kEqualizationWidth - 4, 13);
  RulerBox2->SetBackground(clSilver);
  RulerBox2->SetGripsDir(gdDown);
  RulerBox2->SetRuler(false);
  RulerBox2->SetFrequency(16);
  RulerBox2->SetLabelFreq(32);
  RulerBox2->SetRulerColor(kRulerGray);
  RulerBox2->SetFitInView(true);
  // The grips must exist before SpanLevels, which gives limits only to those it finds.
  RulerBox2->SetGripsCount(2);
  SpanLevels(*RulerBox2);
  HistogramBox1 = PlaceControl<THistogramBox>(frame, 2, 15, kEqualizationWidth - 4, 110);
  HistogramBox1->SetBackground(clSilver);
  HistogramBox1->SetLabels(0);
  // It has the upper ruler's left edge and width, so that a level stands at the same x on both.
  RulerBox1 = PlaceControl<TRulerBox>(frame, 2, 125, kEqualizationWidth - 4, 32);
  RulerBox1->SetBackground(clSilver);
  RulerBox1->SetFrequency(16);
  RulerBox1->SetLabelFreq(32);
  RulerBox1->SetRulerColor(clSilver);
  RulerBox1->SetGripsCount(2);
  SpanLevels(*RulerBox1);
  // Both rulers get their handlers only after their grips and spans are set, so this setup cannot
  // start an operation. RulerBox2 drives equalization and RulerBox1 the threshold.
  RulerBox2->OnRulerPosChange = [this](TObject*, int grip) { H::EqualizeRuler(*this, grip); };
  RulerBox1->OnRulerPosChange = [this](TObject*, int grip) { H::ThresholdRuler(*this, grip); };
  // Label20 and Label21 flank the equalization title above the frame, Label16 and Label17 the
  // threshold title below it. Their first texts match the grips' default ends.
  Label20 = NewCaption(p, "0");
  Label21 = NewCaption(p, "255");
  Label16 = NewCaption(p, "0");
  Label17 = NewCaption(p, "255");
  TControl* equalization = Say(NewCaption(p, "Equalization"), RKMSG_EQUALIZATION, "");
  TControl* threshold = Say(NewCaption(p, "Threshold"), RKMSG_THRESHOLD, "");
  // Say returns a plain TControl, so the labels are cast back to reach SetCentred; both were made
  // by NewCaption just above.
  for (TControl* title : {equalization, threshold}) static_cast<TLabel*>(title)->SetCentred(true);
  TGroupBox* histogram = SayBlanked(NewGroup(p, " Histogram "), RKMSG_HISTOGRAM);
  CheckListBox1 = MakeOn<TCheckListBox>(histogram);
  // The order matters: SetPageDefaults ticks entry 3 for Gray, and SetLanguage refills the list in
  // the same order.
  for (const char* channel : {"Red", "Green", "Blue", "Gray"}) CheckListBox1->Add(channel);
  CheckListBox1->OnClick = [this](TObject*) { H::ChannelsClick(*this); };
  SpeedButton3 = MakeOn<TSpeedButton>(p);
  SpeedButton3->SetCaption("Equalize");
  // A group of its own together with AllowAllUp makes the button a toggle that stays down until
  // clicked again; ApplyPage reads that state.
  SpeedButton3->GroupIndex = 3;
  SpeedButton3->AllowAllUp = true;
  SpeedButton3->OnClick = [this](TObject*) { PreviewWhenLocked(); };
  Rows(ppEqualization) = {{kPageMargin,
                           kEqualizationWidth,
                           {{{{{Label20}, {equalization, kFillWidth}, {Label21}},
                              {{frame, kEqualizationWidth, kEqualizationHeight}},
                              {{Label16}, {threshold, kFillWidth}, {Label17}}}}}},
                          {kPageMargin + kEqualizationWidth + kColumnSpace,
                           kFillWidth,
                           {{{{{CheckListBox1, kFillWidth, kChannelListHeight}}}, histogram}, {{{{SpeedButton3}}}}}}};

  // Bump map.
  p = Page(ppBumpMap);
  p->SetCaption("Bump map");
  TGroupBox* light = SayBlanked(NewGroup(p, " Light "), RKMSG_LIGHT);
  Edit22 = MakeOn<TEdit>(light);
  Edit23 = MakeOn<TEdit>(light);
  Edit24 = MakeOn<TEdit>(light);
  Edit25 = MakeOn<TEdit>(light);
  // This field belongs to the page and not to the light group, since it holds the share of the
  // source image rather than the light's position or size.
  Edit26 = MakeOn<TEdit>(p);
  TPanel* lightFrame = nullptr;
  HSVBox2 = FramedColorBox(p, kLightFrameWidth, kLightFrameHeight, lightFrame);
  HSVBox2->OnChange = [this](TObject*) { H::BumpColorChange(*this); };
  Rows(ppBumpMap) = {
      {kPageMargin,
       kLightWidth,
       {{{{{Say(NewCaption(light, "Left:"), RKMSG_LEFT, ":")}, {Edit22, kNumberWidth}},
          {{Say(NewCaption(light, "Top:"), RKMSG_TOP, ":")}, {Edit23, kNumberWidth}},
          {{Say(NewCaption(light, "Width:"), RKMSG_WIDTH, ":")}, {Edit24, kNumberWidth}},
          {{Say(NewCaption(light, "Height:"), RKMSG_HEIGHT, ":")}, {Edit25, kNumberWidth}}},
         light},
        {{{{Say(NewCaption(p, "Source image quantity (%):"), RKMSG_SOURCEIMAGEQUANTITY, " (%):")},
           {Edit26, kNumberWidth}}}}}},
      {kPageMargin + kLightWidth + kColumnSpace,
       kFillWidth,
       {{{{{Say(NewCaption(p, "Color:"), RKMSG_COLOR, ":")}}, {{lightFrame, kLightFrameWidth, kLightFrameHeight}}}}}}};
  // The handlers are attached once all five fields exist, so the shared handler cannot meet a
  // field that has not been created.
  for (TEdit* edit : {Edit22, Edit23, Edit24, Edit25, Edit26}) {
    edit->OnChange = [this](TObject*) { H::BumpEdits(*this); };
  }

  // Lens.
  p = Page(ppLens);
  p->SetCaption("Lens");
  TGroupBox* lens = SayBlanked(NewGroup(p, " Lens "), RKMSG_LENS);
  Edit27 = MakeOn<TEdit>(lens);
  Edit28 = MakeOn<TEdit>(lens);
  Edit29 = MakeOn<TEdit>(lens);
  Edit30 = MakeOn<TEdit>(lens);
  // Refraction is entered in tenths above 1, the form in which SetPageDefaults shows it: 7 stands
  // for 1.7.
  Edit31 = MakeOn<TEdit>(lens);
  Rows(ppLens) = {{kPageMargin,
                   kGroupWidth,
                   {{{{{Say(NewCaption(lens, "Left:"), RKMSG_LEFT, ":")}, {Edit27, kNumberWidth}},
                      {{Say(NewCaption(lens, "Top:"), RKMSG_TOP, ":")}, {Edit28, kNumberWidth}},
                      {{Say(NewCaption(lens, "Width:"), RKMSG_WIDTH, ":")}, {Edit29, kNumberWidth}},
                      {{Say(NewCaption(lens, "Height:"), RKMSG_HEIGHT, ":")}, {Edit30, kNumberWidth}},
                      {{Say(NewCaption(lens, "Refraction:"), RKMSG_REFRACTION, ":")}, {Edit31, kNumberWidth}}},
                     lens}}}};
  for (TEdit* edit : {Edit27, Edit28, Edit29, Edit30, Edit31}) {
    edit->OnChange = [this](TObject*) { H::LensEdits(*this); };
  }

  // Wave.
  p = Page(ppWave);
  p->SetCaption("Wave");
  TGroupBox* wave = SayBlanked(NewGroup(p, " Wave "), RKMSG_WAVE);
  Edit32 = MakeOn<TEdit>(wave);
  Edit33 = MakeOn<TEdit>(wave);
  Edit34 = MakeOn<TEdit>(wave);
  CheckBox2 = MakeOn<TCheckBox>(wave);
  CheckBox2->SetCaption("Reflective");
  // With an empty suffix, these captions become exactly the translated word, without an added
  // colon.
  Rows(ppWave) = {{kPageMargin,
                   kGroupWidth,
                   {{{{{Say(NewCaption(wave, "Amplitude:"), RKMSG_AMPLITUDE, "")}, {Edit32, kNumberWidth}},
                      {{Say(NewCaption(wave, "Wave length:"), RKMSG_WAVELENGTH, "")}, {Edit33, kNumberWidth}},
                      {{Say(NewCaption(wave, "Phase"), RKMSG_PHASE, "")}, {Edit34, kNumberWidth}},
                      {{CheckBox2}}},
                     wave}}}};
  for (TEdit* edit : {Edit32, Edit33, Edit34}) edit->OnChange = [this](TObject*) { H::WaveEdits(*this); };
  // The check box shares the fields' handler, so the wave's settings are all taken over in one
  // place.
  CheckBox2->OnClick = [this](TObject*) { H::WaveEdits(*this); };

  // Morph filters.
  p = Page(ppMorph);
  p->SetCaption("Morph filters");
  TGroupBox* morph = SayBlanked(NewGroup(p, " Morph filters "), RKMSG_MORPHFILTER);
  // The list stays empty here. SetLanguage adds its entries, so it has to run before entry 0 can
  // be selected as the default.
  ListBox2 = MakeOn<TListBox>(morph);
  Edit35 = MakeOn<TEdit>(morph);
  Rows(ppMorph) = {{kPageMargin,
                    kGroupWidth,
                    {{{{{Say(NewCaption(morph, "Filter:"), RKMSG_FILTER, ":")}, {ListBox2, kFillWidth, kMorphListHeight}},
                       {{Say(NewCaption(morph, "Window size:"), RKMSG_WINDOWSIZE, ":")}, {Edit35, kNumberWidth}}},
                      morph}}}};
  ListBox2->OnClick = [this](TObject*) { H::MorphChange(*this); };
  Edit35->OnChange = [this](TObject*) { H::MorphChange(*this); };

  // Rotate.
  p = Page(ppRotate);
  p->SetCaption("Rotate");
  EditRotate = MakeOn<TEdit>(p);
  TrackBarRotate = NewSlider(p, -18000, 18000, 500);
  SpeedButtonFlipHor = MakeOn<TSpeedButton>(p);
  SpeedButtonFlipHor->SetCaption("Horizontally");
  SpeedButtonFlipHor->SetHint("Flip Horizontally");
  // The flip buttons are in different groups, 4 and 5, so pressing one does not release the other
  // and both flips can be combined.
  SpeedButtonFlipHor->GroupIndex = 4;
  SpeedButtonFlipVer = MakeOn<TSpeedButton>(p);
  SpeedButtonFlipVer->SetCaption("Vertically");
  SpeedButtonFlipVer->SetHint("Flip Vertically");
  SpeedButtonFlipVer->GroupIndex = 5;
  Rows(ppRotate) = {{kPageMargin,
                     kFillWidth,
                     {{{{{Say(NewCaption(p, "&Rotate:"), RKMSG_ROTATE, ":")}, {EditRotate, kNumberWidth},
                         {TrackBarRotate, kFillWidth}}}},
                      {{{{Say(NewCaption(p, "Flip"), RKMSG_FLIP, "")}, {SpeedButtonFlipHor}, {SpeedButtonFlipVer}}}}}}};
  for (TSpeedButton* flip : {SpeedButtonFlipHor, SpeedButtonFlipVer}) {
    flip->AllowAllUp = true;
    // Clicks are ignored until ControlsReady is set, so a button changed while the form is still
    // being prepared starts no preview.
    flip->OnClick = [this](TObject*) {
      if (ControlsReady) PreviewWhenLocked();
    };
  }
  TrackBarRotate->OnChange = [this](TObject*) { H::RotateBar(*this); };
  EditRotate->OnChange = [this](TObject*) { H::RotateEdit(*this); };

  // FFT.
  p = Page(ppFFT);
  p->SetCaption("FFT");
  TGroupBox* spectrum = SayBlanked(NewGroup(p, " Frequency domain image "), RKMSG_SELECTTHEREGIONTOCLEAR);
  RastekView1 = MakeOn<TRastekView>(spectrum);
  // The user zooms into the spectrum and drags a rectangle over it; ApplyFft clears whatever zone
  // is selected at the time.
  RastekView1->SetMouseInteract(miZoom | miSelect);
  // The selection has to be counted in the spectrum's own pixels and not in the zoomed view's,
  // because ApplyFft passes its corners straight to ClearZone.
  RastekView1->SelectionBase = rksbBitmap;
  ProgressBar1 = MakeOn<TProgressBar>(spectrum);
  ProgressBar1->SetRange(0, 100);
  Clear = MakeOn<TButton>(p);
  Clear->SetCaption("Clear");
  // The button clears nothing itself: it asks for a new preview, and the selected zone is cleared
  // in ApplyFft.
  Clear->OnClick = [this](TObject*) { PreviewCycle(); };
  Button7 = MakeOn<TButton>(p);
  Button7->SetCaption("Reset");
  // The selection goes first, because a zone still selected would be cleared again by the next
  // pass through ApplyFft.
  Button7->OnClick = [this](TObject*) {
    RastekView1->DeSelect();
    CopyOrg();
  };
  CheckBox1 = MakeOn<TCheckBox>(p);
  CheckBox1->SetCaption("Gray scale");
  // The box is ticked before its handler is attached, so this initial state does not call CopyOrg.
  CheckBox1->SetChecked(true);
  CheckBox1->OnClick = [this](TObject*) { CopyOrg(); };
  Rows(ppFFT) = {{kPageMargin,
                  kSpectrumWidth,
                  {{{{{RastekView1, kFillWidth, kSpectrumHeight}}, {{ProgressBar1, kFillWidth, kProgressHeight}}},
                    spectrum}}},
                 {kPageMargin + kSpectrumWidth + kColumnSpace, kFillWidth, {{{{{Clear}}, {{Button7}}, {{CheckBox1}}}}}}};
  // This component serves the spectrum view alone: ApplyFft draws the transform through it, while
  // the result is converted by the component of the view being processed.
  RastekProc2 = new TRastekProc(this);
  RastekProc2->SetAttachedRastek(RastekView1);
  RastekProc2->SetBackground(clBtnFace);
  // The bar receives values from 0 to 100, and ApplyFft sets it back to 0 when the conversion is
  // done.
  RastekProc2->OnProgress = [this](TObject*, std::int32_t per) { ProgressBar1->SetPosition(per); };
}

// Fits the form to its captions from the inside out: page width, rows, views, page height and
// form, buttons, and finally the place on the screen. Each step uses sizes settled by the one
// before, so the order has to stay.
void TfPreviews::LayOutPages() {
  int pageWidth = 0;
  // The tags run from 1 to 12, one for each page built in CreatePages. A further page needs both
  // loops extended, or its rows would be neither measured nor placed.
  for (int tag = 1; tag <= 12; ++tag) pageWidth = std::max(pageWidth, PageRight(Rows(tag)) + kPageMargin);
  // The width must be fitted before the rows are laid out, since cells that fill their column are
  // measured against PageWidth.
  FitPagesWidth(*this, *PageControl1, kProcessingPagesWidth, pageWidth);
  int lowest = 0;
  for (int tag = 1; tag <= 12; ++tag) {
    // The lowest edge over all pages is kept, so the page control becomes tall enough for the
    // tallest page and keeps one height when the user changes pages.
    lowest = std::max(lowest, LayOutPage(Rows(tag), kPageMargin, PageControl1->PageWidth() - kPageMargin));
  }
  for (TLabel* caption : {Label1, Label2}) FitToCaption(*caption);
  PlaceViews();
  FitPagesAndForm(*this, *PageControl1, kProcessingPagesHeight, lowest);
  FitButtonColumn(*this, {Button1, Button2, Button3}, kButtonWidth);
  // Centring comes last because it depends on the form's final size.
  CentreOnScreen(*this);
}

void TfPreviews::PlaceViews() {
  // "<<" is as wide as its caption needs (a push button's least width would reach over both
  // views); a caption wider than the gap moves the views apart, each giving up half.
  const int arrowsWidth = Button6->CaptionWidth();
  // If the usual gap were 16 and the caption 20 wide, the gap would become 20 + 2 * 2 = 24, and
  // each view would be 4 narrower.
  const int gap = std::max(kViewsGap, arrowsWidth + 2 * kArrowsSpace);
  const int viewWidth = (kViewsRight - kViewsLeft - gap) / 2;
  // Measuring from the right edge keeps the result view flush with it; an odd dot lost in the
  // halving above goes into the gap.
  const int resultLeft = kViewsRight - viewWidth;
  Rastek1->SetBounds(kViewsLeft, Rastek1->Top(), viewWidth, Rastek1->Height());
  Rastek2->SetBounds(resultLeft, Rastek2->Top(), viewWidth, Rastek2->Height());
  Label2->SetLeft(resultLeft);
  // The SetBounds calls above leave the vertical position alone; each view is now placed under its
  // caption, whose height depends on the font.
  PlaceUnderCaption(*Rastek1, *Label1, kViewsTop);
  PlaceUnderCaption(*Rastek2, *Label2, kViewsTop);
  const int gapLeft = kViewsLeft + viewWidth;
  // The button is centred between the views' real edges, so the odd dot from the halving is
  // counted too.
  Button6->SetBounds(gapLeft + (resultLeft - gapLeft - arrowsWidth) / 2, Button6->Top(), arrowsWidth,
                     kFrameButtonHeight);
}

// Translates the whole form and lays it out again. It needs the controls from CreatePages and may
// be called more than once, because lists are cleared before refilling and captions are rebuilt
// from the bare words.
void TfPreviews::SetLanguage(TMsgLanguage L) {
  // The language is kept for the message boxes shown later when a filter file fails to load or
  // save.
  language_ = L;
  // The words are bytes in the language's code page, so the font needs the matching charset to
  // show the right letters.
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
  // Clearing also drops the ticks, so the page's defaults have to be set after the language. The
  // channels keep the order CreatePages gave them.
  CheckListBox1->Clear();
  for (TMsgLanguageWords channel : {RKMSG_RED, RKMSG_GREEN, RKMSG_BLUE, RKMSG_GRAY}) {
    CheckListBox1->Add(rkmsg(channel, L));
  }
  Page(ppBumpMap)->SetCaption(rkmsg(RKMSG_BUMPMAP, L));
  Page(ppLens)->SetCaption(rkmsg(RKMSG_LENS, L));
  Page(ppWave)->SetCaption(rkmsg(RKMSG_WAVE, L));
  CheckBox2->SetCaption(rkmsg(RKMSG_REFLECTIVE, L));
  Page(ppMorph)->SetCaption(rkmsg(RKMSG_MORPHFILTER, L));
  // Refilling drops the selection as well. Maximum must stay at entry 0, which SetPageDefaults
  // selects together with filter 0.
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
  // Captions recorded by Say and SayBlanked are put together here: a group's word gets a blank on
  // each side, and a field's word gets its suffix, such as ":".
  for (const PageWord& word : words_) word.control->SetCaption(word.prefix + rkmsg(word.word, L) + word.suffix);
  // The layout comes after the last caption, because translated words differ in width and the
  // columns are fitted to them.
  LayOutPages();
}
