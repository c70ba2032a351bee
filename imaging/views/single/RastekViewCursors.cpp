// The single-image view's cursors, drawn here as 32 x 32 pictures with a white halo, and its
// keys and focus.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <tuple>
#include <vector>

#include "imaging/views/single/RastekView.h"
#include "platform/gfx/Bitmap.h"
#include "platform/ui/controls/ExtCtrls.h"

namespace {

constexpr int kCursorSize = 32;

// Strokes of one-pixel lines; each pixel gets a black core and a white ring around it.
class CursorPicture {
 public:
  // Integer line stepping with both ends included; a line of one point yields that pixel. `err`
  // starts at dx + dy, with dy held negative: (0,0) to (3,1) starts at 2 and yields (0,0), (1,0),
  // (2,1), (3,1).
  void Line(int x0, int y0, int x1, int y1) {
    const int dx = std::abs(x1 - x0);
    const int dy = -std::abs(y1 - y0);
    const int sx = x0 < x1 ? 1 : -1;
    const int sy = y0 < y1 ? 1 : -1;
    int err = dx + dy;
    for (;;) {
      core_.push_back({x0, y0});
      if (x0 == x1 && y0 == y1) break;
      // Both tests read this one doubled value, so a single pass can step in x and y and move
      // diagonally.
      const int e2 = 2 * err;
      if (e2 >= dy) {
        err += dy;
        x0 += sx;
      }
      if (e2 <= dx) {
        err += dx;
        y0 += sy;
      }
    }
  }
  void Box(int x0, int y0, int x1, int y1) {
    Line(x0, y0, x1, y0);
    Line(x1, y0, x1, y1);
    Line(x1, y1, x0, y1);
    Line(x0, y1, x0, y0);
  }
  // A double-headed arrow from (x0, y0) to (x1, y1), heads of 3 pixels.
  void Arrow(int x0, int y0, int x1, int y1) {
    Line(x0, y0, x1, y1);
    // The shaft's direction as signs; the heads are symmetrical about it only for horizontal,
    // vertical and 45 degree arrows.
    const int ux = (x1 > x0) - (x1 < x0);
    const int uy = (y1 > y0) - (y1 < y0);
    // s points the barbs back along the shaft from either end. For (15,4) to (15,26) the upper
    // head runs from the tip to (12,7) and (18,7).
    for (const auto& [x, y, s] : {std::tuple{x0, y0, 1}, std::tuple{x1, y1, -1}}) {
      Line(x, y, x + s * 3 * (ux - uy), y + s * 3 * (uy + ux));
      Line(x, y, x + s * 3 * (ux + uy), y + s * 3 * (uy - ux));
    }
  }
  void Plus(int cx, int cy) {
    Line(cx - 2, cy, cx + 2, cy);
    Line(cx, cy - 2, cx, cy + 2);
  }
  void Minus(int cx, int cy) { Line(cx - 2, cy, cx + 2, cy); }
  void Ellipse(int cx, int cy, int r) {
    // 64 steps close the ring at the radius of 8 used here: neighbouring points lie about 0.8
    // pixels apart before rounding. Beyond a radius of about 10 the spacing exceeds one pixel and
    // gaps can appear.
    for (int a = 0; a < 64; ++a) {
      const double t = a * 6.283185307179586 / 64;
      core_.push_back({cx + static_cast<int>(std::lround(std::cos(t) * r)), cy + static_cast<int>(std::lround(std::sin(t) * r))});
    }
  }

