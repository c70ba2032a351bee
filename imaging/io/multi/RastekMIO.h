#pragma once
// The multi-image I/O component: reads every frame of a GIF, every page of a TIFF, every
// frame of an AVI video stream and every page of a multi-page scan into a multi-image view,
// and writes all images of the view as one such file. It keeps one parameter record per
// image of the attached view, in the order of the images, following the view's inserts,
// deletes and moves through the view's bitmap-change observer.
//
// Everything runs on the interface thread. The view's loaders write the records from their
// workers while holding gThreadCS; the component changes its list only under that lock.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "imaging/io/component/PreviewsParams.h"
#include "imaging/io/metadata/IOParamsVals.h"
#include "imaging/io/scan/ScanParams.h"
#include "imaging/model/raster/RKBitmap.h"
#include "imaging/model/support/MsgWords.h"
#include "imaging/model/support/ProgressRec.h"
#include "platform/gfx/Font.h"
#include "platform/rtl/objects/Classes.h"
#include "platform/rtl/objects/Streams.h"

class TRKMultiView;
class TRKTWainNonModal;
class TRKView;

// The delay, in milliseconds, given to pages that carry none of their own: TIFF and scanned pages.
constexpr std::int32_t kPageDelay = 100;

// The pages of the parameters preview, one bit each.
using TMIOPreviewParams = std::uint32_t;

// Compressions an AVI video stream can be written with.
enum TAviCompression : std::uint8_t { aviUncompressed, aviMotionJpeg };
// Chosen before an AVI file is written; Cancel true ends the save with no file written.
struct TAviSaveOptions {
  TAviCompression Compression = aviUncompressed;
  // Of the MJPEG frames, 1 .. 100.
  std::int32_t JpegQuality = 90;
};
using TRKAviSaveOptionsEvent = std::function<void(TObject* Sender, TAviSaveOptions& Options, bool& Cancel)>;

class TRastekMIO : public TComponent {
 public:
  explicit TRastekMIO(TComponent* Owner);
  ~TRastekMIO() override;

  // A view that is not a multi-image view raises EInvalidCast. Records beyond the view's
  // image count are kept; missing ones are added.
  void SetAttachedMView(TRKView* Value);
  TRKView* AttachedMView() const;
  // The record of image Index; null out of range.
  TIOParamsVals* GetParams(std::int32_t Index) const;
  std::int32_t GetParamsCount() const;

  // The parallel list: a new record copies the one at its place (or the last one).
  void InsertIOParam(std::int32_t Index);
  void RemoveIOParam(std::int32_t Index);
  void OnBitmapChange(TObject* Sender, bool Destroying);

  // By the name's extension (in any case): ".gif", ".tif"/".tiff", ".avi"; any other does
  // nothing at all.
  void LoadFromFile(const AnsiString& FileName);
  void SaveToFile(const AnsiString& FileName);
  // Loads insert the frames before the selected image (at the start without one) and report
  // failures through Aborting; the frames read before a failure stay. A TIFF whose chain of
  // pages runs past the file's end keeps the pages before it and fails. A file that cannot
  // be opened or read raises the stream errors after the finish-work step, Aborting set.
  void LoadFromFileGif(const AnsiString& FileName);
  void LoadFromStreamGif(TStream& Stream);
  void LoadFromFileTIFF(const AnsiString& FileName);
  void LoadFromStreamTIFF(TStream& Stream);
  // Saves write image i as frame or page i. An image without a picture, or a writer that
  // fails, sets Aborting and stops; a file save then leaves the file as it was (see
  // TSafeFileStream), and one whose write the system refused raises EWriteError with the reason.
  void SaveToFileGif(const AnsiString& FileName);
  void SaveToStreamGif(TStream& Stream);
  void SaveToFileTIFF(const AnsiString& FileName);
  void SaveToStreamTIFF(TStream& Stream);
  // AVI files: every frame of the first video stream, each with the stream's frame delay;
  // all images written as one video stream of the size of image 0, an image of another size
  // replaced by the last one that had it. A file that cannot be created raises
  // EInvalidGraphic "unable to create AVI file"; a failed save leaves the file as it was.
  // A load that yields no frame fails, and one that meets a frame it cannot read stops there,
  // failed, with the frames before it; one whose file does not open raises EFOpenError, one
  // whose read the system fails EReadError, with the path and the reason, Aborting set.
  void LoadFromFileAVI(const AnsiString& FileName);
  void SaveToFileAVI(const AnsiString& FileName);

  // Scanning: pages are inserted at AcquirePosition (the selected image, else the end).
  bool Acquire();
  bool AcquireOpen();
  void AcquireClose();
  bool SelectAcquireSource();
  virtual void TWMultiCallBack(TRKBitmap& Bitmap, TIOParamsVals*& IOParams);
  virtual void TWCloseCallBack();

