// Multi-page scans through the multi-image I/O component: every page becomes an image.

#include <algorithm>
#include <exception>
#include <utility>

#include "imaging/io/component/SquareDpi.h"
#include "imaging/io/multi/RastekMIO.h"
#include "imaging/io/scan/ScanNonModal.h"
#include "imaging/io/scan/ScanSourceManager.h"
#include "imaging/views/base/RKMultiView.h"

// Brings scanned pages into the attached view by two routes: one call that runs the scan and then
// updates the view, or a session that stays open between calls. Both fix the insertion position
// first and pass pages to the same callback, which inserts each page it keeps and moves the
// position on. A non-null TwainSession marks an open session and stops either route from starting
// another scan.
bool TRastekMIO::SelectAcquireSource() {
  std::string name;
  const bool chosen = RKTW_SelectImageSource(name, TWainParams->SharedState);
  // The empty name of a cancelled choice would match every source and select the first.
  if (chosen) TWainParams->SelectSourceByName(name);
  return chosen;
}

bool TRastekMIO::Acquire() {
  if (TwainSession) return true;
  Aborting = false;
  AcquirePosition = InsertionPoint(true);
  TRKBitmap unused;
  TIOParamsVals pageParams(nullptr);
  TProgressRec progress;
  progress.OnProgress = OnProgress;
  progress.Sender = this;
  progress.Aborting = &Aborting;
  bool acquired = false;
  try {
    TWainParams->ClearError();
    acquired = RKTW_Acquire(unused, true,
                            [this](TRKBitmap& Page, TIOParamsVals*& Params) { TWMultiCallBack(Page, Params); },
                            *TWainParams, pageParams, &progress, TWainParams->SharedState);
  } catch (const std::exception&) {
    // A standard exception becomes a false result; Update still runs, so the view also announces
    // pages inserted before the failure.
    acquired = false;
  }
  Update();
  return acquired;
}

bool TRastekMIO::AcquireOpen() {
  if (TwainSession || !view_) return false;
  AcquirePosition = InsertionPoint(true);
  Aborting = false;
  TWainParams->FreeResources();
  TWainParams->ClearError();
  TIOParamsVals pageParams(nullptr);
  TwainSession = RKTWAINAcquireOpen([this] { TWCloseCallBack(); },
                                    [this](TRKBitmap& Page, TIOParamsVals*& Params) { TWMultiCallBack(Page, Params); },
                                    *TWainParams, TWainParams->SharedState, pageParams);
  return TwainSession != nullptr;
}

void TRastekMIO::AcquireClose() {
  // The field is emptied before the session is closed, so a repeated call finds null and does
  // nothing.
  if (TRKTWainNonModal* session = std::exchange(TwainSession, nullptr)) RKTWAINAcquireClose(session);
}

void TRastekMIO::TWCloseCallBack() { TwainSession = nullptr; }

void TRastekMIO::TWMultiCallBack(TRKBitmap& Bitmap, TIOParamsVals*& IOParams) {
  bool handled = false;
  if (OnAcquireBitmap) OnAcquireBitmap(this, Bitmap, handled);
  if (handled || !view_) return;
  // The image count may have changed since the last page: with position 5 and 3 images left, the
  // page goes in at 3, the end.
  AcquirePosition = std::clamp(AcquirePosition, 0, view_->GetImageCount());
  const std::int32_t index = AcquirePosition;
  view_->InsertImageEx(index);
  // The page's own values, when the scanner told them, say how its pixels are shaped; the
  // scanning code fills the image's record with them after this returns.
  const TIOParamsVals* page = IOParams;
  if (TIOParamsVals* record = GetParams(index)) IOParams = record;
  if (AutoAdjustDPI && page && page->DpiX > 0 && page->DpiY > 0) {
    // Works on copies, so the scanner's bitmap and values stay unchanged and the original page can
    // be stored when MakeDpiSquare returns false.
    TRKBitmap adjusted;
    adjusted.Assign(&Bitmap);
    TIOParamsVals shape(nullptr);
    shape.Assign(*page);
    if (MakeDpiSquare(adjusted, shape, FilteredAdjustDPI)) {
      view_->SetRKBitmapEx(index, &adjusted);
    } else {
      view_->SetRKBitmapEx(index, &Bitmap);
    }
  } else {
    view_->SetRKBitmapEx(index, &Bitmap);
  }
  view_->SetImageDelayTime(index, kPageDelay);
  // Keeps pages in scan order: starting at 2, three pages land at 2, 3 and 4. A page the handler
  // took returns earlier and uses no position.
  ++AcquirePosition;
}
