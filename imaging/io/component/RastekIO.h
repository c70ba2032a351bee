#pragma once
// The I/O component: loads one image into a raster and saves it again, with the image's
// parameter record (IOParams). Its raster is its own or borrowed from what it is attached
// to (see TRKAttachingComponent).
//
// Every load and save runs in the frame below: Aborting is cleared at the start (a file
// operation keeps it set until its file is open; the load of a downloaded body keeps a stop
// asked for during the download), a failure only sets it, and every exit, also by an
// exception, ends with the finish-work step (OnProgress with 100, then OnFinishWork),
// exactly once per call.
//
// With RunAsync on and a borrowed raster, a call is handed to a worker thread of the
// component and the caller goes on at once; the worker calls the same method again, which
// then runs synchronously there, events included. The workers take their turns in the
// order of the calls. The component's destructor waits for them: a download running or
// queued is ended at once (its load fails), other work finishes. A class derived from
// this one that overrides the load and save methods waits in its own destructor
// (WaitThreads), since its overrides run on the workers.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

#include "imaging/io/component/FinishWorkGuard.h"
#include "imaging/io/component/IOWorkerThreads.h"
#include "imaging/io/component/PreviewsParams.h"
#include "imaging/io/formats/avi/AviRead.h"
#include "imaging/io/metadata/IOParamsOwner.h"
#include "imaging/io/metadata/IOParamsVals.h"
#include "imaging/io/print/PrintDialogKinds.h"
#include "imaging/io/print/PrintLayout.h"
#include "imaging/io/scan/ScanParams.h"
#include "imaging/model/raster/Mask.h"
#include "imaging/model/support/MsgWords.h"
#include "imaging/model/support/ProgressRec.h"
#include "imaging/views/base/AttachingComponent.h"
#include "platform/gfx/Color.h"
#include "platform/gfx/Font.h"
#include "platform/rtl/objects/Streams.h"

class TRKTWainNonModal;

enum TRKCSSource : std::int32_t { rkcsScreen, rkcsForegroundWindow, rkcsForegroundWindowClient };
class TCanvas;
class TPrinter;
class TSafeFileStream;

// Called with a print form after its settings and before it is shown.
using TRKIOPreviewEvent = std::function<void(TObject* Sender, TObject* PreviewForm)>;
// Handled true: the handler took over the parameters preview.
using TRKDoPreviewsEvent = std::function<void(TObject* Sender, bool& Handled)>;
// The pages of the parameters preview, one bit each.
using TPreviewParams = std::uint32_t;
constexpr TPreviewParams ppALL = 1u << 0, ppAUTO = 1u << 1, ppJPEG = 1u << 2, ppTIFF = 1u << 3, ppGIF = 1u << 4,
                         ppBMP = 1u << 5, ppPCX = 1u << 6, ppPNG = 1u << 7, ppTGA = 1u << 8, ppJ2000 = 1u << 9;

class TRastekIO : public TRKAttachingComponent, public TIOParamsOwner {
 public:
  explicit TRastekIO(TComponent* Owner);
  ~TRastekIO() override;

  // The parameter record's defaults read these.
  TBitmap* GetBitmap() override;
  bool GetAttachedViewDpi(std::int32_t& DpiX, std::int32_t& DpiY) override;

  // The attached view's background, else Background. Setting it with a view attached
  // changes nothing: the view keeps its own.
  TColor GetReBackground() const;
  void SetReBackground(TColor Color);
  TRKDitherMethod DefaultDitherMethod() const { return defaultDitherMethod_; }
  // Also the raster's, when there is one.
  void SetDefaultDitherMethod(TRKDitherMethod Method);
  // From another I/O component's or a parameter record; other objects are ignored.
  void AssignParams(TObject* Source);

  // What shows the image learns that it changed; from a worker the view is posted
  // RKM_UPDATE instead of being repainted.
  void Update();
  // OnProgress with 100, then OnFinishWork.
  virtual void DoFinishWork();
  // Makes the resolution square by resizing the image along its shorter side. Nothing
  // happens for equal resolutions, for one that is not a number in 1 .. 2^31 - 1, and when
  // a new side would fall below 1 pixel, grow beyond 16 times, or the image outgrow 2 GiB.
  void AdjustDPI();
  // OnDoPreviews may take it over (true); otherwise the parameters preview dialog edits
  // IOParams, true when it was confirmed. Nothing opens without an image.
  virtual bool DoPreviews(TPreviewParams Pages);

