/*
 * Keeps one parameter record for each image of an attached multi-image view, and moves whole GIF
 * and TIFF files between a stream and that view. The view's change events drive the record list,
 * so inserting, deleting or moving an image does the same to its record. File calls open a stream
 * and pass it to the stream calls, which all end in LoadFrames or SaveFrames, where a lambda for
 * the format handles one frame at a time. Aborting is the shared stop and failure flag, which
 * readers and writers reach through TProgressRec. Changes to the record list itself are made under
 * gThreadCS.
 */
#include "imaging/io/multi/RastekMIO.h"

#include <algorithm>
#include <cctype>
#include <exception>
#include <filesystem>
#include <mutex>
#include <span>
#include <string>
#include <vector>

#include "imaging/io/component/AbortingSave.h"
#include "imaging/io/component/FinishWorkGuard.h"
#include "imaging/io/component/SquareDpi.h"
#include "imaging/io/formats/gif/GifEdit.h"
#include "imaging/io/formats/gif/GifFilter.h"
#include "imaging/io/formats/tiff/TIFFRead.h"
#include "imaging/io/formats/tiff/TIFFWrite.h"
#include "imaging/model/support/PixelFunctions.h"
#include "imaging/model/support/ThreadLock.h"
#include "imaging/views/base/RKMultiView.h"
#include "imaging/model/containers/ImageFileStream.h"

namespace {

// The delay of GIF frames before the first one that states its own, in milliseconds.
constexpr std::int32_t kFirstGifDelay = 10;
// Stored in each loaded record's FileType, where GetFileTypeStr reads them back, so they must
// match the numbers it switches on.
constexpr std::int32_t kFileTypeTIFF = 1;
constexpr std::int32_t kFileTypeGIF = 2;

// The result keeps its dot, so "Scan.TIF" gives ".tif", and a name without an extension gives an
// empty string.
std::string LowerExtension(const AnsiString& FileName) {
  std::string extension = std::filesystem::path(FileName).extension().string();
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return extension;
}

// The file's stream for a load or a save; a file that does not open ends the work failed
// before its error goes on to the caller.
template <class TFile>
std::unique_ptr<TFile> OpenForWork(const AnsiString& FileName, bool& Aborting, const std::function<void()>& Finish) {
  // Clears the flag left by earlier work. Finish is called here only on failure, because the frame
  // loops that otherwise report the end have not been reached yet.
  Aborting = false;
  try {
    return std::make_unique<TFile>(FileName);
  } catch (...) {
    Aborting = true;
    Finish();
    throw;
  }
}

}  // namespace

TRastekMIO::TRastekMIO(TComponent* Owner)
    : TComponent(Owner), TWainParams(std::make_unique<TRKTWainParams>(this, true)), observer_(kNoObserver) {}

TRastekMIO::~TRastekMIO() {
  // The session's pages would arrive at a component that is gone.
  AcquireClose();
  // The registered callback captures this component, so it has to be removed before the component
  // goes away.
  DetachObserver();
  ThreadCSLock lock(gThreadCS);
  params_.clear();
}

TRKView* TRastekMIO::AttachedMView() const { return view_; }

void TRastekMIO::DetachObserver() {
  if (view_ && observer_ != kNoObserver) view_->RemoveBitmapChangeEvent(observer_);
  observer_ = kNoObserver;
}

void TRastekMIO::SetAttachedMView(TRKView* Value) {
  auto* multi = dynamic_cast<TRKMultiView*>(Value);
  // The type is checked before the old view is detached, so a view of the wrong class raises the
  // error and leaves the current attachment as it was.
  if (Value && !multi) throw EInvalidCast();
  DetachObserver();
  view_ = multi;
  if (!view_) return;
  view_->FreeNotification(this);
  // The callback keeps the records in step from now on, and the loop after it adds records until
  // each image has one. Records beyond the image count are left in place.
  observer_ = view_->RegisterBitmapChangeEvent(
      [this](TObject* Sender, bool Destroying) { OnBitmapChange(Sender, Destroying); });
  while (GetParamsCount() < view_->GetImageCount()) InsertIOParam(GetParamsCount());
}

void TRastekMIO::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  // The view is being destroyed: it drops its observers itself.
  if (Operation == opRemove && AComponent == view_) {
    view_ = nullptr;
    observer_ = kNoObserver;
  }
}

