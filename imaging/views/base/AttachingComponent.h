#pragma once
// The base of the non-visual components that work on one raster (the processing and the
// I/O component): the raster is an empty one of the component's own after construction, a
// framework bitmap or an image control's picture bitmap wrapped in a raster of its own, a
// caller's raster, or an attached view's raster (or the view's framework bitmap wrapped in
// a raster of its own). A borrowed raster is never emptied or freed by the component:
// detaching only drops the reference and leaves the component with an empty raster of its
// own again. An attached view or image control that is freed is forgotten the same way.

#include <cstdint>
#include <memory>

#include "imaging/model/raster/RKBitmap.h"
#include "platform/rtl/objects/Classes.h"

class TBitmap;
class TImage;
class TRKView;

class TRKAttachingComponent : public TComponent {
 public:
  explicit TRKAttachingComponent(TComponent* Owner);
  ~TRKAttachingComponent() override;

  // At most one of a view, an image control, a framework bitmap and a caller's raster is
  // in force.
  TRKView* AttachedRastek() const { return view_; }
  void SetAttachedRastek(TRKView* View);
  TBitmap* AttachedBitmap() const { return attachedBitmap_; }
  // Null while a view or an image control is attached leaves it attached.
  void SetAttachedBitmap(TBitmap* Bitmap);
  // Null while a view or an image control is attached leaves it attached.
  void SetAttachedRKBitmap(TRKBitmap* Bitmap);
  TImage* AttachedTImage() const { return image_; }
  // The raster wraps the control's picture bitmap. Null while a view is attached leaves
  // the view attached.
  void SetTImage(TImage* Image);
  // Null leaves the component without a raster.
  void SetRKBitmap(TRKBitmap* Bitmap);
  TRKBitmap* GetRKBitmap() const { return raster_; }
  bool OwnsBitmap() const { return ownedRaster_ != nullptr && raster_ == ownedRaster_.get(); }
  // The view's observer: a new current image, or (Destroying) the view going away.
  void OnBitmapChange(TObject* Sender, bool Destroying);

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;
  // Called before any setter changes what is attached; the I/O component lets its workers
  // finish there.
  virtual void BeforeAttachmentChange() {}
  // Called, instead of the above, before a setter attaches something else or nothing: what
  // is attached now no longer takes what work in progress would bring it.
  virtual void BeforeAttachmentReplaced() { BeforeAttachmentChange(); }
  // Called when the attached view or image control is going away: it is replaced by nothing.
  virtual void BeforeAttachmentDies() { BeforeAttachmentReplaced(); }
  // An attached framework bitmap may have changed size or format since it was wrapped.
  void RewrapAttachedBitmap();
  // What shows the image learns that it changed: the attached view lays itself out and
  // repaints (or, from another thread, is posted RKM_UPDATE) and announces the change;
  // else an attached framework bitmap is marked modified, so that a control showing it
  // paints it again.
  void RefreshAttachment(bool FromOtherThread);

  TRKView* view_ = nullptr;
  TBitmap* attachedBitmap_ = nullptr;
  TImage* image_ = nullptr;
  TRKBitmap* raster_ = nullptr;

 private:
  void DetachViewObserver();
  void WrapFrameworkBitmap(TBitmap* Bitmap);
  // For a view or image control that is going away.
  void ForgetDyingAttachment();
  // Drops a borrowed raster (never emptying it) and makes an empty own one current.
  void UseOwnEmptyRaster();
  void ReleaseWorkingImage();

  std::int32_t bitmapChangeHandle_;
  std::unique_ptr<TRKBitmap> ownedRaster_;
};
