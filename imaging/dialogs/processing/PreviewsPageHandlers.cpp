/*
 * Takes changed control values into the dialog's parameters and asks for a preview, which runs
 * only when the lock is down. Slider pages share one path: an edit moves its bar, and the bars'
 * handler stores the values, rewrites the edits and previews once. Most other handlers read their
 * page's values, compare them with the stored ones and stop if nothing changed. ControlsReady
 * guards against handlers being set off by the code's own writes, so it must be lowered before
 * such a write and raised again before the next user change.
 */
#include "imaging/dialogs/processing/PreviewsPageHandlers.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "imaging/dialogs/processing/PreviewsForm.h"
#include "imaging/model/support/MathUtils.h"
#include "platform/rtl/core/SysUtils.h"
#include "platform/ui/dialogs/FileDialogs.h"

namespace {

// The edit's text as a whole number; Default when it is none.
std::int32_t NumberIn(const TEdit* Edit, std::int32_t Default) {
  std::string text = Edit->Text();
  // Blank text is cleared by these two lines: the first search finds nothing and erases to the
  // end, and in the second npos + 1 wraps to 0.
  text.erase(0, text.find_first_not_of(" \t"));
  text.erase(text.find_last_not_of(" \t") + 1);
  std::int32_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must be a number: "12a" stops early, a number too large for 32 bits sets an
  // error, and both give Default. So does a leading plus sign, which from_chars does not accept.
  return error == std::errc() && end == text.data() + text.size() && !text.empty() ? value : Default;
}

// Track bars paired with edits and parameters: a moved bar takes all of them.
struct Sliders {
  // Parallel lists: entry i of each belongs to the same slider, so all three need the same length
  // and order. The values point straight at the dialog's parameters.
  std::vector<TTrackBar*> bars;
  std::vector<TEdit*> edits;
  std::vector<std::int32_t*> values;
};

// Compares everything before writing anything, so bars that already agree with the parameters
// cause no preview. If only the contrast bar goes from 0 to 20, Contrast becomes 20, its edit
// shows 20, brightness is rewritten unchanged and one preview runs.
void BarsMoved(bool Ready, const Sliders& S, const std::function<void()>& Preview) {
  if (!Ready) return;
  bool differs = false;
  for (std::size_t i = 0; i < S.bars.size(); ++i) differs |= S.bars[i]->Position() != *S.values[i];
  if (!differs) return;
  for (std::size_t i = 0; i < S.bars.size(); ++i) {
    *S.values[i] = S.bars[i]->Position();
    S.edits[i]->SetText(std::to_string(*S.values[i]));
  }
  Preview();
}

}  // namespace

// 200 comes back as 180 and -500 as -180, while "inf" gives Default instead of an end of the
// range.
double ReadRotateAngle(const AnsiString& Text, double Default) {
  const auto angle = static_cast<double>(RKStrToFloatDef(Text, Default));
  // "inf" or "nan" would reach the track bar as an undefined conversion.
  if (!std::isfinite(angle)) return Default;
  return std::clamp(angle, -180.0, 180.0);
}

// The edits of a group of sliders: when a number differs from its bar, the bars take the
// numbers, and the bars' handler applies them once.
#define PREVIEWS_EDITS(Name, BarsHandler, ...)                                          \
  void PreviewsPageHandlers::Name(TfPreviews& F) {                                      \
    if (!F.ControlsReady) return;                                                       \
    const std::vector<std::pair<TEdit*, TTrackBar*>> pairs = {__VA_ARGS__};             \
    bool differs = false;                                                               \
    for (const auto& [edit, bar] : pairs) differs |= NumberIn(edit, 0) != bar->Position(); \
    if (!differs) return;                                                               \
    F.ControlsReady = false;                                                            \
    for (const auto& [edit, bar] : pairs) bar->SetPosition(NumberIn(edit, 0));          \
    F.ControlsReady = true;                                                             \
    BarsHandler(F);                                                                     \
  }

void PreviewsPageHandlers::ContrastBars(TfPreviews& F) {
  BarsMoved(F.ControlsReady, {{F.TrackBar1, F.TrackBar12}, {F.Edit1, F.Edit21}, {&F.Contrast, &F.Brightness}},
            [&F] { F.PreviewWhenLocked(); });
}
// Typing 30 moves the bar to 30, and ContrastBars then stores it. Text that is no whole number
// counts as 0, so a lone minus sign resets a bar standing at 20. With the bar already at 0 nothing
// differs, and the sign stays in the edit for typing to go on.
PREVIEWS_EDITS(ContrastEdits, ContrastBars, {F.Edit1, F.TrackBar1}, {F.Edit21, F.TrackBar12})

