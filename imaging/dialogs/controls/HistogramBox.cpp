/*
 * Draws the attached component's level counts into the back bitmap. Changes of appearance and size
 * end in Update, which clears the bitmap, fetches a fresh histogram if a component is attached and
 * invalidates the control. DrawHistogram starts with the whole bitmap and lets the ramp and the
 * labels take their strips from it; what remains, w columns from l and h rows from the top, holds
 * the bars or lines. The component is not owned but watched through free notifications, so that
 * its destruction clears the pointer.
 */
#include "imaging/dialogs/controls/HistogramBox.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <string>

#include "imaging/dialogs/controls/ControlText.h"
#include "imaging/model/support/MathUtils.h"
#include "imaging/processing/analysis/Statistics.h"
#include "imaging/processing/component/RastekProc.h"

namespace {

constexpr int kHistogramDefaultWidth = 256;
constexpr int kHistogramDefaultHeight = 105;

// The framework's dark green, which the platform's colour list does not carry.
constexpr TColor kGreenPen = 0x008000;

// The pointer to member lets the search for the largest count and the drawing loop share one table
// of kinds.
struct KindDrawing {
  THistogramKind kind;
  std::uint32_t THistogramItem::*count;
  TColor pen;
};
// The order in which the kinds are drawn, later ones over earlier ones.
constexpr std::array<KindDrawing, 4> kKinds = {{
    {hkRed, &THistogramItem::R, clRed},
    {hkGreen, &THistogramItem::G, kGreenPen},
    {hkBlue, &THistogramItem::B, clBlue},
    {hkGray, &THistogramItem::Gray, clBlack},
}};

// The level shown in column x of a drawing area w columns wide.
int LevelAt(int x, int w) { return static_cast<int>(static_cast<long double>(x) / w * kHistogramLevels); }

}  // namespace

// No component is attached yet, so this just fills the background.
THistogramBox::THistogramBox(TComponent* Owner) : TBackBitmapControl(Owner, kHistogramDefaultWidth, kHistogramDefaultHeight) {
  Update();
}

THistogramBox::~THistogramBox() = default;

// The notification moves along with the pointer: the old component stops reporting to this control
// and the new one starts.
void THistogramBox::SetAIEP(TRastekProc* Value) {
  if (proc_) proc_->RemoveFreeNotification(this);
  proc_ = Value;
  if (proc_) proc_->FreeNotification(this);
}

void THistogramBox::Notification(TComponent* AComponent, TOperation Operation) {
  TBackBitmapControl::Notification(AComponent, Operation);
  // Without this the next Update would call a destroyed component.
  if (Operation == opRemove && AComponent == proc_) proc_ = nullptr;
}

void THistogramBox::SetBackground(TColor Value) {
  background_ = Value;
  Update();
}

void THistogramBox::SetHistogramKind(THistogramKind Value) {
  if (Value == kind_) return;
  kind_ = Value;
  Update();
}

void THistogramBox::SetLabels(THistogramLabels Value) {
  if (Value == labels_) return;
  labels_ = Value;
  Update();
}

void THistogramBox::SetCompBar(bool Value) {
  if (Value == compBar_) return;
  compBar_ = Value;
  Update();
}

void THistogramBox::SetHistogramStyle(THistogramStyle Value) {
  if (Value == style_) return;
  style_ = Value;
  Update();
}

// Overrides the framework's Update. PaintNow calls the TCustomControl version by its qualified
// name, so showing the bitmap does not rebuild it.
void THistogramBox::Update() {
  TCanvas& c = *back_.Canvas();
  c.Brush.Color = background_;
  c.Brush.Style = bsSolid;
  c.FillRect(Rect(0, 0, back_.Width(), back_.Height()));
  if (proc_) DrawHistogram();
  Invalidate();
}

