#pragma once
// A horizontal or vertical strip with an optional scale band (minor and labelled ticks) and
// coloured grips that the user drags along it. Positions are in units: DotPerUnit pixels make
// one unit and ViewPos is the unit at the strip's start, so the strip shows a window of the
// unit axis, which scrolls one pixel per step of a timer while a grip is dragged past either
// end. Everything is drawn into a 24-bit back bitmap of the control's size; Paint copies it.

#include <functional>
#include <string>
#include <vector>

#include "platform/gfx/Font.h"
#include "platform/gfx/Point.h"
#include "platform/gfx/Rect.h"
#include "imaging/dialogs/controls/BackBitmapControl.h"

class TTimer;

enum TGripsDir { gdUp, gdDown };
enum TRulerDir { rdHorizontal, rdVertical };
enum TGripKind { gkTriangle, gkLeftTriangle, gkRightTriangle, gkArrow, gkArrow2 };

using TRulerGripEvent = std::function<void(TObject* Sender, int Grip)>;
using TRulerClickEvent = std::function<void(TObject* Sender, double ps)>;

// A labelled tick's text: with `hex`, the upper-case hexadecimal digits of the value's
// whole part without leading zeros, "-" before those of a negative value; else the value
// with up to 15 significant digits.
std::string RulerLabelText(double value, bool hex);

class TRulerBox : public TBackBitmapControl {
 public:
  explicit TRulerBox(TComponent* Owner);
  ~TRulerBox() override;

  // Redraws the back bitmap and invalidates the control.
  void Update() override;

  double ViewPos() const { return viewPos_; }
  void SetViewPos(double v);
  TColor Background() const { return background_; }
  void SetBackground(TColor v);
  int GripBaseDim() const { return gripBaseDim_; }
  void SetGripBaseDim(int v);
  TGripsDir GripsDir() const { return gripsDir_; }
  void SetGripsDir(TGripsDir v);
  bool Ruler() const { return ruler_; }
  void SetRuler(bool v);
  // Non-positive (and not-a-number) values are ignored: every position divides by it.
  double DotPerUnit() const { return dotPerUnit_; }
  void SetDotPerUnit(double v);
  // Units between ticks; non-positive values are ignored.
  double Frequency() const { return frequency_; }
  void SetFrequency(double v);
  double LabelFreq() const { return labelFreq_; }
  void SetLabelFreq(double v);
  TColor RulerColor() const { return rulerColor_; }
  void SetRulerColor(TColor v);
  TRulerDir RulerDir() const { return rulerDir_; }
  void SetRulerDir(TRulerDir v);
  // The range the view may show; used only while ViewMax > ViewMin. Setting one also sets
  // that limit of every grip.
  double ViewMin() const { return viewMin_; }
  void SetViewMin(double v);
  double ViewMax() const { return viewMax_; }
  void SetViewMax(double v);
  // DotPerUnit follows the length so that ViewMin .. ViewMax fills it (while that range is
  // not empty).
  bool FitInView() const { return fitInView_; }
  void SetFitInView(bool v);
  bool HexLabels() const { return hexLabels_; }
  void SetHexLabels(bool v);
  // The label font; its height sets the band's.
  TFont Font;
  using TControl::SetFont;
  void SetFont(const TFont& font);

  int GripsCount() const { return static_cast<int>(grips_.size()); }
  // A negative count counts as 0.
  void SetGripsCount(int n);
  // Getters give 0 for an index outside 0 .. GripsCount - 1, setters ignore it.
  double GripsPos(int i) const;
  void SetGripsPos(int i, double v);
  TColor GripsCol(int i) const;
  void SetGripsCol(int i, TColor v);
  TGripKind GripsKind(int i) const;
  void SetGripsKind(int i, TGripKind v);
  double GripsMin(int i) const;
  void SetGripsMin(int i, double v);
  double GripsMax(int i) const;
  void SetGripsMax(int i, double v);

  // The grip grabbed by the left button, -1 for none.
  int DraggedGrip() const { return draggedGrip_; }
  // The band's thickness in pixels, 0 without band.
  int GetRulerHeight() const;
  // The grip's pixel along the ruler.
  int GetXGripPos(int i) const;
  // The highest grip index whose bounds hold the client point; -1 for none.
  int GetClickedGrip(int x, int y) const;
  std::vector<TPoint> GetGripPoly(int i) const;
  TRect GetGripRect(int i) const;

  TRulerGripEvent OnRulerPosChange;
  TRulerGripEvent OnRulerGripClick;
  TRulerGripEvent OnRulerGripDblClick;
  TRulerClickEvent OnRulerClick;

 protected:
  void Resized() override { Update(); }
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;

 private:
  struct Grip {
    double Pos = 0.0;
    TColor Col = clBtnFace;
    TGripKind Kind = gkTriangle;
    double Min = 0.0;
    double Max = 0.0;
  };
  // Which way the view scrolls while a grip is dragged beyond an end.
  enum class Scroll { None, TowardStart, TowardEnd };

  // Rounded half to even, held within a billion pixels.
  static int ToPixel(double value);
  bool ValidGrip(int i) const { return i >= 0 && i < GripsCount(); }
  // Length along the ruler in pixels, and across it.
  int Length() const;
  int Thickness() const;
  double LengthInUnits() const { return Length() / dotPerUnit_; }
  void ClampView();
  double LimitedPos(int i, double v) const;
  void ClampGrips();
  void RepaintGrips();
  void RepaintRuler();
  void DrawTicks(double frequency, int length, bool labelled);
  void DrawLabel(int t, const std::string& text);
  // Moves the grabbed grip to follow a pointer at c along the ruler, inside the strip.
  void DragTo(int c);
  // Where the pointer lies beyond the strip's ends, if it does.
  Scroll ScrollWay() const;
  void ScrollStep();
  void StopScrolling();

  TColor background_ = clBtnFace;
  std::vector<Grip> grips_;
  int gripBaseDim_ = 12;
  int draggedGrip_ = -1;
  int dragStart_ = 0;
  TPoint pressPoint_;
  // The pointer's last client position during a drag.
  TPoint pointer_;
  TGripsDir gripsDir_ = gdUp;
  bool ruler_ = true;
  double viewPos_ = 0.0;
  double dotPerUnit_ = 1.0;
  double frequency_ = 10.0;
  double labelFreq_ = 40.0;
  TColor rulerColor_ = clBtnFace;
  TRulerDir rulerDir_ = rdHorizontal;
  double viewMin_ = 0.0;
  double viewMax_ = 0.0;
  bool fitInView_ = false;
  bool hexLabels_ = false;
  // Steps the view while a grip is dragged beyond an end.
  TTimer* scrollTimer_ = nullptr;
  Scroll scroll_ = Scroll::None;
};