  // Worker threads.
  bool IsInsideAsyncThreads() const;
  std::int32_t GetAsyncRunning() const;
  std::int32_t GetThreadsCount() const;
  // Returns when no worker is left (on a worker: at once). Abort sets Aborting, which the running call's filter
  // sees at its next progress report or look at its Stop, drops the calls still waiting for their turn (each
  // ends failed, with its finish-work step) and ends every download called before it.
  void WaitThreads(bool Abort);

  TColor Background = 0;
  // Write and expect the 12-byte stream header.
  bool StreamHeaders = false;
  // After every load, make the resolution square (AdjustDPI).
  bool AutoAdjustDPI = false;
  // AdjustDPI resamples with a filter instead of stretching.
  bool FilteredAdjustDPI = false;
  bool RunAsync = false;
  std::unique_ptr<TIOParamsVals> IOParams;
  // Failure and abort flag of the current or last operation; read it after the call, or
  // for an asynchronous one after OnFinishWork.
  std::atomic<bool> Aborting{false};
  TRKProgressEvent OnProgress;
  TNotifyEvent OnFinishWork;
  TRKDoPreviewsEvent OnDoPreviews;

  // ---- Dispatch: loading and saving by file name, type number and content; the
  // per-format loads and saves; parameter reads; pages added to multi-image files. ----
  // Outcomes are reported through Aborting. File names beginning with "http://" go to
  // LoadFromURL. Formats a host registers are reached through the registry when a name's
  // extension or a type number is not one of the built-in formats'.
  virtual void LoadFromFile(const AnsiString& FileName);
  virtual void SaveToFile(const AnsiString& FileName);
  virtual void LoadFromFileFormat(const AnsiString& FileName, std::int32_t FileType);
  // Detects the format from the stream's position and loads from there.
  virtual void LoadFromStream(TStream& Stream);
  virtual void LoadFromStreamFormat(TStream& Stream, std::int32_t FileType);
  virtual void SaveToStream(TStream& Stream, std::int32_t FileType);
  // Fill IOParams only; the image is left alone. A failure leaves FileType 0 with Aborting
  // set (a read the system fails too); nothing raises.
  virtual void ParamsFromFile(const AnsiString& FileName);
  virtual void ParamsFromFileFormat(const AnsiString& FileName, std::int32_t FileType);
  virtual void ParamsFromStream(TStream& Stream);
  virtual void ParamsFromStreamFormat(TStream& Stream, std::int32_t FileType);
  // GETs the address ("http://host[:port]/path") directly or through HttpProxy and loads
  // the body as LoadFromStream does. An address of another scheme or without a path, no
  // answer, an answer that is not 2xx, a body beyond MaxURLBodyBytes and an answer too slow
  // for the GET's limits (THttpLimits' defaults) fail with the image as it was. A stop
  // (WaitThreads(true), the attachment going away or replaced by a setter) ends every load
  // called before it within a fraction of a second, failed: the running one in whatever
  // step its GET is, a queued one at its turn. So does setting Aborting while the GET runs.
  void LoadFromURL(const AnsiString& URL);
  // Ends the download that runs and every later one within a fraction of a second, their
  // loads failed, also when a load's start clears Aborting: for a component about to go.
  void StopDownloads();
  // Ends the call that runs (a download as StopDownloads does, a load at its next look at a
  // stop) and every later one at its start, failed: for a component whose work is no longer
  // wanted. Unlike Aborting, which every call's start clears, this stop stays, so that it is
  // not lost when it comes just before a call starts.
  void StopForGood();
  AnsiString HttpProxy;
  AnsiString HttpProxyUser;
  AnsiString HttpProxyPassword;
  std::size_t MaxURLBodyBytes = 256u << 20;

