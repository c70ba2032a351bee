#include "imaging/processing/component/RastekProc.h"

#include <algorithm>

#include "imaging/model/raster/Mask.h"
#include "imaging/processing/component/RastekProcUndoStack.h"
#include "imaging/views/base/RKView.h"
#include "imaging/views/single/RastekView.h"
#include "platform/ui/ExtCtrls.h"

TRastekProc::TRastekProc(TComponent* Owner)
    : TComponent(Owner),
      ownedRaster_(std::make_unique<TRKBitmap>()),
      undo_(std::make_unique<UndoStack>()),
      redo_(std::make_unique<UndoStack>()) {
  raster_ = ownedRaster_.get();
}

TRastekProc::~TRastekProc() {
  DetachViewObserver();
  ClearAllUndo();
  ClearAllRedo();
}

void TRastekProc::DetachViewObserver() {
  if (view_ && bitmapChangeHandle_ != kNoObserver) view_->RemoveBitmapChangeEvent(bitmapChangeHandle_);
  bitmapChangeHandle_ = kNoObserver;
}

void TRastekProc::UseOwnEmptyRaster() {
  if (!ownedRaster_) ownedRaster_ = std::make_unique<TRKBitmap>();
  ownedRaster_->FreeImage();
  raster_ = ownedRaster_.get();
}

void TRastekProc::ReleaseWorkingImage() {
  // A borrowed raster still shows its owner's picture; only the reference goes.
  if (OwnsBitmap()) {
    raster_->FreeImage();
  } else {
    UseOwnEmptyRaster();
  }
}

void TRastekProc::SetRKBitmap(TRKBitmap* Bitmap) {
  if (Bitmap == raster_) return;
  attachedBitmap_ = nullptr;
  ownedRaster_.reset();
  raster_ = Bitmap;
}

void TRastekProc::SetAttachedRKBitmap(TRKBitmap* Bitmap) {
  if (!Bitmap && (view_ || image_)) return;
  DetachViewObserver();
  SetRKBitmap(Bitmap);
  if (!Bitmap) return;
  view_ = nullptr;
  image_ = nullptr;
}

void TRastekProc::SetAttachedBitmap(TBitmap* Bitmap) {
  if (!Bitmap && (view_ || image_)) return;
  DetachViewObserver();
  view_ = nullptr;
  image_ = nullptr;
  WrapFrameworkBitmap(Bitmap);
}

void TRastekProc::SetTImage(TImage* Image) {
  if (!Image && view_) return;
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

void TRastekProc::WrapFrameworkBitmap(TBitmap* Bitmap) {
  attachedBitmap_ = Bitmap;
  if (!Bitmap) {
    ReleaseWorkingImage();
    return;
  }
  // The wrapper must be our own: a caller's raster is never made to wrap something else.
  if (!OwnsBitmap()) UseOwnEmptyRaster();
  raster_->EncapsulateTBitmap(Bitmap, true);
}

void TRastekProc::SetAttachedRastek(TRKView* View) {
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

void TRastekProc::ForgetDyingAttachment() {
  // The view removes its observers itself, and its rasters and bitmaps go with it, as the
  // picture goes with an image control.
  bitmapChangeHandle_ = kNoObserver;
  view_ = nullptr;
  image_ = nullptr;
  attachedBitmap_ = nullptr;
  UseOwnEmptyRaster();
}

void TRastekProc::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation == opRemove && (AComponent == view_ || AComponent == image_)) ForgetDyingAttachment();
}

void TRastekProc::OnBitmapChange(TObject* /*Sender*/, bool Destroying) {
  if (!view_) return;
  if (Destroying) {
    ForgetDyingAttachment();
    return;
  }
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

TColor TRastekProc::GetBackground() const { return view_ ? view_->Background : background_; }

void TRastekProc::SetBackground(TColor Color) {
  if (view_) {
    view_->SetBackGround(Color);
  } else {
    background_ = Color;
  }
}

void TRastekProc::Update() {
  if (view_) {
    view_->Update();
    view_->ImageChange();
  } else if (attachedBitmap_) {
    attachedBitmap_->SetModified(true);
  }
}

void TRastekProc::RewrapAttachedBitmap() {
  if (attachedBitmap_ && raster_) raster_->EncapsulateTBitmap(attachedBitmap_, false);
}

bool TRastekProc::GetReSel(std::int32_t& x1, std::int32_t& y1, std::int32_t& x2, std::int32_t& y2, TPoint*& PolySel,
                           std::int32_t& PolySelCount, TRKMask*& Mask) {
  RewrapAttachedBitmap();
  PolySelCount = 0;
  Mask = nullptr;
  x1 = 0;
  y1 = 0;
  x2 = raster_ ? raster_->Width : 0;
  y2 = raster_ ? raster_->Height : 0;
  auto* view = dynamic_cast<TRastekView*>(view_);
  if (!view) return false;
  Mask = &view->SelectionMask;
  if (!view->HasSelection) return false;
  if (!Mask->IsEmpty()) {
    // Cut to the image: a mask of another size must not reach past the raster.
    x1 = std::clamp(Mask->X1, 0, x2);
    y1 = std::clamp(Mask->Y1, 0, y2);
    x2 = std::clamp(Mask->X2 + 1, x1, x2);
    y2 = std::clamp(Mask->Y2 + 1, y1, y2);
  }
  PolySel = view->GetPolySelArray();
  PolySelCount = view->GetPolySelCount();
  return true;
}

TWorkerRect TRastekProc::SelectionRect(TRKMask*& Mask) {
  TWorkerRect r;
  std::int32_t polyCount = 0;
  TPoint* poly = nullptr;
  GetReSel(r.x1, r.y1, r.x2, r.y2, poly, polyCount, Mask);
  return r;
}

bool TRastekProc::PrepareOperation(std::initializer_list<TRKPixelFormat> Accepted) {
  if (!raster_) return false;
  RewrapAttachedBitmap();
  return Accepted.size() == 0 || std::find(Accepted.begin(), Accepted.end(), raster_->PixelFormat) != Accepted.end();
}

void TRastekProc::RunOperation(const std::string& Caption, std::initializer_list<TRKPixelFormat> Accepted,
                               const TRectWorker& Worker) {
  if (!PrepareOperation(Accepted)) return;
  if (AutoUndo) SaveUndoCaptioned(Caption, rkuImage);
  TRKMask* mask = nullptr;
  const TWorkerRect r = SelectionRect(mask);
  if (!mask || mask->IsEmpty()) {
    Worker(raster_, r.x1, r.y1, r.x2, r.y2);
  } else {
    // The worker sees only the selection's box; the mask decides which of its pixels go
    // back, copied (1 bit) or blended by weight (8 bits).
    TRKBitmap scratch;
    scratch.Allocate(r.x2 - r.x1, r.y2 - r.y1, raster_->PixelFormat);
    raster_->CopyRectTo(&scratch, r.x1, r.y1, 0, 0, scratch.Width, scratch.Height);
    Worker(&scratch, 0, 0, scratch.Width, scratch.Height);
    mask->CopyRKBitmap(raster_, &scratch, false, true, false);
  }
  Update();
}

bool TRastekProc::DoPreviews(TPreviewEffects /*Effects*/) {
  // Without the preview dialog every call ends as a cancelled one does.
  return false;
}
