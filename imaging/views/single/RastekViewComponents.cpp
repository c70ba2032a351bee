// The single-image view's own I/O and processing components, made on first use and
// attached to the view, and the progress handler they share.
#include "imaging/io/component/RastekIO.h"
#include "imaging/processing/component/RastekProc.h"
#include "imaging/views/single/RastekView.h"

TRastekIO* TRastekView::GetRastekIO() {
  if (ownIO_ == nullptr) {
    ownIO_ = new TRastekIO(this);
    ownIO_->SetAttachedRastek(this);
    ownIO_->OnProgress = onProgress_;
  }
  return ownIO_;
}

TRastekProc* TRastekView::GetRastekProc() {
  if (ownProc_ == nullptr) {
    ownProc_ = new TRastekProc(this);
    ownProc_->SetAttachedRastek(this);
    ownProc_->OnProgress = onProgress_;
  }
  return ownProc_;
}

void TRastekView::SetOnProgress(TRKProgressEvent Handler) {
  onProgress_ = std::move(Handler);
  if (ownIO_) ownIO_->OnProgress = onProgress_;
  if (ownProc_) ownProc_->OnProgress = onProgress_;
}

void TRastekView::Notification(TComponent* AComponent, TOperation Operation) {
  TRKView::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  if (AComponent == ownIO_) ownIO_ = nullptr;
  if (AComponent == ownProc_) ownProc_ = nullptr;
}