  // The TIFF and GIF loads return the pages or frames of the file (-1 when handed to a
  // worker). With StreamHeaders the stream forms of TIFF, JPEG and PCX expect and write the
  // 12-byte stream header; a JPEG stream's header is looked for always.
  std::int32_t LoadFromFileTIFF(const AnsiString& FileName);
  std::int32_t LoadFromStreamTIFF(TStream& Stream);
  std::int32_t LoadFromFileGif(const AnsiString& FileName);
  std::int32_t LoadFromStreamGif(TStream& Stream);
  void LoadFromFileJpeg(const AnsiString& FileName);
  void LoadFromStreamJpeg(TStream& Stream);
  void LoadFromFilePCX(const AnsiString& FileName);
  void LoadFromStreamPCX(TStream& Stream);
  void LoadFromFileBMP(const AnsiString& FileName);
  void LoadFromStreamBMP(TStream& Stream);
  void LoadFromFileICO(const AnsiString& FileName);
  void LoadFromStreamICO(TStream& Stream);
  void LoadFromFileCUR(const AnsiString& FileName);
  void LoadFromStreamCUR(TStream& Stream);
  void LoadFromFilePNG(const AnsiString& FileName);
  void LoadFromStreamPNG(TStream& Stream);
  void LoadFromFileTGA(const AnsiString& FileName);
  void LoadFromStreamTGA(TStream& Stream);
  void LoadFromFilePXM(const AnsiString& FileName);
  void LoadFromStreamPXM(TStream& Stream);
  void LoadFromFileJP2(const AnsiString& FileName);
  void LoadFromStreamJP2(TStream& Stream);
  void LoadFromFileJ2K(const AnsiString& FileName);
  void LoadFromStreamJ2K(TStream& Stream);
  void SaveToFileTIFF(const AnsiString& FileName);
  void SaveToStreamTIFF(TStream& Stream);
  void SaveToFileGif(const AnsiString& FileName);
  void SaveToStreamGif(TStream& Stream);
  void SaveToFileJpeg(const AnsiString& FileName);
  void SaveToStreamJpeg(TStream& Stream);
  void SaveToFilePCX(const AnsiString& FileName);
  void SaveToStreamPCX(TStream& Stream);
  void SaveToFileBMP(const AnsiString& FileName);
  void SaveToStreamBMP(TStream& Stream);
  void SaveToFileICO(const AnsiString& FileName);
  void SaveToStreamICO(TStream& Stream);
  void SaveToFilePNG(const AnsiString& FileName);
  void SaveToStreamPNG(TStream& Stream);
  void SaveToFileTGA(const AnsiString& FileName);
  void SaveToStreamTGA(TStream& Stream);
  void SaveToFilePXM(const AnsiString& FileName);
  void SaveToStreamPXM(TStream& Stream);
  void SaveToFileJP2(const AnsiString& FileName);
  void SaveToStreamJP2(TStream& Stream);
  void SaveToFileJ2K(const AnsiString& FileName);
  void SaveToStreamJ2K(TStream& Stream);

  // Add the image as a page of an existing file at TIFF_ImageIndex (GIF_ImageIndex) and
  // return the pages the file then has (-1 when handed to a worker, 0 on failure). A GIF's
  // logical screen (GIF_ScreenWidth x GIF_ScreenHeight, grown to hold the new frame at
  // GIF_XPos, GIF_YPos) is written to the file, which then loops for ever.
  std::int32_t InsertToFileTIFF(const AnsiString& FileName);
  std::int32_t InsertToFileGif(const AnsiString& FileName);

  // ---- Metafiles (RastekIOMetafile.cpp). ----
  // The metafile rendered at Width x Height (one side negative: kept in proportion to the
  // other; both negative: the picture's own size), the longer side at most 2800 pixels, on
  // the background colour; the image is one pixel smaller than that in each direction. A
  // side of 0 does nothing; a picture that cannot be played or whose size comes to nothing
  // sets Aborting; a file that cannot be opened raises EFOpenError after the finish-work step.
  void ImportMetafile(const AnsiString& FileName, std::int32_t Width, std::int32_t Height);
  // Draws the metafile, sized by the same rules, over the image at (X, Y). The image must be
  // 24-bit RGB: any other sets Aborting and is left alone. IOParams is not touched.
  void MergeMetafile(const AnsiString& FileName, std::int32_t X, std::int32_t Y, std::int32_t Width,
                     std::int32_t Height);

