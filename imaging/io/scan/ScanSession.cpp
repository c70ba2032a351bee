/*
 * Runs a scan from loading SANE to closing it, with State recording how far it got: 2 library
 * loaded, 3 devices listed, 4 device open, 5 enabled, 6 page started, 7 page being read. Open and
 * Enable climb these steps, and Close walks down from whichever one was reached. Each page passes
 * through BeginPage, ReadPage and EndPage, and EndPage starts the next one in a batch. Failures go
 * through Fail into the parameter record, while Stopped tells the loop that nothing more will
 * come. RKTW_Acquire shows the whole order for a blocking scan.
 */
#include "imaging/io/scan/ScanSession.h"

#include <sane/saneopts.h>

#include <algorithm>
#include <cmath>

#include "imaging/io/scan/ScanConditions.h"
#include "imaging/io/scan/ScanFileTransfer.h"
#include "imaging/io/scan/ScanLog.h"
#include "imaging/io/scan/ScanOptions.h"
#include "imaging/io/scan/ScanSourceManager.h"

TRKTWainSession::TRKTWainSession(TRKTWainParams& Params, TRKTWainShared& Shared) : params_(Params), shared_(Shared) {
  quietProgress_.Aborting = &quietAborting_;
}

TRKTWainSession::~TRKTWainSession() { Close(); }

namespace {

std::string EarlyEndText(const TScanPage& Page) {
  if (Page.OpenSize()) return "The page ended before its first row.";
  return "The page ended after " + std::to_string(Page.Rows) + " of its " + std::to_string(Page.Height) + " rows.";
}

}  // namespace

// Records the failure for the caller and logs it. Reason replaces only the text; LastError still
// comes from Status. State picks the log prefix, so call this before stepping down from the state
// in which the step failed.
void TRKTWainSession::Fail(const std::string& Step, SANE_Status Status, const std::string& Reason) {
  const std::int32_t condition = RKTW_ConditionOf(Status);
  params_.LastError = condition;
  params_.LastErrorText = Reason.empty() ? RKTW_ConditionText(condition) : Reason;
  RKTW_Log("  " + Step + " : FAILED!");
  RKTW_Log((State >= 4 ? "RKTW_DS : " : "RKTW_Mgr : ") + params_.LastErrorText);
}

// State rises only after a step has succeeded. A failure simply returns and leaves the undoing to
// Close, which releases just what was reached.
bool TRKTWainSession::Open() {
  if (!RKTW_LoadSourceManager(shared_)) {
    Fail("RKTW_LoadSourceManager", SANE_STATUS_IO_ERROR);
    return false;
  }
  State = 2;
  RKTW_Log("RKTW_OpenSourceManager");
  const SANE_Device** devices = nullptr;
  // SANE_TRUE limits the search to devices attached to this machine. Only the status is used here;
  // the device is opened by the selected name.
  const SANE_Status listed = sane_get_devices(&devices, SANE_TRUE);
  if (listed != SANE_STATUS_GOOD) {
    Fail("RKTW_OpenSourceManager", listed);
    return false;
  }
  RKTW_Log("  RKTW_OpenSourceManager : Ok");
  State = 3;
  RKTW_Log("RKTW_OpenSource");
  // The empty name opens SANE's default device.
  const std::string name = params_.SelectedSourceName();
  const SANE_Status opened = sane_open(name.c_str(), &device_);
  if (opened != SANE_STATUS_GOOD) {
    device_ = nullptr;
    Fail("RKTW_OpenSource", opened);
    return false;
  }
  RKTW_Log("  RKTW_OpenSource : Ok");
  State = 4;
  return true;
}

void TRKTWainSession::Negotiate() { RKTW_SetCapabilities(params_, device_); }

// Asks for the next page and needs one sane_start for each. An empty feeder is a normal end: it
// returns false without recording an error. A cancel sets Stopped, and any other status is a
// failure.
bool TRKTWainSession::StartPage() {
  const SANE_Status started = sane_start(device_);
  if (started == SANE_STATUS_GOOD) {
    State = 6;
    return true;
  }
  if (started == SANE_STATUS_NO_DOCS) {
    RKTW_Log("  RKTW_XferReady : no more pages");
  } else if (started == SANE_STATUS_CANCELLED) {
    RKTW_Log("  RKTW_XferReady : TWRC_CANCEL");
    Stopped = true;
  } else {
    Fail("RKTW_EnableSource", started);
  }
  State = 5;
  return false;
}

