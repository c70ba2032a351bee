#pragma once
// A status bar of fixed-width panels, aligned to the bottom of its parent; progress bars;
// page controls.

#include <vector>

#include "platform/ui/controls/Controls.h"

enum TAlignment { taLeftJustify, taRightJustify, taCenter };

struct TStatusPanel {
  int Width = 50;
  TAlignment Alignment = taLeftJustify;
  AnsiString Text;
};

class TStatusBar : public TWinControl {
 public:
  explicit TStatusBar(TComponent* owner);

  TStatusPanel& AddPanel(int width, TAlignment alignment);
  int PanelCount() const { return static_cast<int>(panels_.size()); }
  const TStatusPanel& Panel(int index) const { return panels_.at(static_cast<std::size_t>(index)); }
  void SetPanelText(int index, const AnsiString& text);

 private:
  friend class StatusBarWidget;
  std::vector<TStatusPanel> panels_;
};

// A bar that fills from the left as Position runs from Min to Max.
class TProgressBar : public TControl {
 public:
  explicit TProgressBar(TComponent* owner);
  void SetRange(int min, int max);
  int Position() const;
  void SetPosition(int value);
};

class QTabWidget;
class TPageControl;

// One page of a page control, and its child; controls parented to it show on that page.
class TTabSheet : public TWinControl {
 public:
  explicit TTabSheet(TPageControl* pageControl);

  // Tab visibility and place in the page control.
  int PageIndex() const;
  bool TabVisible() const;
  void SetTabVisible(bool value);

 protected:
  void CaptionChanged() override;

 private:
  TPageControl* pageControl_;
};

class TPageControl : public TWinControl {
 public:
  explicit TPageControl(TComponent* owner);
  ~TPageControl() override;
  int PageCount() const;
  int ActivePageIndex() const;
  // Selecting a page in code fires neither event.
  void SetActivePageIndex(int index);
  QTabWidget* Tabs() const;
  // The room a page has, also before the control is first shown (the toolkit places its
  // pages only then).
  int PageWidth() const;
  int PageHeight() const;
  bool TabVisible(int index) const;
  void SetTabVisible(int index, bool value);

  // Around a page change by the user: OnChanging before it, OnChange after it.
  TNotifyEvent OnChanging;
  TNotifyEvent OnChange;

 private:
  bool selectingInCode_ = false;
  int shownIndex_ = -1;
  QMetaObject::Connection pageChanged_;
};

enum TUDBtnType { btNext, btPrev };

// A pair of arrow buttons: the upper one (btNext) raises Position by Increment, the lower
// one (btPrev) lowers it, within Min .. Max, round to the other end when Wrap is set; each
// click then runs OnClick with the button, also at a limit.
class TUpDown : public TWinControl {
 public:
  explicit TUpDown(TComponent* owner);

  int Min = 0;
  int Max = 100;
  int Increment = 1;
  bool Wrap = false;
  int Position() const { return position_; }
  void SetPosition(int value);

  std::function<void(TObject* Sender, TUDBtnType Button)> OnClick;
  // What a click on one of the arrows does.
  void ClickButton(TUDBtnType button);

 private:
  int position_ = 0;
};
