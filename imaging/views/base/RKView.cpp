#include "imaging/views/base/RKView.h"

#include <atomic>

namespace {

// Handles are unique in the process, so a handle of one view never names an observer of
// another.
std::int32_t NextObserverHandle() {
  static std::atomic<std::int32_t> last{0};
  std::int32_t handle = ++last;
  if (handle <= 0) {  // after two billion registrations: start again
    last = 1;
    handle = 1;
  }
  return handle;
}

[[noreturn]] void Abstract() { throw EAbstractError("Abstract Error"); }

}  // namespace

TRKView::TRKView(TComponent* Owner) : TCustomControl(Owner) {
  SetClientEdge(true);
  SetColor(Background);
}

TRKView::~TRKView() { CallDestroyingEvents(); }

void TRKView::CallDestroyingEvents() {
  // Entry 0 first, each told once; an observer may not remove itself in answer.
  while (!observers_.empty()) {
    const TRKBitmapChangeEvent callback = std::move(observers_.front().callback);
    observers_.erase(observers_.begin());
    if (callback) callback(this, true);
  }
}

void TRKView::SetBackGround(TColor Color) { Background = Color; }

TRKBitmap* TRKView::GetAlphaChannel() { Abstract(); }
bool TRKView::GetHasAlphaChannel() { Abstract(); }
void TRKView::RemoveAlphaChannel(bool) { Abstract(); }
void TRKView::LockPaint() { Abstract(); }
std::int32_t TRKView::UnLockPaint() { Abstract(); }
std::int32_t TRKView::NPUnLockPaint() { Abstract(); }

void TRKView::SetDPIX(std::int32_t Value) {
  if (Value != 0) DPIX = Value;
}

void TRKView::SetDPIY(std::int32_t Value) {
  if (Value != 0) DPIY = Value;
}

void TRKView::SetDPI(std::int32_t X, std::int32_t Y) {
  SetDPIX(X);
  SetDPIY(Y);
}

void TRKView::CallBitmapChangeEvents() {
  // The count is taken once: observers added during the walk are not called this time.
  const std::size_t count = observers_.size();
  for (std::size_t i = 0; i < count && i < observers_.size(); ++i) {
    const TRKBitmapChangeEvent callback = observers_[i].callback;
    if (callback) callback(this, false);
  }
}

std::int32_t TRKView::RegisterBitmapChangeEvent(TRKBitmapChangeEvent Callback) {
  const std::int32_t handle = NextObserverHandle();
  observers_.push_back({handle, std::move(Callback)});
  return handle;
}

void TRKView::RemoveBitmapChangeEvent(std::int32_t Handle) {
  if (Handle <= kNoObserver) return;
  std::erase_if(observers_, [Handle](const Observer& o) { return o.handle == Handle; });
}

void TRKView::SetBorderStyle(TBorderStyle Value) {
  if (Value == borderStyle_) return;
  borderStyle_ = Value;
  SetClientEdge(Value == bsSingle);
}

void TRKView::MouseEnter() {
  if (OnMouseEnter) OnMouseEnter(this);
}

void TRKView::MouseLeave() {
  if (OnMouseLeave) OnMouseLeave(this);
}