void TRastekMIO::OnBitmapChange(TObject* /*Sender*/, bool Destroying) {
  if (Destroying) {
    view_ = nullptr;
    observer_ = kNoObserver;
    return;
  }
  if (!view_) return;
  const std::int32_t index = view_->GetLastOpIdx();
  switch (view_->GetLastOp()) {
    case rkmoInsert:
      InsertIOParam(index);
      break;
    case rkmoDelete:
      RemoveIOParam(index);
      break;
    case rkmoMove: {
      ThreadCSLock lock(gThreadCS);
      const std::int32_t count = GetParamsCount();
      // The target counts positions after the record has been taken out. With five records, moving
      // 1 to 3 erases position 1 and inserts at 3 of the remaining four. The limit of count - 1 is
      // then the end of the shortened list, which is still a valid place to insert.
      const std::int32_t target = std::min(view_->GetLastOpTarget(), count - 1);
      if (index < 0 || index >= count || target < 0) break;
      auto record = std::move(params_[index]);
      params_.erase(params_.begin() + index);
      params_.insert(params_.begin() + target, std::move(record));
      // Records before the lower of the two positions have not moved, so numbering starts there.
      Renumber(std::min(index, target));
      break;
    }
    default:
      break;
  }
}

// Gives nullptr for an index without a record, and the frame loops then use a spare one. The
// pointer belongs to the list and dies when its record is removed.
TIOParamsVals* TRastekMIO::GetParams(std::int32_t Index) const {
  return Index >= 0 && Index < GetParamsCount() ? params_[Index].get() : nullptr;
}

std::int32_t TRastekMIO::GetParamsCount() const { return static_cast<std::int32_t>(params_.size()); }

// Makes each record's TIFF and GIF index equal its place in the list. Callers hold gThreadCS, as
// this method does not take it.
void TRastekMIO::Renumber(std::int32_t From) {
  for (std::int32_t i = std::max(From, 0); i < GetParamsCount(); ++i) {
    params_[i]->TIFF_ImageIndex = i;
    params_[i]->GIF_ImageIndex = i;
  }
}

// The new record starts with the settings of a neighbour. With three records, index 1 copies
// record 1 and goes in front of it, while index 3 copies record 2 and goes last. An index outside
// the list also copies the last record, but its place is clamped, so -1 goes to the front. The
// first record of an empty list keeps the defaults.
void TRastekMIO::InsertIOParam(std::int32_t Index) {
  auto record = std::make_unique<TIOParamsVals>(nullptr);
  ThreadCSLock lock(gThreadCS);
  const std::int32_t count = GetParamsCount();
  if (count > 0) record->Assign(*params_[Index >= 0 && Index < count ? Index : count - 1]);
  const std::int32_t at = std::clamp(Index, 0, count);
  params_.insert(params_.begin() + at, std::move(record));
  Renumber(at);
}

void TRastekMIO::RemoveIOParam(std::int32_t Index) {
  ThreadCSLock lock(gThreadCS);
  if (Index < 0 || Index >= GetParamsCount()) return;
  params_.erase(params_.begin() + Index);
  Renumber(Index);
}

void TRastekMIO::Update() {
  if (!view_) return;
  view_->Update();
  view_->ImageChange();
}

// Reports 100 whether the work succeeded or not; a handler can tell the two apart by Aborting.
void TRastekMIO::DoFinishWork() {
  if (OnProgress) OnProgress(this, 100);
  if (OnFinishWork) OnFinishWork(this);
}

void TRastekMIO::Progress(std::int32_t Done, std::int32_t Count) {
  // The product is taken in 64 bits because Done * 100 would pass the 32-bit limit from about 21.5
  // million on. A count of 0 or less reports 0 instead of dividing by it.
  if (OnProgress) OnProgress(this, Count > 0 ? static_cast<std::int32_t>(static_cast<std::int64_t>(Done) * 100 / Count) : 0);
}

// A selected image wins over AtEnd, which decides only when nothing is selected.
std::int32_t TRastekMIO::InsertionPoint(bool AtEnd) const {
  if (!view_) return 0;
  if (view_->SelectedImage() >= 0) return view_->SelectedImage();
  return AtEnd ? view_->GetImageCount() : 0;
}