  // ---- Printing (RastekIOPrint.cpp). Lengths are inches. ----
  // Draws the image at (X, Y) in Width x Height on a canvas of DpiX x DpiY dots per inch,
  // resampled by the fast linear filter when it shrinks (PrintFiltered). Nothing is drawn
  // for a resolution of 0 or less, or a place that comes to no pixel or does not fit.
  void PrintImagePosEx(TCanvas* Canvas, std::int32_t DpiX, std::int32_t DpiY, double X, double Y, double Width,
                       double Height, double Gamma);
  // The same at the canvas's resolution (a printer's page: the printer's; else the screen's).
  void PrintImagePos(TCanvas* Canvas, double X, double Y, double Width, double Height, double Gamma);
  // Places the image on a page of PageWidth x PageHeight inside the margins.
  void PrintImageEx(TCanvas* Canvas, std::int32_t DpiX, std::int32_t DpiY, double PageWidth, double PageHeight,
                    double LeftMargin, double TopMargin, double RightMargin, double BottomMargin,
                    TRKVerticalPos VerticalPos, TRKHorizontalPos HorizontalPos, TRKSize Size, double SpecWidth,
                    double SpecHeight, double Gamma);
  // The same on the canvas's whole page; null: the printer's page.
  void PrintImage(TCanvas* Canvas, double LeftMargin, double TopMargin, double RightMargin, double BottomMargin,
                  TRKVerticalPos VerticalPos, TRKHorizontalPos HorizontalPos, TRKSize Size, double SpecWidth,
                  double SpecHeight, double Gamma);
  // The printer's page (null: the process's printer) shrunk into at most MaxWidth x
  // MaxHeight pixels of Bitmap, white, with the image placed as PrintImage places it and the
  // margins outlined. A page, resolution or maximum that leaves nothing to draw leaves the
  // bitmap as it was.
  void PreviewPrintImage(TBitmap* Bitmap, std::int32_t MaxWidth, std::int32_t MaxHeight, TPrinter* Printer,
                         double LeftMargin, double TopMargin, double RightMargin, double BottomMargin,
                         TRKVerticalPos VerticalPos, TRKHorizontalPos HorizontalPos, TRKSize Size, double SpecWidth,
                         double SpecHeight, double Gamma);
  bool PrintFiltered = true;

  // ---- The print forms (imaging/dialogs/print). ----
  // Opens the print dialog or the full-window preview with the settings below, fires
  // OnIOPreview, shows it modally and frees it; true when it was closed with OK.
  bool DoPrintPreviewDialog(TRKDialogType DialogType, const AnsiString& PrintTitle);
  TRKDialogsMeasureUnit DialogsMeasureUnit = rkduInches;
  TMsgLanguage MsgLanguage = msSystem;
  TFont PreviewFont;
  TRKIOPreviewEvent OnIOPreview;

  // ---- The parameters preview dialog's options ----
  TIOPreviewsParams PreviewsParams = 0;
  bool SimplifiedParamsDialogs = false;
  TIOPreviewsParams GetIOPreviewParams() const { return PreviewsParams; }
  void SetIOPreviewParams(TIOPreviewsParams Value) { PreviewsParams = Value; }

 private:
  // The dialog stands above the component; its opener lives beside it.
  bool RunParamsPreviewDialog(TPreviewParams Pages);

 public:
  // ---- The file dialogs (imaging/dialogs/file/ComponentFileDialogs.cpp). ----
  // Run the open or the save dialog on these settings and the component's; the chosen
  // file's name, empty when cancelled. The save dialog's Advanced button edits IOParams.
  AnsiString ExecuteOpenDialog(const AnsiString& InitialDir, const AnsiString& FileName, bool AlwaysAnimate,
                               std::int32_t FilterIndex, const AnsiString& ExtraFilter);
  AnsiString ExecuteSaveDialog(const AnsiString& InitialDir, const AnsiString& FileName, bool AlwaysAnimate,
                               std::int32_t FilterIndex, const AnsiString& ExtraFilter);

  // ---- Screen capture and IPTC injection (RastekIOCapture.cpp). ----
  // Replaces the image with the pixels of the whole (virtual) screen, of the foreground
  // window with its frame, or of its client area, with the arrow cursor drawn where the
  // mouse is unless Cursor is crNone. Without a foreground window, with a source of another
  // value or pixels the desktop does not give, the image is left alone.
  void CaptureFromScreen(TRKCSSource Source, std::int32_t Cursor);
  // Rewrites the JPEG file with IOParams' IPTC list as its APP13 block; false, with the
  // file as it was, when it is no JPEG or the copy fails. A file that cannot be opened
  // raises EFOpenError.
  bool InjectJpegIPTC(const AnsiString& FileName);
  bool InjectJpegIPTCStream(TStream& Input, TStream& Output);

