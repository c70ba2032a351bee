#pragma once
// A control that paints itself on a back surface of its own: a 32-bit framework bitmap the
// size of its client area. Its Canvas draws on that surface at any time on the interface
// thread, inside Paint or not (rubber bands, animated outlines and scrolling draw outside
// it), and the window shows the surface. Invalidate and InvalidateRect mark what Paint must
// draw anew; Paint then runs with the bounds of the marked area as UpdateRect, on a
// surface whose marked area was cleared to Color.
//
// Around the client area the control may carry a sunken edge and a horizontal and a
// vertical scroll bar (see ScrollBars.h), of the layer's fixed sizes. Whenever the client
// area changes size (the control is resized, a bar shows or hides, the edge changes) the
// control receives WM_SIZE with the new client width and height, before the call that
// changed it returns.

#include <array>
#include <cstdint>
#include <memory>

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Canvas.h"
#include "platform/gfx/Rect.h"
#include "platform/ui/controls/Controls.h"
#include "platform/ui/controls/ScrollBars.h"

class QScrollBar;

// A control's border: bsSingle is the sunken client edge.
enum TBorderStyle : std::uint8_t { bsNone, bsSingle };

class TCustomControl : public TWinControl {
 public:
  explicit TCustomControl(TComponent* owner);
  ~TCustomControl() override;

  TCanvas* Canvas();
  TColor Color() const { return color_; }
  void SetColor(TColor color);
  void Invalidate();
  // Adds the rectangle (cut to the client area) to what Paint draws anew.
  void InvalidateRect(const TRect& rect);
  // Paints what is marked, and shows the surface, now.
  virtual void Update();
  // Shows the surface again over the rectangle, without painting it anew: for what the
  // window draws over the surface (the caret, see Caret.h).
  void RedrawOverSurface(const TRect& rect);
  // Moves the surface's pixels inside `clip` (the client area when null) by (dx, dy) and
  // marks the strip they uncover, so that scrolling repaints only what comes into view.
  void ScrollWindow(int dx, int dy, const TRect* clip = nullptr);
  // The bounds of what Paint draws anew; valid while Paint runs.
  const TRect& UpdateRect() const { return updateRect_; }
  // A window of its own above all others, without a frame, that lets the mouse through to
  // the windows below it (for hints).
  void SetPopupStyle();

  void SetBounds(int left, int top, int width, int height) override;
  int ClientWidth() const override;
  int ClientHeight() const override;
  // An opaque control paints every pixel of what is marked itself: Paint finds the marked
  // area as it was, not cleared to Color.
  void SetOpaque(bool value) { opaque_ = value; }
  bool ClientEdge() const { return clientEdge_; }
  void SetClientEdge(bool value);

  // The bar calls behind the handle functions of ScrollBars.h; `bar` is SB_HORZ or SB_VERT
  // (SB_BOTH for ShowScrollBar and EnableScrollBar).
  int SetScrollInfo(int bar, const SCROLLINFO& info, bool redraw);
  bool GetScrollInfo(int bar, SCROLLINFO& info) const;
  int SetScrollPos(int bar, int pos, bool redraw);
  void ShowScrollBar(int bar, bool show);
  void EnableScrollBar(int bar, UINT arrows);
  bool ScrollBarVisible(int bar) const;
  bool ScrollBarEnabled(int bar) const;

 protected:
  friend class CustomControlWidget;
  friend class SurfaceCanvas;
  virtual void Paint() {}
  QPoint ClientOrigin() const override;

 private:
  struct Bar {
    SCROLLINFO info;
    bool visible = false;
    bool enabled = true;
    QScrollBar* widget = nullptr;
  };

  // Sizes the surface to the client area; a new size marks all of it.
  void FitSurface();
  void PaintMarked();
  // Places the bars around the client area and sends WM_SIZE when the client size changed.
  void LayoutFrame();
  QScrollBar* BarWidget(int bar);
  void SyncBarWidget(int bar);
  // Sends the bar's WM_HSCROLL / WM_VSCROLL.
  void SendScroll(int bar, WORD code, int pos);
  void ClampPosition(SCROLLINFO& info) const;

  TColor color_ = clBtnFace;
  TBitmap surface_;
  std::unique_ptr<TCanvas> canvas_;
  TRect invalid_{0, 0, 0, 0};
  TRect updateRect_{0, 0, 0, 0};
  bool painting_ = false;
  bool clientEdge_ = false;
  bool opaque_ = false;
  std::array<Bar, 2> bars_;
  int lastClientWidth_ = -1;
  int lastClientHeight_ = -1;
};