// ---- By extension ----

void TRastekMIO::LoadFromFile(const AnsiString& FileName) {
  // Cleared here as well as in the calls below, so that a name with an extension not handled here
  // leaves the flag false and loads nothing.
  Aborting = false;
  const std::string extension = LowerExtension(FileName);
  if (extension == ".gif") {
    LoadFromFileGif(FileName);
  } else if (extension == ".tif" || extension == ".tiff") {
    LoadFromFileTIFF(FileName);
  } else if (extension == ".avi") {
    LoadFromFileAVI(FileName);
  }
}

void TRastekMIO::SaveToFile(const AnsiString& FileName) {
  Aborting = false;
  const std::string extension = LowerExtension(FileName);
  if (extension == ".gif") {
    SaveToFileGif(FileName);
  } else if (extension == ".tif" || extension == ".tiff") {
    SaveToFileTIFF(FileName);
  } else if (extension == ".avi") {
    SaveToFileAVI(FileName);
  }
}

// ---- Files ----

void TRastekMIO::LoadFile(const AnsiString& FileName, const std::function<void(TStream&)>& Load) {
  const auto file = OpenForWork<TImageFileStream>(FileName, Aborting, [this] { DoFinishWork(); });
  Load(*file);
}

void TRastekMIO::SaveFile(const AnsiString& FileName, const std::function<void(TStream&)>& Save) {
  const auto file = OpenForWork<TSafeFileStream>(FileName, Aborting, [this] { DoFinishWork(); });
  // The save runs inside the commit call, which is given the same flag that SaveFrames sets on
  // failure.
  CommitUnlessAborting(*file, Aborting, [&] { Save(*file); });
}

void TRastekMIO::LoadFromFileGif(const AnsiString& FileName) {
  LoadFile(FileName, [this](TStream& Stream) { LoadFromStreamGif(Stream); });
}

void TRastekMIO::LoadFromFileTIFF(const AnsiString& FileName) {
  LoadFile(FileName, [this](TStream& Stream) { LoadFromStreamTIFF(Stream); });
}

void TRastekMIO::SaveToFileTIFF(const AnsiString& FileName) {
  SaveFile(FileName, [this](TStream& Stream) { SaveToStreamTIFF(Stream); });
}

void TRastekMIO::SaveToFileGif(const AnsiString& FileName) {
  // The looping block is added in memory, so that the file is written once: a second pass
  // over the committed file would have lost the old one on a disk with room for one copy,
  // and could not read back what went into a FIFO.
  SaveFile(FileName, [this](TStream& Stream) {
    TMemoryStream frames;
    SaveToStreamGif(frames);
    // Returning here leaves the output stream without a single byte from this save, because the
    // frames have gone only to memory so far.
    if (Aborting) return;
    const std::span<const std::uint8_t> bytes(static_cast<const std::uint8_t*>(frames.Memory()),
                                              static_cast<std::size_t>(frames.Size()));
    const std::vector<std::uint8_t> looping = GifAnimatedCopy(bytes, 0, 0, 0);
    // An empty result means no looping copy was made, and the frames are written as they are. The
    // span only points into one of the two buffers, so both must live until the write below.
    const std::span<const std::uint8_t> file = looping.empty() ? bytes : looping;
    Stream.WriteBuffer(file.data(), static_cast<std::int32_t>(file.size()));
  });
}

// ---- Loading all frames ----

void TRastekMIO::LoadFromStreamGif(TStream& Stream) {
  LoadFrames(Stream, kFileTypeGIF,
             [](TStream& S, TRKBitmap& Bitmap, std::int32_t& Count, TIOParamsVals& Params, TProgressRec& Progress) {
               // The loop has no use for a mask, so one the reader hands back is deleted at once;
               // deleting nullptr does nothing.
               TRKMask* mask = nullptr;
               ReadGifStream(S, Bitmap, Count, Params, Progress, false, mask, true);
               delete mask;
             });
}

void TRastekMIO::LoadFromStreamTIFF(TStream& Stream) {
  // Passes TIFFPageChainWhole as the final check that LoadFrames runs once all pages are in. The
  // GIF load passes none.
  LoadFrames(
      Stream, kFileTypeTIFF,
      [](TStream& S, TRKBitmap& Bitmap, std::int32_t& Count, TIOParamsVals& Params, TProgressRec& Progress) {
        TRKMask* alpha = nullptr;
        TIFFReadStream(&Bitmap, S, Count, &Params, Progress, false, alpha, true, true);
        delete alpha;
      },
      TIFFPageChainWhole);
}