  void Register(TCursor id, int hotX, int hotY) const {
    TBitmap image;
    image.SetPixelFormat(pf32bit);
    image.SetSize(kCursorSize, kCursorSize);
    for (int y = 0; y < kCursorSize; ++y) {
      auto* row = static_cast<std::uint32_t*>(image.ScanLine(y));
      // Zero is both full transparency and the mark of a pixel not yet written, which `put` tests
      // for.
      std::fill(row, row + kCursorSize, 0u);
    }
    const auto put = [&image](int x, int y, std::uint32_t argb, bool over) {
      if (x < 0 || y < 0 || x >= kCursorSize || y >= kCursorSize) return;
      std::uint32_t& pixel = static_cast<std::uint32_t*>(image.ScanLine(y))[x];
      if (over || pixel == 0) pixel = argb;
    };
    // The whole halo goes down before the cores. Painting stroke by stroke would let one stroke's
    // white ring interrupt the black of a neighbour.
    for (const TPoint& p : core_) {
      for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) put(p.x + dx, p.y + dy, 0xFFFFFFFFu, false);
      }
    }
    for (const TPoint& p : core_) put(p.x, p.y, 0xFF000000u, true);
    SetScreenCursor(id, image, hotX, hotY);
  }

 private:
  std::vector<TPoint> core_;
};

// A cross of four arms with a gap at the centre (15, 15), as the crosshair cursors share.
void Crosshair(CursorPicture& p, int gap) {
  // A gap of 0 joins the arms at (15,15); a gap of 5 ends them at 10 and 20.
  p.Line(15, 2, 15, 15 - gap);
  p.Line(15, 15 + gap, 15, 28);
  p.Line(2, 15, 15 - gap, 15);
  p.Line(15 + gap, 15, 28, 15);
}

}  // namespace

void LoadRastekViewCursors() {
  static bool loaded = false;
  if (loaded) return;
  loaded = true;
  // The lens is centred on (11,11), also the hot spot, so the zoom applies where the glass points.
  // Two adjacent lines thicken the handle.
  const auto magnifier = [](CursorPicture& p) {
    p.Ellipse(11, 11, 8);
    p.Line(17, 17, 27, 27);
    p.Line(18, 17, 28, 27);
  };
  {
    CursorPicture p;
    magnifier(p);
    p.Minus(11, 11);
    p.Register(crRKZoomOut, 11, 11);
  }
  {
    CursorPicture p;
    magnifier(p);
    p.Plus(11, 11);
    p.Register(crRKZoomIn, 11, 11);
  }
  {
    CursorPicture p;
    Crosshair(p, 0);
    p.Register(crRKCross, 15, 15);
  }
  {
    CursorPicture p;
    p.Box(4, 14, 16, 24);
    p.Line(10, 14, 20, 4);
    p.Line(16, 14, 26, 4);
    p.Line(16, 24, 26, 14);
    p.Line(20, 4, 26, 4);
    p.Line(26, 4, 26, 14);
    p.Register(crRKEraser, 4, 24);
  }
  {
    CursorPicture p;
    // An open hand: four fingers over a palm.
    for (int f = 0; f < 4; ++f) p.Box(8 + 4 * f, 4 + (f == 0 || f == 3 ? 3 : 0), 10 + 4 * f, 16);
    p.Box(8, 16, 23, 26);
    p.Line(8, 20, 3, 14);
    p.Register(crRKHand, 15, 15);
  }
  {
    CursorPicture p;
    p.Line(3, 28, 24, 7);
    p.Line(7, 28, 27, 8);
    p.Line(24, 7, 27, 8);
    p.Line(3, 28, 7, 28);
    p.Register(crRKPen, 3, 28);
  }
  {
    CursorPicture p;
    Crosshair(p, 3);
    p.Register(crRKCross1, 15, 15);
  }
  // sign picks the badge: positive a plus, negative a minus, 0 none. Centred at (24,24), it stays
  // clear of the arms on row and column 15.
  const auto crossWith = [](TCursor id, int gap, int sign) {
    CursorPicture p;
    Crosshair(p, gap);
    if (sign > 0) p.Plus(24, 24);
    if (sign < 0) p.Minus(24, 24);
    p.Register(id, 15, 15);
  };
  crossWith(crRKCross3, 5, 0);
  crossWith(crRKCross3Plus, 5, 1);
  crossWith(crRKCross3Minus, 5, -1);
  {
    CursorPicture p;
    Crosshair(p, 5);
    p.Box(13, 13, 17, 17);
    p.Register(crRKCross2, 15, 15);
  }
  const auto cross2With = [](TCursor id, int sign) {
    CursorPicture p;
    Crosshair(p, 5);
    p.Box(13, 13, 17, 17);
    if (sign > 0) p.Plus(24, 24);
    if (sign < 0) p.Minus(24, 24);
    p.Register(id, 15, 15);
  };
  cross2With(crRKCross2Plus, 1);
  cross2With(crRKCross2Minus, -1);
  const auto arrow = [](TCursor id, int x0, int y0, int x1, int y1) {
    CursorPicture p;
    p.Arrow(x0, y0, x1, y1);
    p.Register(id, 15, 15);
  };
  // Each arrow's ends lie evenly about (15,15), the hot spot; moving one end means moving the
  // other.
  arrow(crRKMoveNWSE, 6, 6, 24, 24);
  arrow(crRKMoveNS, 15, 4, 15, 26);
  arrow(crRKMoveNESW, 24, 6, 6, 24);
  arrow(crRKMoveWE, 4, 15, 26, 15);
  {
    CursorPicture p;
    p.Arrow(15, 3, 15, 27);
    p.Arrow(3, 15, 27, 15);
    p.Register(crRKMove, 15, 15);
  }
}