  // ---- Frames of AVI files (RastekIOAVI.cpp). ----
  // Opens the file's first video stream (closing an open one first) and returns its frames,
  // 0 with Aborting set when there is none; with Aborting set also when some of the frames
  // cannot be read (cut or damaged). A file that does not open raises EFOpenError, one whose
  // read the system fails EReadError, with the path and the reason, Aborting set.
  std::int32_t OpenAVIFile(const AnsiString& FileName);
  // Frame Index (from 0) of the open file into the image, with AVI_FrameCount and
  // AVI_FrameDelayTime. Without an open file or with an index out of range the image stays
  // as it was; a frame that cannot be read or decoded also sets Aborting, and a read the
  // system fails raises EReadError with the file and the reason.
  void LoadFromAVI(std::int32_t Index);
  void CloseAVIFile();

 private:
  // The built-in formats' loads and saves behind the per-format methods.
  std::int32_t LoadBuiltInFile(const AnsiString& FileName, std::int32_t FileType);
  std::int32_t LoadBuiltInStream(TStream& Stream, std::int32_t FileType);
  void SaveBuiltInFile(const AnsiString& FileName, std::int32_t FileType);
  void SaveBuiltInStream(TStream& Stream, std::int32_t FileType);
  // Formats reached through the registry.
  void LoadFileFromRegistry(const AnsiString& FileName);
  void LoadFileFormatFromRegistry(const AnsiString& FileName, std::int32_t FileType);
  void LoadStreamFromRegistry(TStream& Stream, std::int32_t FileType, bool Detected);
  void SaveFileToRegistry(const AnsiString& FileName);
  void SaveStreamToRegistry(TStream& Stream, std::int32_t FileType);
  // The parameter read of either form once the stream is open.
  void ReadParams(TStream& Stream, std::int32_t FileType);
  // A load or save that ends before it starts (a format the library cannot read or write,
  // a stream header missing): Aborting with the finish-work step.
  void EndFailed();
  // Runs a load's steps before its frame (finding the format or the data in a stream); what
  // they raise ends the load as EndFailed does, and goes on to the caller.
  void EndFailedOnRaise(const std::function<void()>& Steps);

 public:
  // ---- Scanning (RastekIOAcquire.cpp). ----
  // Handled true: the page is the handler's, and the component's image stays as it was.
  using TRKAcquireBitmapEvent = std::function<void(TObject* Sender, TRKBitmap& Page, bool& Handled)>;
  // One image from the selected source into the raster; true when one arrived. False while
  // a non-modal session is open (the image is left alone then).
  bool Acquire();
  // True when the user chose a source, which then becomes the selected one.
  bool SelectAcquireSource();
  // Starts a non-modal session whose pages arrive from the message loop; false with no
  // view attached and while a session is open.
  bool AcquireOpen();
  void AcquireClose();
  virtual void TWMultiCallBack(TRKBitmap& Page, TIOParamsVals*& Params);
  virtual void TWCloseCallBack();
  virtual void DoAcquireBitmap(TRKBitmap& Page, bool& Handled);
  TRKAcquireBitmapEvent OnAcquireBitmap;
  // The open non-modal session, null when none. Declared before TWainParams, which ends
  // the session (and clears this) when it goes.
  TRKTWainNonModal* TwainSession = nullptr;
  std::unique_ptr<TRKTWainParams> TWainParams = std::make_unique<TRKTWainParams>(this);

 protected:
  // ---- The load and save frame, for the load and save methods. ----

  // Asynchronous re-entry, first thing in every method that may run on a worker: true when
  // Call (the same method with the same arguments) was handed to a new worker, and the
  // method returns at once, touching nothing (int methods return -1).
  bool StartedAsync(std::function<void()> Call);

  // A format's reader inside the load frame: reads Stream into Raster, filling *IOParams
  // and reporting through Progress (whose Aborting flag it sets on failure); may hand back
  // a mask that becomes the raster's alpha channel.
  using TLoadFilter =
      std::function<std::unique_ptr<TRKMask>(TStream& Stream, TRKBitmap& Raster, TProgressRec& Progress)>;
  // A format's writer inside the save frame.
  using TSaveFilter = std::function<void(TStream& Stream, TRKBitmap& Raster, TProgressRec& Progress)>;
  struct TLoadSteps {
    // Becomes IOParams->FileType after the read.
    std::int32_t FileType = 0;
    // The attached view takes the image's resolution.
    bool SetViewDpi = true;
  };