bool TRKTWainSession::Enable() {
  RKTW_Log("RKTW_EnableSource");
  if (State != 4) {
    RKTW_Log("  RKTW_EnableSource : already enabled");
    return false;
  }
  // Devices answer no option while they scan.
  TScanOptions options(device_);
  // Devices offer either separate resolutions for the two axes or a single one. With only a common
  // 300 dpi, X takes it from the second query and Y copies X.
  if (!options.GetNumber(SANE_NAME_SCAN_X_RESOLUTION, pageDpiX_))
    options.GetNumber(SANE_NAME_SCAN_RESOLUTION, pageDpiX_);
  if (!options.GetNumber(SANE_NAME_SCAN_Y_RESOLUTION, pageDpiY_)) pageDpiY_ = pageDpiX_;
  State = 5;
  const bool ready = StartPage();
  if (ready) RKTW_Log("  RKTW_EnableSource : Ok");
  return ready;
}

// SANE wants sane_cancel at the end of a batch as well as for a real abort, so normal endings come
// through here too. It discards page_, so whatever is needed from the page must be read before.
void TRKTWainSession::AbortAllPendingXfers() {
  RKTW_Log("RKTW_AbortAllPendingXfers");
  if (State >= 5 && device_) sane_cancel(device_);
  page_.reset();
  if (State > 5) State = 5;
  RKTW_Log("  RKTW_AbortAllPendingXfers : Ok");
}

void TRKTWainSession::Disable() {
  RKTW_Log("RKTW_DisableSource");
  if (State < 5) return;
  AbortAllPendingXfers();
  State = 4;
  RKTW_Log("  RKTW_DisableSource : Ok");
}

// The tests follow one another without else, so each step falls into the next: from 7, Disable
// leads to 4, then 3, 2 and 1. After a failed sane_open only 3, 2 and 1 are passed. A second call
// finds State 1 and releases nothing.
void TRKTWainSession::Close() {
  Disable();
  if (State == 4) {
    RKTW_Log("RKTW_CloseSource");
    sane_close(device_);
    device_ = nullptr;
    State = 3;
    RKTW_Log("  RKTW_CloseSource : Ok");
  }
  if (State == 3) {
    RKTW_Log("RKTW_CloseSourceManager");
    State = 2;
    RKTW_Log("  RKTW_CloseSourceManager : Ok");
  }
  if (State == 2) {
    RKTW_UnloadSourceManager(shared_, false);
    State = 1;
  }
}

// Switches the device to non-blocking reads and returns a descriptor to wait on, or -1 if it
// supports either not. SANE allows both calls only once a scan has started, so Enable must have
// succeeded.
int TRKTWainSession::SelectDescriptor() {
  if (!device_ || sane_set_io_mode(device_, SANE_TRUE) != SANE_STATUS_GOOD) return -1;
  SANE_Int fd = -1;
  return sane_get_select_fd(device_, &fd) == SANE_STATUS_GOOD ? fd : -1;
}

// Needs page_, so it has to run before the page is dropped.
void TRKTWainSession::FillPageParams(TIOParamsVals& Params) const {
  // 16-bit samples were cut to their high byte while reading, so anything but line art is reported
  // as 8 bits.
  Params.BitsPerSample = page_->BitsPerSample == 1 ? 1 : 8;
  Params.SamplesPerPixel = page_->SamplesPerPixel;
  Params.DpiX = static_cast<std::int32_t>(std::nearbyint(pageDpiX_));
  Params.DpiY = static_cast<std::int32_t>(std::nearbyint(pageDpiY_));
  Params.Width = page_->Width;
  // A page of open size has no announced height; its delivered rows are the height.
  Params.Height = page_->OpenSize() ? page_->Rows : page_->Height;
  Params.ColorMap.reset();
  Params.ColorMapCount = 0;
  Params.FileName.clear();
}

// Line art gets a one-bit raster, grey and colour both a 24-bit one. A failed allocation is
// recognised by the raster not having the requested size afterwards.
bool TRKTWainSession::PageRasterReady() {
  const TRKPixelFormat format = page_->Layout == TScanSampleLayout::Bits1 ? rk1g : rk24RGB;
  const std::int32_t height = page_->OpenSize() ? page_->Rows : page_->Height;
  pageRaster_->Allocate(page_->Width, height, format);
  if (pageRaster_->Width == page_->Width && pageRaster_->Height == height) return true;
  Fail("RKTW_XferReady", SANE_STATUS_NO_MEM);
  return false;
}