// Reads frame after frame, each into an image inserted first and removed again if the frame fails.
// The reader reports the frame count on each call, so the loop learns its end from the first read.
void TRastekMIO::LoadFrames(TStream& Stream, std::int32_t FileType, const TFrameReader& Read,
                            const std::function<bool(TStream&)>& AllRead) {
  if (!view_) return;
  Aborting = false;
  TFinishWorkGuard finish([this] { DoFinishWork(); });
  TProgressRec progress;
  progress.Aborting = &Aborting;
  // Each read goes back to this position and finds its frame by index, so the file may begin
  // anywhere in the stream.
  const std::int64_t start = Stream.Position();
  // Here index is the place in the view, while i in the loop is the frame number in the file. With
  // image 2 selected, frames 0, 1 and 2 go to places 2, 3 and 4.
  std::int32_t index = std::max(view_->SelectedImage(), 0);
  std::int32_t delay = kFirstGifDelay;
  std::int32_t count = 0;
  // The image inserted for the frame being read, until it has its picture.
  std::int32_t pending = -1;
  try {
    for (std::int32_t i = 0;; ++i, ++index) {
      view_->InsertImageEx(index);
      pending = index;
      TIOParamsVals spare(nullptr);
      // Looked up after the insert, because the view's insert event is what adds the record for
      // this place.
      TIOParamsVals* params = GetParams(index);
      if (!params) params = &spare;
      TRKBitmap frame;
      Stream.SetPosition(start);
      // The reader picks the frame by these fields, so they hold the file's frame number during
      // the read and are set to the view's place afterwards.
      params->GIF_ImageIndex = i;
      params->TIFF_ImageIndex = i;
      Read(Stream, frame, count, *params, progress);
      // A frame index within the count that gives no pixels is a broken file.
      if (count > 0 && !Aborting && (frame.Width <= 0 || frame.Height <= 0)) Aborting = true;
      if (count > 0 && !Aborting && AutoAdjustDPI) MakeDpiSquare(frame, *params, FilteredAdjustDPI);
      params->GIF_ImageIndex = index;
      params->TIFF_ImageIndex = index;
      params->FileType = FileType;
      // File loads pass through here too, so their records end up without a name as well.
      params->FileName.clear();
      if (Aborting || count <= 0) {
        // Cleared before the delete, so that an error raised by the delete does not make the
        // handler below delete a second image.
        pending = -1;
        view_->DeleteImage(index);
        if (Aborting) break;
      } else {
        view_->SetRKBitmapEx(index, &frame);
        // Cleared only once the picture is in place; an error from the line above still has the
        // unfinished image removed.
        pending = -1;
        if (FileType == kFileTypeGIF) {
          view_->SetImageBackground(index, TRGB2TColor(params->GIF_Background));
          // GIF delays are in hundredths of a second and the view's in milliseconds, so 5 becomes
          // 50. A frame that states 0 takes the delay of the frame before it.
          if (params->GIF_DelayTime > 0) delay = params->GIF_DelayTime * 10;
          view_->SetImageDelayTime(index, delay);
        } else {
          view_->SetImageDelayTime(index, kPageDelay);
        }
      }
      Progress(i, count);
      // With a count of 3 the loop ends after i = 2. A count of 0 ends it after the first pass,
      // whose image has already been deleted.
      if (Aborting || i + 1 >= count) break;
    }
    // The frames read are whole, but a file whose list of frames runs past its end is told.
    if (!Aborting && count > 0 && AllRead) {
      // The check also needs the stream at the start of the file. If it fails, only the flag is
      // set and the images stay in the view.
      Stream.SetPosition(start);
      if (!AllRead(Stream)) Aborting = true;
    }
  } catch (...) {
    // A read the system failed: the frames read before it stay, the one it was reading goes.
    Aborting = true;
    if (pending >= 0) view_->DeleteImage(pending);
    Update();
    throw;
  }
  Update();
}

// ---- Saving all images ----