void TRastekView::SetCursor(TCursor Value) {
  cursor_ = Value;
  SetTempCursor(Value);
}

// The qualified call reaches the control's own setter and leaves `cursor_` alone. Unqualified, it
// would call the view's SetCursor, which calls back here without end.
void TRastekView::SetTempCursor(TCursor Value) { TCustomControl::SetCursor(Value); }

// There is one slot: a second save before a restore replaces the first resting cursor.
void TRastekView::SaveCursor(TCursor Value) {
  savedCursor_ = cursor_;
  SetCursor(Value);
}

// The slot is kept, so restoring again gives the same cursor; before any save it gives crRKCross3.
void TRastekView::RestoreCursor() { SetCursor(savedCursor_); }

std::uint32_t TRastekView::GetDelayTimer() const { return animationTimer_->Interval(); }

// The outline timer's steps also count down the delayed zoom filter and outline, so a longer
// interval stretches those delays: 4 steps at 100 ms last about 400 ms.
void TRastekView::SetDelayTimer(std::uint32_t Milliseconds) { animationTimer_->SetInterval(Milliseconds); }

bool TRastekView::DoKeyDown(WORD& Key, TShiftState Shift) {
  // The virtual key codes from VK_PRIOR to VK_DOWN are contiguous: the page keys, End, Home and
  // the four arrows.
  if (Key >= VK_PRIOR && Key <= VK_DOWN) WantSpecialKey(Key, Shift);
  const bool consumed = TCustomControl::DoKeyDown(Key, Shift);
  if ((Shift & ssShift) && ShiftAddsSelection) {
    // The test reads the resting cursor, not the shown one, so repeated key-downs give the same
    // result. Only the temporary cursor changes, which lets DoKeyUp undo it from `cursor_`.
    if (cursor_ == crRKCross3) SetTempCursor(crRKCross3Plus);
    if (cursor_ == crRKCross2) SetTempCursor(crRKCross2Plus);
  }
  return consumed;
}

bool TRastekView::DoKeyUp(WORD& Key, TShiftState Shift) {
  // Releasing Shift itself may still report it among the modifiers.
  const bool shiftHeld = (Shift & ssShift) != 0 && Key != VK_SHIFT;
  // Key is passed by reference and a handler may change it, so the Shift test is made beforehand.
  const bool consumed = TCustomControl::DoKeyUp(Key, Shift);
  // Any key released while Shift is up brings back the resting cursor, replacing whatever
  // temporary one is shown.
  if (!shiftHeld && ShiftAddsSelection) SetTempCursor(cursor_);
  return consumed;
}

bool TRastekView::WantSpecialKey(WORD Key, TShiftState Shift) {
  if (Key < VK_PRIOR || Key > VK_DOWN) return false;
  WORD key = Key;
  // The handler's answer is dropped: a key in the range counts as taken either way.
  DoKeyUp(key, Shift);
  return true;
}

// Gaining and losing focus are treated alike, so the argument is ignored.
void TRastekView::FocusChanged(bool) { Invalidate(); }
