#pragma once
// A control that draws the 256-level histogram of a processing component's image: the red,
// green, blue and grey counts as bars or lines, scaled so that the largest count of the
// selected kinds reaches the top, with optional count and level labels and a colour ramp
// under the levels. It keeps no histogram: every Update asks the component afresh, and its
// user calls Update after the image changed.

#include <cstdint>

#include "platform/gfx/Font.h"
#include "imaging/dialogs/controls/BackBitmapControl.h"

class TRastekProc;

// Sets of the kinds drawn and of the labels shown.
using THistogramKind = unsigned;
constexpr THistogramKind hkRed = 1, hkGreen = 2, hkBlue = 4, hkGray = 8;
using THistogramLabels = unsigned;
constexpr THistogramLabels hlVertical = 1, hlHorizontal = 2;
enum THistogramStyle { hsBars, hsLines };

class THistogramBox : public TBackBitmapControl {
 public:
  explicit THistogramBox(TComponent* Owner);
  ~THistogramBox() override;

  // Redraws the back bitmap from the component's histogram and invalidates the control.
  void Update() override;

  TRastekProc* AttachedRastekProc() const { return proc_; }
  // Does not redraw.
  void SetAIEP(TRastekProc* Value);
  TColor Background() const { return background_; }
  // Redraws even when the colour is the same.
  void SetBackground(TColor Value);
  // The other setters redraw only when the value changes.
  THistogramKind GetHistogramKind() const { return kind_; }
  void SetHistogramKind(THistogramKind Value);
  THistogramLabels GetLabels() const { return labels_; }
  void SetLabels(THistogramLabels Value);
  bool CompBar() const { return compBar_; }
  void SetCompBar(bool Value);
  THistogramStyle HistogramStyle() const { return style_; }
  void SetHistogramStyle(THistogramStyle Value);
  // The labels' font.
  TFont Font;

  // The left edge of the drawing area in the parent's coordinates, as of the last Update.
  std::int32_t HistogramLeft = 0;

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void Resized() override { Update(); }

 private:
  void DrawHistogram();
  // The colour ramp under the levels, in the ch bottom rows.
  void DrawRamp(int l, int w, int ch);

  TRastekProc* proc_ = nullptr;
  TColor background_ = clWhite;
  THistogramKind kind_ = hkGray;
  THistogramLabels labels_ = hlVertical | hlHorizontal;
  bool compBar_ = true;
  THistogramStyle style_ = hsBars;
};