void TRKTWainSession::ReportProgress(TProgressRec& Progress, std::int32_t RowsDone) const {
  if (!Progress.OnProgress) return;
  // How much of a page of open size is left is unknown until it ends; it reports 0 percent,
  // so that the caller still gets its chance to stop it.
  const std::int64_t percent = page_->OpenSize() ? 0 : std::int64_t{RowsDone} * 100 / page_->Height;
  // 1234 of 3300 rows report 37 percent. The cap at 100 covers a device that sends more rows than
  // it announced.
  Progress.OnProgress(Progress.Sender, static_cast<std::int32_t>(std::min<std::int64_t>(percent, 100)));
}

// Needs a page already started by StartPage, since SANE's parameters are only exact from then on.
// On any failure the batch is stopped and the device cancelled before it returns false.
bool TRKTWainSession::BeginPage() {
  RKTW_Log("RKTW_XferReady.ImageInfo");
  SANE_Parameters p{};
  const SANE_Status got = sane_get_parameters(device_, &p);
  page_ = got == SANE_STATUS_GOOD ? std::make_unique<TScanPage>(p) : nullptr;
  if (!page_ || !page_->Usable()) {
    RKTW_Log("RKTW_XferReady : ABORTED, image info not available!");
    if (got != SANE_STATUS_GOOD)
      Fail("RKTW_XferReady.ImageInfo", got);
    else
      Fail("RKTW_XferReady.ImageInfo", SANE_STATUS_INVAL, page_->Refusal());
    Stopped = true;
    AbortAllPendingXfers();
    return false;
  }
  RKTW_Log("  RKTW_XferReady.ImageInfo : end");
  // The page fills a raster of its own: the caller's image stays as it was until the page
  // has come whole.
  pageRaster_ = std::make_unique<TRKBitmap>();
  RKTW_Log(FileMode ? "  RKTW_XferReady : File transfer mode" : "  RKTW_XferReady : buffered transfer mode");
  // A page of open size has no height to allocate yet, and in file mode the transfer fills the
  // raster; both wait for EndPage.
  if (!page_->OpenSize() && !FileMode && !PageRasterReady()) {
    Stopped = true;
    AbortAllPendingXfers();
    return false;
  }
  State = 7;
  return true;
}

// Reads until the page ends or, in non-blocking mode, until the device has nothing more for now.
// Pending leaves the page and the kept strips in place for the next call. Any outcome other than
// Pending or Done clears up and stops the session.
TScanPageStatus TRKTWainSession::ReadPage(bool NonBlocking) {
  TProgressRec& progress = Progress ? *Progress : quietProgress_;
  // These strips are collected until EndPage; those of other pages are drawn into the raster as
  // they arrive.
  const bool keep = page_->OpenSize() || FileMode;
  const TScanPageStatus status = page_->Read(device_, NonBlocking, [&](TScanStrip&& strip) {
    // Computed first because the strip may be moved away in the next step.
    const std::int32_t rowsDone = strip.YOffset + strip.Rows;
    if (keep)
      kept_.push_back(std::move(strip));
    else
      CopyScanStrip(*pageRaster_, strip, page_->Layout);
    ReportProgress(progress, rowsDone);
    // An abort ends a single transfer before its next read; a batch stops between pages.
    return MultiPage || !(progress.Aborting && *progress.Aborting);
  });
  switch (status) {
    case TScanPageStatus::Pending:
    case TScanPageStatus::Done: return status;
    case TScanPageStatus::Cancelled: RKTW_Log("  RKTW_XferReady : TWRC_CANCEL"); break;
    case TScanPageStatus::Failed:
      RKTW_Log("  RKTW_XferReady : TWRC_FAILURE");
      Fail("RKTW_XferReady", page_->Status);
      break;
    case TScanPageStatus::EndedEarly:
      RKTW_Log("  RKTW_XferReady : TWRC_FAILURE");
      Fail("RKTW_XferReady", SANE_STATUS_EOF, EarlyEndText(*page_));
      break;
  }
  kept_.clear();
  Stopped = true;
  AbortAllPendingXfers();
  return status;
}

