#include "imaging/io/component/RastekIO.h"

#include <mutex>

#include "imaging/views/base/RKView.h"

TRastekIO::TRastekIO(TComponent* Owner) : TRKAttachingComponent(Owner) {
  // The record's defaults read this component, which is complete from here on.
  IOParams = std::make_unique<TIOParamsVals>(this);
}

TRastekIO::~TRastekIO() {
  StopDownloads();
  WaitThreads(false);
  CloseAVIFile();
}

TBitmap* TRastekIO::GetBitmap() {
  if (raster_ && raster_->Location == rkTBitmap && raster_->FrameworkBitmap) return raster_->FrameworkBitmap;
  return attachedBitmap_;
}

bool TRastekIO::GetAttachedViewDpi(std::int32_t& DpiX, std::int32_t& DpiY) {
  if (!view_) return false;
  DpiX = view_->DPIX;
  DpiY = view_->DPIY;
  return true;
}

TColor TRastekIO::GetReBackground() const { return view_ ? view_->Background : Background; }

void TRastekIO::SetReBackground(TColor Color) {
  if (!view_) Background = Color;
}

void TRastekIO::SetDefaultDitherMethod(TRKDitherMethod Method) {
  defaultDitherMethod_ = Method;
  if (raster_) raster_->DefaultDitherMethod = Method;
}

void TRastekIO::AssignParams(TObject* Source) {
  if (auto* io = dynamic_cast<TRastekIO*>(Source)) {
    IOParams->Assign(*io->IOParams);
  } else if (auto* params = dynamic_cast<TIOParamsVals*>(Source)) {
    IOParams->Assign(*params);
  }
}

void TRastekIO::Update() { RefreshAttachment(IsInsideAsyncThreads()); }

void TRastekIO::DoFinishWork() {
  if (OnProgress) OnProgress(this, 100);
  if (OnFinishWork) OnFinishWork(this);
}

bool TRastekIO::DoPreviews(TPreviewParams Pages) {
  bool handled = false;
  if (OnDoPreviews) OnDoPreviews(this, handled);
  return handled || RunParamsPreviewDialog(Pages);
}

void TRastekIO::BeforeAttachmentChange() {
  // A worker must not find its raster swapped or freed under it.
  if (!IsInsideAsyncThreads()) WaitThreads(false);
}

void TRastekIO::BeforeAttachmentReplaced() {
  // What was attached is left or going away: nothing would show what a download brings, so
  // the running one and those queued end rather than holding the caller until they are
  // done; other work, such as a save of the image, is still waited for.
  ++downloadStops_;
  BeforeAttachmentChange();
}

bool TRastekIO::IsInsideAsyncThreads() const { return workers_.IsInside(); }

std::int32_t TRastekIO::GetAsyncRunning() const { return workers_.Count(); }

std::int32_t TRastekIO::GetThreadsCount() const { return workers_.Count(); }

void TRastekIO::WaitThreads(bool Abort) {
  if (Abort) {
    // Counted before the queue is dropped: a load that has its turn already but has not
    // yet cleared Aborting still sees this stop.
    ++downloadStops_;
    workers_.AbortQueued();
    Aborting = true;
  }
  // A worker cannot wait for itself.
  if (!IsInsideAsyncThreads()) workers_.Wait();
}

bool TRastekIO::StartedAsync(std::function<void()> Call) {
  if (IsInsideAsyncThreads()) return false;
  if (OwnsBitmap() || !RunAsync) {
    // A synchronous call never overlaps earlier asynchronous ones on the same raster.
    WaitThreads(false);
    return false;
  }
  workers_.Start(
      [this, Call = std::move(Call)] {
        // The attached view skips painting its image while we write it; the RKM_UPDATE we
        // post at the end paints it whole.
        std::unique_lock<std::recursive_mutex> viewImage;
        if (view_) viewImage = std::unique_lock<std::recursive_mutex>(view_->ImageWriteLock);
        Call();
      },
      [this](bool Dropped) {
        Aborting = true;
        if (Dropped) DoFinishWork();
      });
  return true;
}