  // Whole frames: Aborting, finish-work step, the raster re-read from an attached
  // framework bitmap, IOParams->ResetInfo, the alpha channel removed before the read and
  // taken from the filter's mask, AutoAdjustDPI, FileName (empty for streams) and
  // FileType, the view's resolution, Update. A file that cannot be opened raises EFOpenError
  // after the finish-work step, with Aborting set.
  void LoadFileFrame(const AnsiString& FileName, const TLoadSteps& Steps, const TLoadFilter& Filter);
  void LoadStreamFrame(TStream& Stream, const TLoadSteps& Steps, const TLoadFilter& Filter);
  // The writer gets the raster, or a copy converted to 24 bits unless it is 24- or 1-bit:
  // saving never changes the caller's image. The file is replaced only by a whole image
  // (see TSafeFileStream): a refused or aborted save leaves it as it was. A file that cannot
  // be created raises EFCreateError, one that cannot be written EWriteError with the reason,
  // after the finish-work step, with Aborting set.
  void SaveFileFrame(const AnsiString& FileName, const TSaveFilter& Filter);
  // Runs Write with the progress record of the call and puts the file in place when it
  // ends without Aborting; an exception or Aborting leaves the old file as it was, with
  // Aborting set, and a write that failed raises EWriteError with the file and the reason.
  void CommitFileFrame(TSafeFileStream& File, const std::function<void(TProgressRec& Progress)>& Write);
  void SaveStreamFrame(TStream& Stream, const TSaveFilter& Filter);

  // Clears Aborting at a call's start, unless StopForGood was asked for.
  void ClearAborting();

  // The frame's parts, for methods whose steps differ from the whole frames.
  //
  // The finish-work step on every exit of a scope. An exception from an event handler
  // during unwinding is dropped, the first one reaches the caller.
  class TFinishWorkScope : public TFinishWorkGuard {
   public:
    explicit TFinishWorkScope(TRastekIO& IO) : TFinishWorkGuard([&IO] { IO.DoFinishWork(); }) {}
  };
  // The progress record of one filter call: OnProgress, the component as sender, and an
  // Aborting flag of the call's own. Filters write that flag plainly on the thread that
  // runs them while other threads may read or set the component's: an abort request
  // reaches the filter at its next progress report, or where it looks at the record's Stop
  // (the component's Aborting), and a failure the filter reports reaches Aborting when the
  // scope ends.
  class TFilterProgress {
   public:
    explicit TFilterProgress(TRastekIO& IO);
    ~TFilterProgress();
    TFilterProgress(const TFilterProgress&) = delete;
    TFilterProgress& operator=(const TFilterProgress&) = delete;
    TProgressRec Rec;

   private:
    TRastekIO& io_;
    bool filterAborting_ = false;
  };
  // The raster to work on, re-read from an attached framework bitmap; null without one.
  TRKBitmap* PreparedRaster();
  // The raster's alpha channel becomes a copy of the mask (nothing without one). The copy of
  // a large mask looks at Aborting in bands: a stop ends it, the raster without alpha.
  void TakeAlphaFromMask(std::unique_ptr<TRKMask> Mask);
  // AutoAdjustDPI, then FileName and FileType.
  void AfterRead(const AnsiString& FileName, std::int32_t FileType);
  // The attached view takes IOParams' resolution.
  void SetViewDpi();
  // Raster itself when a writer takes it as it is, else a 24-bit copy kept in Copy.
  static TRKBitmap& WritableRaster(TRKBitmap& Raster, std::unique_ptr<TRKBitmap>& Copy);

  void BeforeAttachmentChange() override;
  void BeforeAttachmentReplaced() override;

 private:
  void RunLoadFrame(TStream& Stream, const AnsiString& FileName, const TLoadSteps& Steps, const TLoadFilter& Filter);

  // LoadFromURL as called while StopsAtCall stops had been asked for: a later stop ends it,
  // also when it comes before the load's turn or before the load's start clears Aborting.
  void LoadFromURLAsCalled(const AnsiString& URL, std::uint32_t StopsAtCall);

  // Set by StopDownloads, never cleared.
  std::atomic<bool> downloadsStopped_{false};
  // Set by StopForGood, never cleared.
  std::atomic<bool> stoppedForGood_{false};
  // Counted up by every stop (WaitThreads(true), the attachment going): each download
  // called before it ends, running or queued.
  std::atomic<std::uint32_t> downloadStops_{0};
  // The stream load that follows a download belongs to the download's call: a stop asked
  // for while the body arrived must not be cleared by it.
  bool continuesDownload_ = false;
  TRKDitherMethod defaultDitherMethod_ = rkThreshold;
  // The open AVI file, its reader reading from it.
  std::unique_ptr<TStream> aviFile_;
  std::unique_ptr<TAviReader> aviReader_;
  TRKIOWorkerThreads workers_;
};