void PreviewsPageHandlers::HsvBars(TfPreviews& F) {
  BarsMoved(F.ControlsReady,
            {{F.TrackBar9, F.TrackBar10, F.TrackBar11}, {F.Edit19, F.Edit18, F.Edit17}, {&F.HSVHue, &F.HSVSat, &F.HSVVal}},
            [&F] { F.PreviewWhenLocked(); });
}
PREVIEWS_EDITS(HsvEdits, HsvBars, {F.Edit19, F.TrackBar9}, {F.Edit18, F.TrackBar10}, {F.Edit17, F.TrackBar11})

void PreviewsPageHandlers::BaseColorChange(TfPreviews& F) {
  const bool ready = F.ControlsReady;
  F.ControlsReady = false;
  // The sliders hold the distance from the colour in HSVBox3 to the one in HSVBox1: hues of 150
  // and 200 put the hue bar at 50.
  F.TrackBar9->SetPosition(F.HSVBox1->Hue() - F.HSVBox3->Hue());
  F.TrackBar10->SetPosition(F.HSVBox1->Sat() - F.HSVBox3->Sat());
  F.TrackBar11->SetPosition(F.HSVBox1->Val() - F.HSVBox3->Val());
  // Raised even if the caller had it lowered, since HsvBars would otherwise ignore the new
  // positions. The caller's state is put back afterwards.
  F.ControlsReady = true;
  HsvBars(F);
  F.ControlsReady = ready;
}

// Controls are matched by place in the lists, not by their numbers: Edit2 goes with TrackBar3, and
// Edit3 with TrackBar5. HslEdits must keep the same pairs.
void PreviewsPageHandlers::HslBars(TfPreviews& F) {
  BarsMoved(F.ControlsReady,
            {{F.TrackBar2, F.TrackBar3, F.TrackBar5}, {F.Edit4, F.Edit2, F.Edit3}, {&F.HSLHue, &F.HSLSat, &F.HSLLum}},
            [&F] { F.PreviewWhenLocked(); });
}
PREVIEWS_EDITS(HslEdits, HslBars, {F.Edit4, F.TrackBar2}, {F.Edit2, F.TrackBar3}, {F.Edit3, F.TrackBar5})

void PreviewsPageHandlers::RgbBars(TfPreviews& F) {
  BarsMoved(F.ControlsReady,
            {{F.TrackBar6, F.TrackBar7, F.TrackBar8},
             {F.Edit7, F.Edit6, F.Edit5},
             {&F.RedOffset, &F.GreenOffset, &F.BlueOffset}},
            [&F] { F.PreviewWhenLocked(); });
}
PREVIEWS_EDITS(RgbEdits, RgbBars, {F.Edit7, F.TrackBar6}, {F.Edit6, F.TrackBar7}, {F.Edit5, F.TrackBar8})

#undef PREVIEWS_EDITS

void PreviewsPageHandlers::FilterEdit(TfPreviews& F, int Index) {
  // The kernel edits have a flag of their own, apart from ControlsReady, so code that fills them
  // must lower this one.
  if (!F.FilterReady) return;
  // The divisor is read again whichever edit changed, and counts as 1 when blank or unreadable.
  // Index 9 therefore needs nothing more, while Index 5 also sets row 1, column 2.
  F.Filter.Divisor = NumberIn(F.FilterEdits[9], 1);
  if (Index < 9) F.Filter.Values[Index / 3][Index % 3] = NumberIn(F.FilterEdits[Index], 0);
  F.PreviewWhenLocked();
}

void PreviewsPageHandlers::PresetClick(TfPreviews& F) {
  if (!F.ControlsReady) return;
  const int preset = F.ListBox1->ItemIndex();
  // The list gives -1 when no item is selected; only 0 to 8 may index the preset table.
  if (preset < 0 || preset >= 9) return;
  F.Filter = RKFiltPres[preset];
  F.LoadFilt();
  F.PreviewWhenLocked();
}

namespace {

// The filter file dialog; the chosen name, empty when cancelled.
std::string ChooseFilterFile(TfPreviews& F, bool Save) {
  // The buffer passes both ways: its leading zero means that no name is suggested, and the dialog
  // writes the chosen path into it.
  char name[1024] = {};
  OPENFILENAMEA ofn;
  ofn.hwndOwner = F.Handle();
  // The filter is a list of description and pattern pairs that ends with an empty string; the
  // literal's own closing zero supplies that end.
  ofn.lpstrFilter = "Filter (*.flt)\0*.flt\0";
  ofn.lpstrFile = name;
  ofn.nMaxFile = sizeof name;
  ofn.lpstrInitialDir = F.FilterFolder.c_str();
  // The structure keeps only a pointer to the text, so the string must live until the dialog
  // returns.
  const std::string title = rkmsg(Save ? RKMSG_SAVEFILTER : RKMSG_LOADFILTER, F.Language());
  ofn.lpstrTitle = title.c_str();
  ofn.lpstrDefExt = "flt";
  // Only loading demands an existing file, since saving may name a new one.
  ofn.Flags = OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | (Save ? 0 : OFN_FILEMUSTEXIST);
  const BOOL chosen = Save ? GetSaveFileNameA(&ofn) : GetOpenFileNameA(&ofn);
  return chosen ? std::string(name) : std::string();
}

}  // namespace

