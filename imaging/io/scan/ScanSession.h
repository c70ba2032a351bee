#pragma once
// A scanning session over SANE, in the states applications know from scanners elsewhere:
// 1 nothing loaded, 2 library loaded, 3 device list open, 4 device open, 5 device enabled
// (settings sent, waiting for a page), 6 a page is ready, 7 transferring.
//
// A page is ready when sane_start succeeds. A session scans one page, or with the feeder
// enabled and multi-page on, every page until the feeder is empty. Pages arrive in memory
// (sane_read, strip by strip) or through a file in a private temporary folder that is
// deleted after reading; native transfer has no meaning of its own on SANE and runs as a
// memory transfer. Every failed step records its condition code and text in the
// parameters' LastError and LastErrorText and in the scanner log.
//
// A page is read into a raster of its own and handed on only when every row it announced
// has come (a page of open size: at least one row); a page that fails, ends early or is
// cancelled leaves the target raster and the parameter record as they were.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <sane/sane.h>

#include "imaging/io/metadata/IOParamsVals.h"
#include "imaging/io/scan/ScanPage.h"
#include "imaging/io/scan/ScanParams.h"
#include "imaging/model/raster/RKBitmap.h"
#include "imaging/model/support/ProgressRec.h"

// One page of a multi-page session; the callback may point Params at another record, which
// then receives the page's size, depth, resolution and name.
using TRKTWMultiCallBack = std::function<void(TRKBitmap& Page, TIOParamsVals*& Params)>;
using TRKTWCloseCallBack = std::function<void()>;

class TRKTWainSession {
 public:
  TRKTWainSession(TRKTWainParams& Params, TRKTWainShared& Shared);
  // Closes whatever is still open; the library stays loaded.
  ~TRKTWainSession();
  TRKTWainSession(const TRKTWainSession&) = delete;
  TRKTWainSession& operator=(const TRKTWainSession&) = delete;

  // Loads the library, opens the device list and the selected device (by its name; the
  // default device when the list has none at the selection).
  bool Open();
  // Sends the settings (RKTW_SetCapabilities).
  void Negotiate();
  // State 4 to 5, then asks for the first page (6 when one is ready).
  bool Enable();
  // Back to state 4: an unfinished page is cancelled.
  void Disable();
  void Close();

  // The page transfer of a ready page, start to end, reading as long as the device blocks.
  // Single mode takes the first page only; multi-page mode goes on while the feeder has
  // pages. True when an image arrived.
  bool TransferAll();

  // The steps that a non-modal session runs one at a time from the message loop.
  //
  // Sets up the ready page (image information, raster); false aborts the transfers.
  bool BeginPage();
  // Reads what the device has; with NonBlocking, returns Pending when it has nothing yet.
  // Every strip reports progress; in single mode an abort set by then stops the page
  // before its next read.
  TScanPageStatus ReadPage(bool NonBlocking);
  // Finishes a complete page (file pages are read, open-size pages laid out) and hands it
  // on; then asks for the next page in multi-page mode (state 6 when there is one, else 5).
  void EndPage();
  // The descriptor that tells when the device has data; -1 when it offers none.
  int SelectDescriptor();
  SANE_Handle Device() const { return device_; }

  std::int32_t State = 1;
  bool MultiPage = false;
  TRKTWMultiCallBack PageCallBack;
  // Pages through a file instead of memory.
  bool FileMode = false;
  bool Acquired = false;
  bool Stopped = false;
  TRKBitmap* Target = nullptr;
  TIOParamsVals* IOParams = nullptr;
  TProgressRec* Progress = nullptr;

 private:
  // Records the status's condition code, with Reason as its text when given.
  void Fail(const std::string& Step, SANE_Status Status, const std::string& Reason = {});
  bool StartPage();
  void AbortAllPendingXfers();
  void FillPageParams(TIOParamsVals& Params) const;
  bool PageRasterReady();
  void ReportProgress(TProgressRec& Progress, std::int32_t RowsDone) const;

  TRKTWainParams& params_;
  TRKTWainShared& shared_;
  SANE_Handle device_ = nullptr;
  std::unique_ptr<TScanPage> page_;
  std::unique_ptr<TRKBitmap> pageRaster_;
  // Strips of a page that cannot be placed as they come: open size, file transfer.
  std::vector<TScanStrip> kept_;
  double pageDpiX_ = 0, pageDpiY_ = 0;
  // What pages report to without a progress record of the caller's.
  bool quietAborting_ = false;
  TProgressRec quietProgress_;
};

// Reads the selected device's capabilities into Caps; with Negotiate the changed settings
// are sent first and the lists' changed flags kept, otherwise cleared. True when the device
// was opened and read.
bool RKTW_GetCapabilities(TRKTWainParams& Params, TRKTWSourceCaps& Caps, bool Negotiate, TRKTWainShared& Shared);
// Sends the settings of Params to an open device.
void RKTW_SetCapabilities(TRKTWainParams& Params, SANE_Handle Device);

// A modal acquisition into Target: true when an image was acquired.
bool RKTW_Acquire(TRKBitmap& Target, bool MultiPage, const TRKTWMultiCallBack& PageCallBack, TRKTWainParams& Params,
                  TIOParamsVals& IOParams, TProgressRec* Progress, TRKTWainShared& Shared);
