/*
 * Runs a multi-page scan from the message loop instead of blocking the caller. Start prepares the
 * session and first page; the notifier then calls OnReady, which reads what is there and either
 * waits on, begins the next page or ends the scan. The object owns itself: End is its only way out
 * and deletes it.
 */
#include "imaging/io/scan/ScanNonModal.h"

#include "imaging/io/scan/ScanLog.h"
#include "imaging/io/scan/ScanSourceManager.h"

TRKTWainNonModal::TRKTWainNonModal(const TRKTWCloseCallBack& CloseCallBack, const TRKTWMultiCallBack& PageCallBack,
                                   TRKTWainParams& Params, TRKTWainShared& Shared, TIOParamsVals& IOParams)
    : closeCallBack_(CloseCallBack), shared_(Shared), session_(Params, Shared) {
  session_.MultiPage = true;
  session_.PageCallBack = PageCallBack;
  // Only the address is kept, so IOParams must outlive the scan.
  session_.IOParams = &IOParams;
  session_.FileMode = Params.Capabilities.FileTransfer || Params.MinimalNegotiation;
}

bool TRKTWainNonModal::Start() {
  if (!session_.Open()) return false;
  session_.Negotiate();
  if (!session_.Enable() || !session_.BeginPage()) return false;
  shared_.EndNonModal = [this] { End(); };
  Watch();
  return true;
}

void TRKTWainNonModal::Watch() {
  const int descriptor = session_.SelectDescriptor();
  RKTW_Log(descriptor >= 0 ? "RKTW_MessageHook : waiting on the device's descriptor"
                           : "RKTW_MessageHook : reading on every pass of the message loop");
  notifier_ = std::make_unique<TReadyNotifier>(descriptor, [this] { OnReady(); });
}

void TRKTWainNonModal::OnReady() {
  const TScanPageStatus status = session_.ReadPage(true);
  if (status == TScanPageStatus::Pending) return;
  if (status == TScanPageStatus::Done) {
    session_.EndPage();
    // State is tested after EndPage, which may change it; only 6 leads to another page, and that
    // page gets a new notifier on a freshly asked descriptor.
    if (session_.State == 6 && session_.BeginPage()) {
      Watch();
      return;
    }
  }
  RKTW_Log("  RKTW_MessageHook : processed MSG_CLOSEDSREQ");
  End();
}

// The notifier goes first, so OnReady cannot reach a closed session. The callback is copied
// because the delete destroys the member, and it is called last, when nothing here touches the
// object any more.
void TRKTWainNonModal::End() {
  notifier_.reset();
  shared_.EndNonModal = nullptr;
  session_.Close();
  RKTW_UnloadSourceManager(shared_, true);
  const TRKTWCloseCallBack closed = closeCallBack_;
  delete this;
  if (closed) closed();
}

// The caller must not delete the result. A failed start also goes through End, so the close
// callback runs before nullptr is returned.
TRKTWainNonModal* RKTWAINAcquireOpen(const TRKTWCloseCallBack& CloseCallBack, const TRKTWMultiCallBack& PageCallBack,
                                     TRKTWainParams& Params, TRKTWainShared& Shared, TIOParamsVals& IOParams) {
  auto* session = new TRKTWainNonModal(CloseCallBack, PageCallBack, Params, Shared, IOParams);
  if (session->Start()) return session;
  session->End();
  return nullptr;
}

// Must not be given a session whose close callback has already run: that object is deleted.
void RKTWAINAcquireClose(TRKTWainNonModal* Session) {
  if (Session) Session->End();
}