void PreviewsPageHandlers::LoadFilterClick(TfPreviews& F) {
  const std::string name = ChooseFilterFile(F, false);
  if (!name.empty()) F.LoadFilterFile(name);
}

void PreviewsPageHandlers::SaveFilterClick(TfPreviews& F) {
  if (!F.ControlsReady) return;
  const std::string name = ChooseFilterFile(F, true);
  if (!name.empty()) F.SaveFilterFile(name);
}

namespace {

// The limits of the checked channels, Gray standing for all three.
void TakeLimits(const TCheckListBox& Channels, TRGB& Low, TRGB& High, std::uint8_t LowValue, std::uint8_t HighValue) {
  // Items 0 to 3 are red, green, blue and gray, the same order as in ChannelsClick. With none
  // checked both limits stay as they are.
  const bool all = Channels.Checked(3);
  if (all || Channels.Checked(0)) Low.r = LowValue, High.r = HighValue;
  if (all || Channels.Checked(1)) Low.g = LowValue, High.g = HighValue;
  if (all || Channels.Checked(2)) Low.b = LowValue, High.b = HighValue;
}

}  // namespace

void TfPreviews::ThresholdRulerChange(TRulerBox* Ruler, TLabel* LowLabel, TLabel* HighLabel, TRGB& Low, TRGB& High,
                                      int Grip) {
  if (!ControlsReady) return;
  ControlsReady = false;
  // The moved grip pushes the other one along when they cross: with grips at 100 and 150, dragging
  // the lower to 170 puts both at 170. ControlsReady is down meanwhile, so the push does not start
  // this method again.
  if (Ruler->GripsPos(1) < Ruler->GripsPos(0)) Ruler->SetGripsPos(1 - Grip, Ruler->GripsPos(Grip));
  ControlsReady = true;
  const auto low = static_cast<std::int32_t>(std::trunc(Ruler->GripsPos(0)));
  const auto high = static_cast<std::int32_t>(std::trunc(Ruler->GripsPos(1)));
  (Grip == 0 ? LowLabel : HighLabel)->SetCaption(std::to_string(Grip == 0 ? low : high));
  // Clamped before the narrowing, as 256 would otherwise wrap to 0 in a byte.
  TakeLimits(*CheckListBox1, Low, High, static_cast<std::uint8_t>(std::clamp(low, 0, 255)),
             static_cast<std::uint8_t>(std::clamp(high, 0, 255)));
  PreviewWhenLocked();
}

// Both rulers share one method and the same channel list; they differ only in the labels and
// limits handed over.
void PreviewsPageHandlers::ThresholdRuler(TfPreviews& F, int Grip) {
  F.ThresholdRulerChange(F.RulerBox1, F.Label16, F.Label17, F.ThresholdLow, F.ThresholdHigh, Grip);
}

void PreviewsPageHandlers::EqualizeRuler(TfPreviews& F, int Grip) {
  F.ThresholdRulerChange(F.RulerBox2, F.Label20, F.Label21, F.EqualizeLow, F.EqualizeHigh, Grip);
}

// Changes only what the histogram draws. The limits stay, and the new choice of channels counts
// from the next move of a grip.
void PreviewsPageHandlers::ChannelsClick(TfPreviews& F) {
  if (!F.ControlsReady) return;
  THistogramKind kind = 0;
  const THistogramKind kinds[4] = {hkRed, hkGreen, hkBlue, hkGray};
  for (int i = 0; i < 4; ++i) {
    if (F.CheckListBox1->Checked(i)) kind |= kinds[i];
  }
  F.HistogramBox1->SetHistogramKind(kind);
  const int left = F.HistogramBox1->HistogramLeft;
  // The ruler begins where the graph does and takes the rest of the box: a width of 300 with a
  // left margin of 40 leaves 260.
  F.RulerBox1->SetBounds(left, F.RulerBox1->Top(), F.HistogramBox1->Width() - left, F.RulerBox1->Height());
}