void TRastekMIO::SaveToStreamGif(TStream& Stream) {
  SaveFrames(Stream, [](TStream& S, std::int32_t Index, TRKBitmap& Bitmap, TIOParamsVals& Params,
                        TProgressRec& Progress) {
    // The first frame writes a new GIF, and each later one is inserted into the file already at
    // that position. The stream must therefore be readable as well as writable.
    if (Index == 0)
      WriteGifStream(S, Bitmap, Params, Progress);
    else
      _InsertGifImStream(S, Bitmap, Params, Progress);
  });
}

void TRastekMIO::SaveToStreamTIFF(TStream& Stream) {
  // The second argument is false for the first page, which starts the file, and true for the pages
  // added to it.
  SaveFrames(Stream, [](TStream& S, std::int32_t Index, TRKBitmap& Bitmap, TIOParamsVals& Params,
                        TProgressRec& Progress) { TIFFWriteStream(S, Index > 0, Bitmap, Params, Progress); });
}

void TRastekMIO::SaveFrames(TStream& Stream, const TFrameWriter& Write) {
  Aborting = false;
  // Set up before the view is checked, so a save without a view still reports its end.
  TFinishWorkGuard finish([this] { DoFinishWork(); });
  if (!view_) return;
  const std::int32_t count = view_->GetImageCount();
  TProgressRec progress;
  progress.Aborting = &Aborting;
  const std::int64_t start = Stream.Position();
  for (std::int32_t index = 0; index < count; ++index) {
    TIOParamsVals spare(nullptr);
    TIOParamsVals* params = GetParams(index);
    if (!params) params = &spare;
    // Image i goes to frame i, whatever its record was last numbered.
    params->GIF_ImageIndex = index;
    params->TIFF_ImageIndex = index;
    // Each write begins at the start of the file, because the writers for later frames work on the
    // whole file made so far.
    Stream.SetPosition(start);
    TRKBitmap frame;
    view_->CopyToRKBitmap(index, &frame);
    // Writing the previous frame again, or nothing, would be a file that is not the view.
    if (frame.Width <= 0 || frame.Height <= 0) {
      Aborting = true;
      break;
    }
    frame.DefaultDitherMethod = DefaultDitherMethod;
    // Writers get only rk24RGB or rk1g frames. The conversion is done on the local frame, not on
    // the image in the view.
    if (frame.PixelFormat != rk24RGB && frame.PixelFormat != rk1g) frame.SetPixelFormat(rk24RGB);
    Write(Stream, index, frame, *params, progress);
    // The index counts from 0, so the last of four images reports 75, and the 100 comes from
    // DoFinishWork.
    Progress(index, count);
    if (Aborting) break;
  }
}

// ---- Parameters ----

bool TRastekMIO::DoPreviews(std::int32_t Index, TMIOPreviewParams Pages) {
  // A negative Index stands for all images: record 0 is shown for editing, and its encoder
  // settings are then copied to the others.
  if (!view_) return false;
  if (Index >= view_->GetImageCount() || Index >= GetParamsCount()) return false;
  // Selects the first image when none is selected, before the view is asked for its bitmap on the
  // next line.
  if (view_->GetImageCount() > 0 && view_->SelectedImage() < 0) view_->SetSelectedItem(0);
  if (!view_->GetFBitmap() || !GetParams(std::max(Index, 0))) return false;
  bool confirmed = false;
  // The handler gets the first say, and the built-in dialog runs only if it leaves confirmed
  // false.
  if (OnDoPreviews) OnDoPreviews(this, std::max(Index, 0), confirmed);
  if (!confirmed) confirmed = RunParamsPreviewDialog(std::max(Index, 0), Pages);
  if (Index < 0) DuplicateCompressionInfo();
  {
    // The braces release the lock before Update, so the view's refresh does not run with it held
    // by this method. DuplicateCompressionInfo takes and releases the lock by itself.
    ThreadCSLock lock(gThreadCS);
    Renumber();
  }
  Update();
  return confirmed;
}

void TRastekMIO::DuplicateCompressionInfo() {
  ThreadCSLock lock(gThreadCS);
  // Starts at 1 because record 0 is the source; with fewer than two records nothing happens.
  for (std::int32_t i = 1; i < GetParamsCount(); ++i) params_[i]->AssignCompressionInfo(*params_[0]);
}