  // The parameters preview of the record of image Index (-1: image 0, whose compression
  // then goes to every record). OnDoPreviews may take it over (true); otherwise the
  // parameters preview dialog runs, true when it was confirmed.
  bool DoPreviews(std::int32_t Index, TMIOPreviewParams Pages);
  // The dialog stands above the component; its opener lives beside it.
  bool RunParamsPreviewDialog(std::int32_t Index, TMIOPreviewParams Pages);
  // Record 0's compression settings go to every other record.
  void DuplicateCompressionInfo();
  // The view lays itself out and announces the change.
  void Update();
  // OnProgress with 100, then OnFinishWork.
  virtual void DoFinishWork();

  bool AutoAdjustDPI = false;
  bool FilteredAdjustDPI = false;
  TRKDitherMethod DefaultDitherMethod = rkThreshold;
  std::int32_t AcquirePosition = 0;
  bool Aborting = false;
  TRKProgressEvent OnProgress;
  TNotifyEvent OnFinishWork;

  // ---- The parameters preview dialog's options ----
  TMsgLanguage MsgLanguage = msSystem;
  TFont PreviewFont;
  TIOPreviewsParams PreviewsParams = 0;
  bool SimplifiedParamsDialogs = true;
  TIOPreviewsParams GetIOPreviewParams() const { return PreviewsParams; }
  void SetIOPreviewParams(TIOPreviewsParams Value) { PreviewsParams = Value; }
  using TRKAcquireBitmapEvent = std::function<void(TObject* Sender, TRKBitmap& Bitmap, bool& Handled)>;
  TRKAcquireBitmapEvent OnAcquireBitmap;
  // Handled true: the handler took over the parameters preview.
  std::function<void(TObject* Sender, std::int32_t Index, bool& Handled)> OnDoPreviews;
  // Stands in for the compression choice before an AVI file is written; without it the
  // frames are written uncompressed.
  TRKAviSaveOptionsEvent OnAviSaveOptions;
  // The open non-modal session, null when none. Declared before TWainParams, which ends
  // the session when it goes.
  TRKTWainNonModal* TwainSession = nullptr;
  std::unique_ptr<TRKTWainParams> TWainParams;

  // ---- The file dialogs (imaging/dialogs/file/ComponentFileDialogs.cpp). ----
  // Run the open or the save dialog on these settings and the component's; the chosen
  // file's name, empty when cancelled. The save dialog's Advanced button edits the records.
  AnsiString ExecuteOpenDialog(const AnsiString& InitialDir, const AnsiString& FileName, bool AlwaysAnimate,
                               std::int32_t FilterIndex, const AnsiString& ExtraFilter);
  AnsiString ExecuteSaveDialog(const AnsiString& InitialDir, const AnsiString& FileName, bool AlwaysAnimate,
                               std::int32_t FilterIndex, const AnsiString& ExtraFilter);

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  using TFrameReader = std::function<void(TStream& Stream, TRKBitmap& Bitmap, std::int32_t& Count,
                                          TIOParamsVals& Params, TProgressRec& Progress)>;
  using TFrameWriter = std::function<void(TStream& Stream, std::int32_t Index, TRKBitmap& Bitmap,
                                          TIOParamsVals& Params, TProgressRec& Progress)>;
  // AllRead, when given, tells after the last frame whether the file's own list of frames
  // ended there (true) or ran past the stream's end. An exception ends the load failed,
  // with the image of the frame being read removed.
  void LoadFrames(TStream& Stream, std::int32_t FileType, const TFrameReader& Read,
                  const std::function<bool(TStream&)>& AllRead = nullptr);
  void SaveFrames(TStream& Stream, const TFrameWriter& Write);
  // The frames of LoadFromFileAVI, inside its finish-work step.
  void LoadAviFrames(const AnsiString& FileName);
  // Opens the file for reading (denying writes) and runs the stream load.
  void LoadFile(const AnsiString& FileName, const std::function<void(TStream&)>& Load);
  // Runs the stream save into a file that replaces FileName only when the save succeeded.
  void SaveFile(const AnsiString& FileName, const std::function<void(TStream&)>& Save);
  // Sets the page and frame indexes of the records from From on to their positions: an
  // insertion or removal moves only the records after it, and renumbering them all would make
  // filling a list of n images cost n^2.
  void Renumber(std::int32_t From = 0);
  void DetachObserver();
  void Progress(std::int32_t Done, std::int32_t Count);
  // Where loaded frames and scanned pages go: the selected image, else 0 or the end.
  std::int32_t InsertionPoint(bool AtEnd) const;

  TRKMultiView* view_ = nullptr;
  std::int32_t observer_;
  std::vector<std::unique_ptr<TIOParamsVals>> params_;
};