// Delivers a page that was read completely. A single scan hands over its image and stops; a batch
// calls the callback and then tries to start the next page, which leaves State at 6 if there is
// one.
void TRKTWainSession::EndPage() {
  RKTW_Log("  RKTW_XferReady : TWRC_XFERDONE");
  TRKBitmap& raster = *pageRaster_;
  TIOParamsVals& record = *IOParams;
  bool complete = true;
  if (FileMode) {
    TIOParamsVals fileParams(nullptr);
    complete = RKTW_TransferThroughFile(*page_, kept_, raster, fileParams);
    if (!complete) Fail("RKTW_XferReady", SANE_STATUS_IO_ERROR);
    // The file holds the rows that arrived, which may be more than the device announced.
    page_->Height = page_->Rows;
  } else if (page_->OpenSize()) {
    complete = PageRasterReady();
    for (const TScanStrip& strip : kept_) CopyScanStrip(raster, strip, page_->Layout);
  }
  kept_.clear();
  if (!complete) {
    Stopped = true;
    AbortAllPendingXfers();
    return;
  }
  if (!MultiPage) {
    // The caller's image changes only here, once every row has arrived.
    Target->AssignImage(&raster);
    // Must come before AbortAllPendingXfers, which discards the page these values are read from.
    FillPageParams(record);
    Acquired = true;
    Stopped = true;
    AbortAllPendingXfers();
    return;
  }
  // The callback sees this page's own values; a callback that points the reference at
  // another record gets them there too.
  FillPageParams(record);
  TIOParamsVals* target = IOParams;
  if (PageCallBack) PageCallBack(raster, target);
  if (target) FillPageParams(*target);
  Acquired = true;
  // The finished page's raster is freed before the next page starts, so two full pages are not
  // held at once.
  pageRaster_.reset();
  page_.reset();
  State = 5;
  // Without a feeder a batch ends after one page; the test stands first so that sane_start does
  // not scan the same sheet again.
  if (!params_.Capabilities.FeederEnabled || !StartPage()) {
    Stopped = true;
    AbortAllPendingXfers();
  }
}

// Goes round as long as EndPage leaves a started page behind. The result says whether at least one
// page was delivered: if the fourth sheet jams after three good ones it is true, and LastError
// holds the jam.
bool TRKTWainSession::TransferAll() {
  RKTW_Log(MultiPage ? "RKTW_XferReadyMulti" : "RKTW_XferReady");
  while (State == 6 && !Stopped) {
    // The place where a batch obeys an abort, because ReadPage finishes the current page
    // regardless. The page already started is cancelled unread.
    if (MultiPage && Progress && Progress->Aborting && *Progress->Aborting) {
      AbortAllPendingXfers();
      break;
    }
    if (MultiPage) RKTW_Log("  RKTW_XferReadyMulti : getting another image");
    if (!BeginPage()) break;
    // Blocking reads never answer Pending, so anything but Done is an end that ReadPage has
    // already cleaned up.
    if (ReadPage(false) != TScanPageStatus::Done) break;
    EndPage();
  }
  RKTW_Log("  RKTW_XferReady : end");
  return Acquired;
}

bool RKTW_Acquire(TRKBitmap& Target, bool MultiPage, const TRKTWMultiCallBack& PageCallBack, TRKTWainParams& Params,
                  TIOParamsVals& IOParams, TProgressRec* Progress, TRKTWainShared& Shared) {
  RKTW_Log("RKTW_Acquire");
  // Writes into the caller's parameters, so file transfer stays switched on for later scans. It
  // must precede the line that takes FileMode from the same field.
  if (Params.MinimalNegotiation) Params.Capabilities.FileTransfer = true;
  TRKTWainSession session(Params, Shared);
  session.MultiPage = MultiPage;
  session.PageCallBack = PageCallBack;
  session.FileMode = Params.Capabilities.FileTransfer;
  session.Target = &Target;
  session.IOParams = &IOParams;
  session.Progress = Progress;
  bool acquired = false;
  if (session.Open()) {
    session.Negotiate();
    if (session.Enable()) acquired = session.TransferAll();
  }
  // Closes whatever was reached, also after a failed Open or Enable, and before the final log
  // line; the destructor then finds nothing left to do.
  session.Close();
  RKTW_Log("  RKTW_Acquire : end");
  return acquired;
}