void THistogramBox::DrawHistogram() {
  std::array<THistogramItem, kHistogramLevels> hist{};
  proc_->GetHistogram(hist.data());
  std::uint32_t max = 0;
  for (const THistogramItem& item : hist) {
    for (const KindDrawing& k : kKinds) {
      if (kind_ & k.kind) max = std::max(max, item.*k.count);
    }
  }
  // Nothing counted in the selected kinds: leaves the plain background, without labels or ramp,
  // and keeps max from being a zero divisor below.
  if (max == 0) return;

  TCanvas& c = *back_.Canvas();
  c.Font = Font;
  int w = back_.Width(), h = back_.Height(), l = 0;
  const int fh = std::abs(FontHeight(Font));
  // An 8-point font is 11 pixels high, which makes the ramp 13 rows; with the gap of 2 it takes 15
  // from the drawing area.
  const int ch = static_cast<int>(fh * 1.2);
  if (compBar_) h -= ch + 2;
  // The axes take the labels' colour whether the count labels are shown or not.
  c.Pen.Color = Font.Color;
  c.Pen.Mode = pmCopy;
  c.Pen.Width = 1;
  const std::string maxText = std::to_string(max);
  // This step comes before the level labels and the ramp because both are placed by the l and w it
  // leaves.
  if (labels_ & hlVertical) {
    c.TextOut(0, h / 2, std::to_string(max / 2));
    c.TextOut(0, 0, maxText);
    const int labelWidth = c.TextWidth(maxText) + 2;
    w -= labelWidth;
    l += labelWidth;
  }
  // Labels 0, 64, 128 and 192 stand at the quarters of the width, 64 at l + 50 when w is 200,
  // while 255 is set flush with the right end.
  if (labels_ & hlHorizontal) {
    for (int i = 0; i < 4; ++i)
      c.TextOut(RoundL(64.0L * i / 256 * w) + l, h - fh - 1, std::to_string(64 * i));
    c.TextOut(l + w - c.TextWidth("255"), h - fh - 1, "255");
    h -= c.TextHeight(maxText) + 2;
    c.MoveTo(l - 1, 0);
    c.LineTo(l - 1, h);
    c.LineTo(l + w, h);
  }
  HistogramLeft = Left() + l;
  if (compBar_) DrawRamp(l, w, ch);

  for (const KindDrawing& k : kKinds) {
    if (!(kind_ & k.kind)) continue;
    c.Pen.Color = k.pen;
    // The bar's height in pixels, half of h for half the largest count. When w is below 256 some
    // levels have no column: at w = 200, column 3 shows level 3 and column 4 level 5.
    const auto top = [&](int x) { return RoundL(static_cast<long double>(hist[LevelAt(x, w)].*k.count) / max * h); };
    if (style_ == hsBars) {
      for (int x = 0; x < w; ++x) {
        // A level without pixels shows no bar, not even the bottom row's.
        if (hist[LevelAt(x, w)].*k.count == 0) continue;
        // LineTo leaves out its end point, so going to h - top - 2 fills top + 1 rows, and a small
        // count that rounds to height 0 still shows one pixel.
        c.MoveTo(x + l, h - 1);
        c.LineTo(x + l, h - top(x) - 2);
      }
    } else {
      c.MoveTo(l, h - 1);
      for (int x = 0; x < w; ++x) c.LineTo(x + l, h - 1 - top(x));
    }
  }
}

void THistogramBox::DrawRamp(int l, int w, int ch) {
  // Grey switches on all three channels, giving a ramp from black to white; red with green alone
  // runs to yellow.
  const bool red = kind_ & (hkRed | hkGray), green = kind_ & (hkGreen | hkGray), blue = kind_ & (hkBlue | hkGray);
  // A control shorter than the ramp shows the ramp's lower rows only.
  for (int row = std::max(back_.Height() - ch, 0); row < back_.Height(); ++row) {
    auto* pixels = static_cast<std::uint8_t*>(back_.ScanLine(row));
    for (int x = 0; x < w; ++x) {
      if (l + x < 0 || l + x >= back_.Width()) continue;
      // Rounding can reach 256 in a wide control, as for x = 999 of 1000, which would wrap to 0 in
      // a byte without the cap.
      const auto v = static_cast<std::uint8_t>(std::min(RoundL(static_cast<long double>(x) / w * 256), 255));
      std::uint8_t* bgr = pixels + 3 * (l + x);
      bgr[0] = blue ? v : 0;
      bgr[1] = green ? v : 0;
      bgr[2] = red ? v : 0;
    }
  }
}
