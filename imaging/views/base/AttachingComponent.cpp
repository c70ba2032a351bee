/*
 * Keeps one working raster, raster_, in step with whatever is attached, while view_, image_ and
 * attachedBitmap_ record where it came from. A setter that replaces the attachment first runs the
 * BeforeAttachmentReplaced hook, then unregisters from the old view, and only then changes the
 * pointers. ownedRaster_ is set only while raster_ is the component's own, and is null while a
 * raster is borrowed. Changes in an attached view arrive through OnBitmapChange, and the end of a
 * view or image control through Notification too.
 */
#include "imaging/views/base/AttachingComponent.h"

#include "imaging/views/base/RKView.h"
#include "platform/ui/app/Messages.h"
#include "platform/ui/controls/ExtCtrls.h"

TRKAttachingComponent::TRKAttachingComponent(TComponent* Owner)
    : TComponent(Owner), bitmapChangeHandle_(kNoObserver), ownedRaster_(std::make_unique<TRKBitmap>()) {
  raster_ = ownedRaster_.get();
}

TRKAttachingComponent::~TRKAttachingComponent() { DetachViewObserver(); }

// Must run while view_ still names the old view, since the handle means nothing without it; a
// second call finds kNoObserver and does nothing.
void TRKAttachingComponent::DetachViewObserver() {
  if (view_ && bitmapChangeHandle_ != kNoObserver) view_->RemoveBitmapChangeEvent(bitmapChangeHandle_);
  bitmapChangeHandle_ = kNoObserver;
}

void TRKAttachingComponent::UseOwnEmptyRaster() {
  if (!ownedRaster_) ownedRaster_ = std::make_unique<TRKBitmap>();
  ownedRaster_->FreeImage();
  raster_ = ownedRaster_.get();
}

void TRKAttachingComponent::ReleaseWorkingImage() {
  // A borrowed raster still shows its owner's picture; only the reference goes.
  if (OwnsBitmap()) {
    raster_->FreeImage();
  } else {
    UseOwnEmptyRaster();
  }
}

void TRKAttachingComponent::SetRKBitmap(TRKBitmap* Bitmap) {
  // Passing the current raster back must stop here: when it is the component's own, the reset
  // below would free it and leave raster_ dangling.
  if (Bitmap == raster_) return;
  BeforeAttachmentChange();
  attachedBitmap_ = nullptr;
  ownedRaster_.reset();
  raster_ = Bitmap;
}

void TRKAttachingComponent::SetAttachedRKBitmap(TRKBitmap* Bitmap) {
  if (!Bitmap && (view_ || image_)) return;
  BeforeAttachmentReplaced();
  DetachViewObserver();
  // SetRKBitmap runs BeforeAttachmentChange again unless the raster is already current, so an
  // override of the hooks has to bear two calls in a row.
  SetRKBitmap(Bitmap);
  if (!Bitmap) return;
  view_ = nullptr;
  image_ = nullptr;
}

void TRKAttachingComponent::SetAttachedBitmap(TBitmap* Bitmap) {
  if (!Bitmap && (view_ || image_)) return;
  BeforeAttachmentReplaced();
  DetachViewObserver();
  view_ = nullptr;
  image_ = nullptr;
  WrapFrameworkBitmap(Bitmap);
}

void TRKAttachingComponent::SetTImage(TImage* Image) {
  // Only a view blocks null here; with an image control attached, null is what detaches it.
  if (!Image && view_) return;
  BeforeAttachmentReplaced();
  DetachViewObserver();
  view_ = nullptr;
  image_ = Image;
  if (!Image) {
    WrapFrameworkBitmap(nullptr);
    return;
  }
  Image->FreeNotification(this);
  WrapFrameworkBitmap(Image->Picture()->Bitmap());
}

void TRKAttachingComponent::WrapFrameworkBitmap(TBitmap* Bitmap) {
  attachedBitmap_ = Bitmap;
  if (!Bitmap) {
    ReleaseWorkingImage();
    return;
  }
  // The wrapper must be our own: a caller's raster is never made to wrap something else.
  if (!OwnsBitmap()) UseOwnEmptyRaster();
  raster_->EncapsulateTBitmap(Bitmap, true);
}

void TRKAttachingComponent::SetAttachedRastek(TRKView* View) {
  BeforeAttachmentReplaced();
  DetachViewObserver();
  image_ = nullptr;
  if (!View) {
    view_ = nullptr;
    attachedBitmap_ = nullptr;
    ReleaseWorkingImage();
    return;
  }
  view_ = View;
  attachedBitmap_ = View->GetFBitmap();
  if (TRKBitmap* own = View->GetRKBitmap()) {
    // Cleared so that RewrapAttachedBitmap cannot make the view's own raster wrap something.
    attachedBitmap_ = nullptr;
    ownedRaster_.reset();
    raster_ = own;
  } else {
    UseOwnEmptyRaster();
    if (attachedBitmap_) raster_->EncapsulateTBitmap(attachedBitmap_, true);
  }
  View->FreeNotification(this);
  bitmapChangeHandle_ = View->RegisterBitmapChangeEvent(
      [this](TObject* Sender, bool Destroying) { OnBitmapChange(Sender, Destroying); });
}

void TRKAttachingComponent::ForgetDyingAttachment() {
  // The view removes its observers itself, and its rasters and bitmaps go with it, as the
  // picture goes with an image control.
  BeforeAttachmentDies();
  bitmapChangeHandle_ = kNoObserver;
  view_ = nullptr;
  image_ = nullptr;
  attachedBitmap_ = nullptr;
  UseOwnEmptyRaster();
}

void TRKAttachingComponent::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation == opRemove && (AComponent == view_ || AComponent == image_)) ForgetDyingAttachment();
}

void TRKAttachingComponent::OnBitmapChange(TObject* /*Sender*/, bool Destroying) {
  // A dying view can be reported here and through Notification; whichever comes first clears
  // view_, and the other then does nothing.
  if (!view_) return;
  if (Destroying) {
    ForgetDyingAttachment();
    return;
  }
  BeforeAttachmentChange();
  attachedBitmap_ = view_->GetFBitmap();
  if (OwnsBitmap()) {
    if (attachedBitmap_) {
      raster_->EncapsulateTBitmap(attachedBitmap_, true);
    } else {
      raster_->FreeImage();
    }
    return;
  }
  raster_ = view_->GetRKBitmap();
  if (raster_) attachedBitmap_ = nullptr;
}

void TRKAttachingComponent::RewrapAttachedBitmap() {
  if (attachedBitmap_ && raster_) raster_->EncapsulateTBitmap(attachedBitmap_, false);
}

void TRKAttachingComponent::RefreshAttachment(bool FromOtherThread) {
  if (view_) {
    if (FromOtherThread) {
      PostMessage(view_->Handle(), RKM_UPDATE, 0, 0);
    } else {
      view_->Update();
    }
    // Runs on the calling thread in both cases, and after a post possibly before the view has
    // handled RKM_UPDATE.
    view_->ImageChange();
  } else if (attachedBitmap_) {
    attachedBitmap_->SetModified(true);
  }
}
