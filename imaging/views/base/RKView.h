#pragma once
// The base of the image views: a custom control with a background colour, a border, the
// resolution of the shown image and a list of bitmap-change observers. The processing and
// I/O components attach to any view through it: they read its image through the virtual
// operations below, register an observer to hear when the image objects are replaced, hand
// it the resolution of a loaded image, and ask it to lay itself out anew (Update) and
// announce the change (ImageChange).

#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

#include "imaging/model/support/ScreenValues.h"
#include "platform/rtl/core/SysUtils.h"
#include "platform/ui/controls/CustomControl.h"

class TBitmap;
class TRKBitmap;

// Posted by a worker thread to a view instead of calling Update; the single-image view
// answers it on the interface thread, other views ignore it.
constexpr UINT RKM_UPDATE = WM_USER + 7000;

// Destroying is true only while the view itself goes away; the observer then drops its
// reference to the view and does not remove itself (the view does).
using TRKBitmapChangeEvent = std::function<void(TObject* Sender, bool Destroying)>;
// Names no observer.
constexpr std::int32_t kNoObserver = -1;

// Raised by the operations that each kind of view must supply, on a view that does not.
class EAbstractError : public Exception {
 public:
  using Exception::Exception;
};

class TRKView : public TCustomControl {
 public:
  explicit TRKView(TComponent* Owner);
  ~TRKView() override;

  virtual void SetBackGround(TColor Color);
  virtual TBitmap* GetFBitmap() { return nullptr; }
  virtual TRKBitmap* GetRKBitmap() { return nullptr; }
  virtual TRKBitmap* GetAlphaChannel();
  virtual bool GetHasAlphaChannel();
  virtual void RemoveAlphaChannel(bool Merge);
  virtual void LockPaint();
  virtual std::int32_t UnLockPaint();
  virtual std::int32_t NPUnLockPaint();
  // 0 keeps the old value.
  virtual void SetDPIX(std::int32_t Value);
  virtual void SetDPIY(std::int32_t Value);
  virtual void SetDPI(std::int32_t X, std::int32_t Y);
  // May run on any thread (an I/O worker calls it after posting RKM_UPDATE).
  virtual void ImageChange() {}
  virtual void CallBitmapChangeEvents();

  // A handle of our own (never kNoObserver); the same callback registered twice is called
  // twice.
  std::int32_t RegisterBitmapChangeEvent(TRKBitmapChangeEvent Callback);
  // Handles that name no observer of this view are ignored.
  void RemoveBitmapChangeEvent(std::int32_t Handle);
  // Locked by whoever must keep other threads from drawing on the view for a while.
  TCanvas* GetCanvas() { return Canvas(); }

  TBorderStyle BorderStyle() const { return borderStyle_; }
  void SetBorderStyle(TBorderStyle Value);

  // Read directly by the components; written only through SetBackGround and SetDPI*.
  TColor Background = clBtnFace;
  std::int32_t DPIX = 0;
  std::int32_t DPIY = 0;
  // Held by an I/O worker thread while it writes the view's image; the view neither lays
  // itself out nor paints its image while it cannot take it (the worker posts RKM_UPDATE
  // when it is done).
  std::recursive_mutex ImageWriteLock;
  TNotifyEvent OnMouseEnter;
  TNotifyEvent OnMouseLeave;

 protected:
  // Tells the observers that the view goes away (Destroying true), once. A view whose
  // destructor frees its image calls it first, so that components writing the image on
  // worker threads are done before it goes.
  void CallDestroyingEvents();
  void MouseEnter() override;
  void MouseLeave() override;

 private:
  struct Observer {
    std::int32_t handle;
    TRKBitmapChangeEvent callback;
  };
  std::vector<Observer> observers_;
  TBorderStyle borderStyle_ = bsSingle;
};
