#pragma once
// The non-modal session: the device is enabled and its pages arrive one by one while the
// application runs, read from the interface thread's message loop whenever the device has
// data (SANE's select descriptor, in non-blocking mode). The session ends by itself when
// the feeder is empty, when a page fails or is cancelled, or by RKTWAINAcquireClose; either
// way the device and the library are closed and the close callback runs last.

#include <memory>

#include "imaging/io/scan/ScanSession.h"
#include "platform/ui/app/ReadyNotifier.h"

class TRKTWainNonModal {
 public:
  TRKTWainNonModal(const TRKTWCloseCallBack& CloseCallBack, const TRKTWMultiCallBack& PageCallBack,
                   TRKTWainParams& Params, TRKTWainShared& Shared, TIOParamsVals& IOParams);
  TRKTWainNonModal(const TRKTWainNonModal&) = delete;
  TRKTWainNonModal& operator=(const TRKTWainNonModal&) = delete;

  // Opens, negotiates and enables the device and waits for the first page; false when
  // one of them fails.
  bool Start();
  // Closes everything, releases the session and then calls the close callback.
  void End();

 private:
  ~TRKTWainNonModal() = default;
  void Watch();
  void OnReady();

  TRKTWCloseCallBack closeCallBack_;
  TRKTWainShared& shared_;
  TRKTWainSession session_;
  std::unique_ptr<TReadyNotifier> notifier_;
};

// The open session, or nullptr (nothing is left open then).
TRKTWainNonModal* RKTWAINAcquireOpen(const TRKTWCloseCallBack& CloseCallBack, const TRKTWMultiCallBack& PageCallBack,
                                     TRKTWainParams& Params, TRKTWainShared& Shared, TIOParamsVals& IOParams);
void RKTWAINAcquireClose(TRKTWainNonModal* Session);