void PreviewsPageHandlers::BumpEdits(TfPreviews& F) {
  if (!F.ControlsReady) return;
  const std::int32_t v[5] = {NumberIn(F.Edit22, 0), NumberIn(F.Edit23, 0), NumberIn(F.Edit24, 0),
                             NumberIn(F.Edit25, 0), NumberIn(F.Edit26, 0)};
  // Stops when the edits only repeat the stored values, so that rewriting the same numbers costs
  // no preview.
  if (v[0] == F.BumpX && v[1] == F.BumpY && v[2] == F.BumpWidth && v[3] == F.BumpHeight && v[4] == F.BumpMixing) return;
  F.BumpX = v[0], F.BumpY = v[1], F.BumpWidth = v[2], F.BumpHeight = v[3], F.BumpMixing = v[4];
  F.PreviewWhenLocked();
}

void PreviewsPageHandlers::BumpColorChange(TfPreviews& F) {
  if (!F.ControlsReady) return;
  // The initialiser goes by member order, blue first, so red and blue must not be swapped here.
  F.BumpColor = TRGB{F.HSVBox2->Blue(), F.HSVBox2->Green(), F.HSVBox2->Red()};
  F.PreviewWhenLocked();
}

void PreviewsPageHandlers::LensEdits(TfPreviews& F) {
  if (!F.ControlsReady) return;
  const std::int32_t v[4] = {NumberIn(F.Edit27, 0), NumberIn(F.Edit28, 0), NumberIn(F.Edit29, 0),
                             NumberIn(F.Edit30, 0)};
  // The edit counts tenths above 1: 7 gives 1.7, and a blank edit gives 1. The same text yields
  // the same double, so the exact comparison below works.
  const double refraction = NumberIn(F.Edit31, 0) / 10.0 + 1;
  if (v[0] == F.LensX && v[1] == F.LensY && v[2] == F.LensWidth && v[3] == F.LensHeight &&
      refraction == F.LensRefraction) {
    return;
  }
  F.LensX = v[0], F.LensY = v[1], F.LensWidth = v[2], F.LensHeight = v[3], F.LensRefraction = refraction;
  F.PreviewWhenLocked();
}

void PreviewsPageHandlers::WaveEdits(TfPreviews& F) {
  if (!F.ControlsReady) return;
  const std::int32_t amplitude = NumberIn(F.Edit32, 0), length = NumberIn(F.Edit33, 0), phase = NumberIn(F.Edit34, 0);
  const bool reflective = F.CheckBox2->Checked();
  if (amplitude == F.WaveAmplitude && length == F.WaveLength && phase == F.WavePhase &&
      reflective == F.WaveReflective) {
    return;
  }
  F.WaveAmplitude = amplitude, F.WaveLength = length, F.WavePhase = phase, F.WaveReflective = reflective;
  F.PreviewWhenLocked();
}

void PreviewsPageHandlers::MorphChange(TfPreviews& F) {
  if (!F.ControlsReady) return;
  // An unreadable window size counts as 1 here, not as 0.
  const std::int32_t filter = F.ListBox2->ItemIndex(), window = NumberIn(F.Edit35, 1);
  if (filter == F.MorphFilter && window == F.MorphWindow) return;
  F.MorphFilter = filter, F.MorphWindow = window;
  F.PreviewWhenLocked();
}

void PreviewsPageHandlers::RotateBar(TfPreviews& F) {
  if (!F.ControlsReady) return;
  // The bar counts hundredths of a degree: position 4550 is 45.5.
  const double x = F.TrackBarRotate->Position() / 100.0;
  if (x == F.RotateAngle) return;
  // Stored before the text is written, so that RotateEdit, if the new text sets it off, compares
  // against the new angle.
  F.RotateAngle = x;
  F.EditRotate->SetText(FloatToStr(x));
  F.PreviewWhenLocked();
}

void PreviewsPageHandlers::RotateEdit(TfPreviews& F) {
  if (!F.ControlsReady) return;
  const double x = ReadRotateAngle(F.EditRotate->Text(), 0);
  // A number beyond a half turn is used at the nearer end, and the edit says so.
  const auto typed = static_cast<double>(RKStrToFloatDef(F.EditRotate->Text(), x));
  // Typing 200 gives x = 180, and the edit is rewritten to 180. Unreadable text makes both values
  // 0, so it stays as typed and the angle becomes 0.
  if (std::isfinite(typed) && typed != x) {
    F.ControlsReady = false;
    F.EditRotate->SetText(FloatToStr(x));
    F.ControlsReady = true;
  }
  if (x == F.RotateAngle) return;
  F.RotateAngle = x;
  // The bar cannot hold every typed angle: 12.345 puts it at 1234. With the flag up, RotateBar
  // would read 12.34 back and overwrite both the angle and the text.
  F.ControlsReady = false;
  F.TrackBarRotate->SetPosition(static_cast<int>(std::trunc(x * 100)));
  F.ControlsReady = true;
  // The angle is taken already: the bar's handler previews only when its position says
  // another angle, so the preview runs here.
  F.PreviewWhenLocked();
}
