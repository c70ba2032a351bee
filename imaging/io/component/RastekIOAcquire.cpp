// Scanning through the I/O component: a modal acquisition into its raster, the choice of
// source, and a non-modal session whose pages replace the image one by one.

#include <utility>

#include "imaging/io/component/RastekIO.h"
#include "imaging/io/scan/ScanNonModal.h"
#include "imaging/io/scan/ScanSourceManager.h"

bool TRastekIO::Acquire() {
  // True would claim an image that never came.
  if (TwainSession) return false;
  if (StartedAsync([this] { Acquire(); })) return true;
  ClearAborting();
  bool acquired = false;
  TFinishWorkScope finish(*this);
  TRKBitmap* raster = PreparedRaster();
  if (!raster) return false;
  {
    TFilterProgress progress(*this);
    TWainParams->ClearError();
    acquired = RKTW_Acquire(*raster, false, nullptr, *TWainParams, *IOParams, &progress.Rec, TWainParams->SharedState);
  }
  if (acquired) {
    if (AutoAdjustDPI) AdjustDPI();
    SetViewDpi();
  }
  Update();
  return acquired;
}

bool TRastekIO::SelectAcquireSource() {
  std::string name;
  const bool chosen = RKTW_SelectImageSource(name, TWainParams->SharedState);
  // The empty name of a cancelled choice would match every source and select the first.
  if (chosen) TWainParams->SelectSourceByName(name);
  return chosen;
}

bool TRastekIO::AcquireOpen() {
  if (TwainSession || !view_) return false;
  ClearAborting();
  TWainParams->FreeResources();
  TWainParams->ClearError();
  TwainSession = RKTWAINAcquireOpen([this] { TWCloseCallBack(); },
                                    [this](TRKBitmap& Page, TIOParamsVals*& Params) { TWMultiCallBack(Page, Params); },
                                    *TWainParams, TWainParams->SharedState, *IOParams);
  return TwainSession != nullptr;
}

void TRastekIO::AcquireClose() {
  if (TRKTWainNonModal* session = std::exchange(TwainSession, nullptr)) RKTWAINAcquireClose(session);
}

void TRastekIO::TWMultiCallBack(TRKBitmap& Page, TIOParamsVals*& Params) {
  RewrapAttachedBitmap();
  bool handled = false;
  DoAcquireBitmap(Page, handled);
  if (handled || !raster_) return;
  Params = IOParams.get();
  raster_->Assign(&Page);
  if (AutoAdjustDPI) AdjustDPI();
  Update();
}

void TRastekIO::TWCloseCallBack() { TwainSession = nullptr; }

void TRastekIO::DoAcquireBitmap(TRKBitmap& Page, bool& Handled) {
  if (OnAcquireBitmap) OnAcquireBitmap(this, Page, Handled);
}
