// The ruler's picture: the grip area with its grips, then the scale band over it.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "imaging/dialogs/controls/ControlText.h"
#include "imaging/dialogs/controls/PolygonFill.h"
#include "imaging/dialogs/controls/RulerBox.h"
#include "platform/rtl/core/SysUtils.h"

std::vector<TPoint> TRulerBox::GetGripPoly(int i) const {
  if (!ValidGrip(i)) return {};
  const int p = GetXGripPos(i);
  const int h = gripBaseDim_ / 2;
  const int q = gripBaseDim_ / 4;
  const int rh = GetRulerHeight();
  const bool up = gripsDir_ == gdUp;
  const int a = up ? rh : Thickness() - 1 - rh;
  const int f = up ? Thickness() - 1 : 0;
  // Points as (along the ruler, across it).
  std::vector<TPoint> along;
  switch (grips_[i].Kind) {
    case gkTriangle:
      along = {{p - h, f}, {p + h, f}, {p, a}};
      break;
    case gkLeftTriangle:
      along = {{p - h, f}, {p, f}, {p, a}};
      break;
    case gkRightTriangle:
      along = {{p, f}, {p + h, f}, {p, a}};
      break;
    case gkArrow: {
      const int m = up ? a + (f - a) / 3 : f + 2 * ((a - f) / 3);
      along = {{p - q, f}, {p + q, f}, {p + q, m}, {p + h, m}, {p, a}, {p - h, m}, {p - q, m}};
      break;
    }
    case gkArrow2: {
      const int n = up ? a + (f - a) / 2 : f + (a - f) / 2;
      along = {{p - h, f}, {p + h, f}, {p + h, n}, {p, a}, {p - h, n}};
      break;
    }
  }
  if (rulerDir_ == rdVertical) {
    for (TPoint& pt : along) pt = {pt.y, pt.x};
  }
  return along;
}

void TRulerBox::RepaintGrips() {
  const int w = back_.Width(), h = back_.Height(), rh = GetRulerHeight();
  TCanvas& c = *back_.Canvas();
  TRect area;
  if (rulerDir_ == rdHorizontal)
    area = gripsDir_ == gdUp ? Rect(0, rh, w, h) : Rect(0, 0, w, h - rh);
  else
    area = gripsDir_ == gdUp ? Rect(rh, 0, w, h) : Rect(0, 0, w - rh, h);
  c.Brush.Color = background_;
  c.Brush.Style = bsSolid;
  c.FillRect(area);
  c.Pen.Color = clBlack;
  c.Pen.Mode = pmCopy;
  c.Pen.Width = 1;
  for (int i = 0; i < GripsCount(); ++i) DrawPolygon(c, GetGripPoly(i), grips_[i].Col);
}

void TRulerBox::RepaintRuler() {
  if (!ruler_) return;
  const int w = back_.Width(), h = back_.Height(), rh = GetRulerHeight();
  TCanvas& c = *back_.Canvas();
  TRect band;
  if (rulerDir_ == rdHorizontal)
    band = gripsDir_ == gdUp ? Rect(0, 0, w, rh + 1) : Rect(0, h - rh, w, h);
  else
    band = gripsDir_ == gdUp ? Rect(0, 0, rh, h) : Rect(w - rh, 0, w, h);
  c.Brush.Color = rulerColor_;
  c.Brush.Style = bsSolid;
  c.FillRect(band);
  c.Font = Font;
  c.Pen.Color = Font.Color;
  c.Pen.Mode = pmCopy;
  c.Pen.Width = 1;
  DrawTicks(frequency_, rh / 4, false);
  DrawTicks(labelFreq_, rh / 2, true);
}

void TRulerBox::DrawTicks(double frequency, int length, bool labelled) {
  // Ticks closer than a pixel would only fill the band; and there would be too many.
  if (frequency * dotPerUnit_ < 1.0) return;
  const double count = std::trunc(LengthInUnits() / frequency) + 2;
  if (count < 0) return;
  const int w = back_.Width(), h = back_.Height(), rh = GetRulerHeight();
  const bool up = gripsDir_ == gdUp;
  // The base line across the strip, and the sign of the way toward the outer edge.
  const int base = up ? rh : (rulerDir_ == rdHorizontal ? h : w) - rh;
  const int toward = up ? -length : length;
  TCanvas& c = *back_.Canvas();
  const double first = std::trunc(viewPos_ / frequency);
  for (int k = 0; k < static_cast<int>(count); ++k) {
    const double value = frequency * (first + k);
    const int t = ToPixel((value - viewPos_) * dotPerUnit_);
    if (rulerDir_ == rdHorizontal) {
      c.MoveTo(t, base);
      c.LineTo(t, base + toward);
    } else {
      c.MoveTo(base, t);
      c.LineTo(base + toward, t);
    }
    // A tick beyond an end shows no label: moved in, it would lie over its neighbour's.
    if (labelled && t >= 0 && t < Length()) DrawLabel(t, RulerLabelText(value, hexLabels_));
  }
}

std::string RulerLabelText(double value, bool hex) {
  if (!hex) return FloatToStr(value);
  const double whole = std::trunc(std::abs(value));
  // Values beyond 64 bits (or undefined) have no digits to show.
  const unsigned long long magnitude = whole < 1.8e19 ? static_cast<unsigned long long>(whole) : 0;
  char digits[24];
  std::snprintf(digits, sizeof digits, "%llX", magnitude);
  return (value < 0 && magnitude > 0 ? "-" : "") + std::string(digits);
}

void TRulerBox::DrawLabel(int t, const std::string& text) {
  TCanvas& c = *back_.Canvas();
  c.Brush.Style = bsClear;
  const int tw = c.TextWidth(text);
  const int w = back_.Width(), h = back_.Height();
  const bool up = gripsDir_ == gdUp;
  // Where the text begins along the ruler, centred on its tick (turned up, it runs from its
  // far end); a label near an end moves in rather than be cut, one longer than the ruler
  // starts at its start.
  const bool turnedUp = rulerDir_ == rdVertical && up;
  const int centred = turnedUp ? t + tw / 2 - tw : t - tw / 2;
  const int start = std::max(0, std::min(centred, Length() - tw));
  if (rulerDir_ == rdHorizontal)
    c.TextOut(start, up ? 0 : h - std::abs(FontHeight(Font)), text);
  else if (up)
    TextOutTurned(c, 0, start + tw, text, TextTurn::CounterClockwise);
  else
    TextOutTurned(c, w, start, text, TextTurn::Clockwise);
  c.Brush.Style = bsSolid;
}
