/*
 * Keeps the ordered image records of the multi-image view in step with their stored pictures, the
 * selection and the observers. A change to the list stops playing, edits images_ and byUid_ under
 * gThreadCS, corrects the indexes held elsewhere, and announces the operation through LastOp and
 * the change events. Pictures enter store_ through StorePicture or SetImageRect and leave it
 * through DropPicture; displayStore_ holds scaled copies that have to go whenever the picture
 * behind them may have changed. The selected image's bitmap can be handed out to the application,
 * and it must go back before selectedImage_ names another image. User events and loads run outside
 * the lock.
 */
#include "imaging/views/multi/RastekMView.h"

#include <algorithm>

#include "imaging/io/component/RastekIO.h"
#include "imaging/io/metadata/IOParamsVals.h"
#include "imaging/io/multi/RastekMIO.h"
#include "imaging/model/raster/DrawDibWrappers.h"
#include "imaging/model/raster/RKBitmap.h"
#include "imaging/model/support/ThreadLock.h"
#include "imaging/processing/transitions/TransitionEffects.h"
#include "imaging/views/multi/MViewLoading.h"
#include "platform/gfx/Bitmap.h"
#include "platform/rtl/objects/StringList.h"

TRKMText::TRKMText(TComponent* Owner, TRKMTextPos Position)
    : Background(clBtnFace), Owner(Owner), Position(Position) {
  // A caption whose owner is some other component keeps clBtnFace and the default font.
  if (auto* view = dynamic_cast<TRastekMView*>(Owner)) {
    Background = view->Background;
    Font = view->Font;
  }
}

// The colours and the font are copied from the view at this moment; setting the view's Background
// later does not reach records that already exist.
TRKImageInfo::TRKImageInfo(TRastekMView* View, std::uint64_t Uid)
    : Uid(Uid),
      Background(View->Background),
      TopText(View, rkmtpTop),
      BottomText(View, rkmtpBottom),
      InfoText(View, rkmtpInfo) {}

TRKImageInfo::~TRKImageInfo() = default;

TRastekMView::TRastekMView(TComponent* Owner)
    : TRKMultiView(Owner),
      store_(std::make_unique<TRKVirtualDIBList>()),
      displayStore_(std::make_unique<TRKVirtualDIBList>()),
      drawDib_(RKDrawDibOpen()),
      ownIO_(new TRastekIO(this)) {
  store_->MappedImageLimit = ImageCacheSize;
  SetBounds(0, 0, 180, 90);
  SetOpaque(true);
  SetMessageHandler(WM_SIZE, [this](TMessage&) {
    PublishVisibleArea();
    Update();
  });
  SetMessageHandler(RKM_PICTURE_ARRIVED, [this](TMessage& Message) {
    // The message carries a Uid, not an index, so it still names the right image after inserts or
    // moves. Observers hear of the arrival only for the selected image, whose picture is the
    // view's current bitmap.
    const PRKImageInfo selected = Record(selectedImage_);
    if (selected != nullptr && selected->Uid == Message.WParam) CallBitmapChangeEvents();
    // Only the cell shows the new picture; arrivals before the next painting share it.
    // An image deleted meanwhile was repainted away by its deletion.
    TRect cell;
    {
      // The record is looked up after the observers ran, because they may have changed the list.
      ThreadCSLock lock(gThreadCS);
      const PRKImageInfo arrived = FindUid(Message.WParam);
      if (arrived == nullptr) return;
      cell = CellBounds(*arrived, ShowsSelected(IndexOf(arrived)));
    }
    InvalidateRect(cell);
  });
  InstallScrollHandlers();
  CreatePlayback();
  PublishVisibleArea();
  PublishThumbSettings();
  loading_ = std::make_unique<Loading>(*this);
  // Made at once rather than on first use: the loaders' workers write its records, and it
  // must have followed every image from the first.
  ownMIO_ = new TRastekMIO(this);
  ownMIO_->SetAttachedMView(this);
}

// Once loading_ is gone no worker can reach the records or the stores, so the images are deleted
// after it, from the last to the first, and the DrawDib handle taken in the constructor is closed
// at the end.
TRastekMView::~TRastekMView() {
  // A loader that stores a large picture holds gThreadCS for seconds, and the steps below
  // take it: the store stops first.
  if (loading_) loading_->StopStores();
  // Restores the display mode and the selection while the observers may still hear of it.
  StopPlaying();
  // Attached components let go of the images before they are freed.
  CallDestroyingEvents();
  DeselectNU();
  ClearThreadsAndRequests();
  // Ends the dispatch thread first, then frees the loaders left, waiting for each worker.
  loading_.reset();
  while (!images_.empty()) DeleteImageNU(GetImageCount() - 1);
  destroying_ = true;
  RKDrawDibClose(drawDib_);
}

// ---- Records ----

PRKImageInfo TRastekMView::Record(std::int32_t Index) const {
  // The lenient lookup: -1 for no selection and indexes past the end both give null, so callers
  // can test the result instead of the range.
  return Index >= 0 && Index < GetImageCount() ? images_[Index].get() : nullptr;
}

PRKImageInfo TRastekMView::RecordChecked(std::int32_t Index) const {
  CheckListIndex(Index, GetImageCount());
  return images_[Index].get();
}

// A linear search by address; the -1 for an unknown record is an index that Record answers with
// null.
std::int32_t TRastekMView::IndexOf(const TRKImageInfo* Info) const {
  for (std::size_t i = 0; i < images_.size(); ++i)
    if (images_[i].get() == Info) return static_cast<std::int32_t>(i);
  return -1;
}

PRKImageInfo TRastekMView::FindUid(std::uint64_t Uid) const {
  const auto found = byUid_.find(Uid);
  return found != byUid_.end() ? found->second : nullptr;
}

bool TRastekMView::TakeParams(PRKImageInfo Info, const TIOParamsVals& Params) {
  // Two tests, because the count alone does not show a move: after one the counts agree while the
  // order of the parameter records is still the old one. listChanging_ covers that gap.
  if (listChanging_ > 0 || ownMIO_->GetParamsCount() != GetImageCount()) return false;
  const std::int32_t position = IndexOf(Info);
  TIOParamsVals* record = ownMIO_->GetParams(position);
  if (record == nullptr) return false;
  record->Assign(Params);
  // Whatever page or frame index Params carried is replaced by the position in the list: for the
  // third image both become 2.
  record->TIFF_ImageIndex = position;
  record->GIF_ImageIndex = position;
  return true;
}

// The caller has already raised listChanging_ in the same locked section that edited images_. Done
// lowers it again when the function is left, even by an exception from an observer; otherwise
// TakeParams would refuse parameters from then on.
void TRastekMView::AnnounceListChange(std::int32_t Op, std::int32_t Index, std::int32_t Target) {
  struct Done {
    TRastekMView& view;
    ~Done() {
      ThreadCSLock lock(gThreadCS);
      --view.listChanging_;
    }
  } done{*this};
  LastOp = Op;
  LastOpIdx = Index;
  LastOpTarget = Target;
  CallBitmapChangeEvents();
}

// ---- The list ----

void TRastekMView::InsertRecord(std::int32_t Index, bool Select) {
  // Stopping restores the selection saved when playing began, and that saved index is valid only
  // while the list is unchanged.
  StopPlaying();
  // A negative index raises the list error, while one past the end appends: index 9 in a list of 3
  // gives position 3.
  if (Index < 0) CheckListIndex(Index, GetImageCount());
  // The handed-out bitmap names the selected image's picture; the selection moves, so it
  // goes back first, its content copied in.
  if (selectedImage_ >= 0 && Index <= selectedImage_) GiveBackBitmap();
  std::int32_t position = 0;
  {
    ThreadCSLock lock(gThreadCS);
    auto info = std::make_unique<TRKImageInfo>(this, nextUid_++);
    position = std::min(Index, GetImageCount());
    // The plain pointer stays valid when images_ grows or is reordered, because the vector moves
    // the owning pointers and not the records.
    byUid_.emplace(info->Uid, info.get());
    images_.insert(images_.begin() + position, std::move(info));
    // Raised under the same lock as the insertion, so that no worker sees the new list paired with
    // the old parameter records.
    ++listChanging_;
  }
  // The selection stays on the same image: with image 2 selected, an insertion at 1 or at 2 makes
  // it 3.
  if (selectedImage_ >= position) ++selectedImage_;
  for (std::int32_t& index : multiSelection_)
    if (index >= position) ++index;
  // Selected before the announcement, so observers already find the new selection.
  if (Select) SetSelectedItemNU(position);
  AnnounceListChange(rkmoInsert, position, position);
  Update();
}

void TRastekMView::InsertImage(std::int32_t Index) { InsertRecord(Index, true); }

void TRastekMView::InsertImageEx(std::int32_t Index) { InsertRecord(Index, false); }

std::int32_t TRastekMView::AppendImage() {
  InsertImage(GetImageCount());
  return GetImageCount() - 1;
}

// Deletes without repainting. A negative index raises the list error, one at or past the end gives
// false.
bool TRastekMView::DeleteImageNU(std::int32_t Index) {
  StopPlaying();
  if (Index < 0) CheckListIndex(Index, GetImageCount());
  if (Index >= GetImageCount()) return false;
  // Noted before DeselectNU, since the choice of the next selection below depends on it.
  const std::int32_t selected = selectedImage_;
  DeselectNU();
  {
    ThreadCSLock lock(gThreadCS);
    // The record holds the pointers to its stored pictures, so these are deleted from the stores
    // while the record still exists.
    DropPicture(images_[Index].get());
    // The key is read from the record, so this comes before the erasure from images_. A late
    // answer with this Uid then finds nothing.
    byUid_.erase(images_[Index]->Uid);
    images_.erase(images_.begin() + Index);
    ++listChanging_;
  }
  // The deleted index leaves the multi-selection and higher ones close up: deleting 3 turns {1, 3,
  // 4} into {1, 3}.
  std::erase(multiSelection_, Index);
  for (std::int32_t& index : multiSelection_)
    if (index > Index) --index;
  const std::int32_t count = GetImageCount();
  // With five images and 3 selected, deleting 1 selects 2, the same image, and deleting 3 selects
  // 3, the one that followed. With the last image, 4, selected and deleted, 3 is selected. An
  // emptied list gives -1, which SetSelectedItemNU ignores.
  if (Index != selected || Index < count)
    SetSelectedItemNU(Index < selected ? selected - 1 : selected);
  else
    SetSelectedItemNU(count - 1);
  AnnounceListChange(rkmoDelete, Index, Index);
  return true;
}

bool TRastekMView::DeleteImage(std::int32_t Index) {
  const bool deleted = DeleteImageNU(Index);
  if (deleted) Update();
  return deleted;
}

void TRastekMView::MoveImage(std::int32_t Index, std::int32_t NewIndex) {
  const std::int32_t count = GetImageCount();
  // Requests that cannot be carried out are ignored without an error; a NewIndex past the end is
  // accepted and limited to the last position below.
  if (Index < 0 || Index >= count || NewIndex < 0 || Index == NewIndex) return;
  StopPlaying();
  const std::int32_t selected = selectedImage_;
  // The handed-out bitmap belongs to the image at selectedImage_, so the selection is dropped
  // while that index is still right.
  DeselectNU();
  const std::int32_t target = std::min(NewIndex, count - 1);
  {
    ThreadCSLock lock(gThreadCS);
    // The target is the position in the finished list: moving 1 to 3 in A B C D E gives A C D B E.
    auto info = std::move(images_[Index]);
    images_.erase(images_.begin() + Index);
    images_.insert(images_.begin() + target, std::move(info));
    ++listChanging_;
  }
  // Announced so that the parameter records of attached I/O components move along.
  AnnounceListChange(rkmoMove, Index, target);
  // The multi-selection keeps naming the same images.
  for (std::int32_t& index : multiSelection_) {
    // Images between the two places shift by one towards the gap. Moving 1 to 3 turns entries 2
    // and 3 into 1 and 2; moving 3 to 1 turns 1 and 2 into 2 and 3.
    if (index == Index)
      index = target;
    else if (Index < target && index > Index && index <= target)
      --index;
    else if (target < Index && index >= target && index < Index)
      ++index;
  }
  if (selected == Index)
    SetSelectedItemNU(NewIndex < count ? NewIndex : -1);
  else
    SetSelectedItemNU(selected);
  Update();
}

void TRastekMView::Clear() {
  Deselect();
  ClearThreadsAndRequests();
  while (!images_.empty()) DeleteImageNU(0);
  {
    ThreadCSLock lock(gThreadCS);
    // With the records gone, nothing points into the old stores any more and they can be replaced
    // whole.
    NewStores();
  }
  Update();
}

// The caller holds gThreadCS and has no record left with an Image or CacheImage, as these would
// point into the freed stores. The limits belong to the store objects and have to be set again.
void TRastekMView::NewStores() {
  store_ = std::make_unique<TRKVirtualDIBList>();
  store_->MappedImageLimit = ImageCacheSize;
  displayStore_ = std::make_unique<TRKVirtualDIBList>();
  SetDisplayMappedLimit();
}

void TRastekMView::CallBitmapChangeEvents() {
  TRKView::CallBitmapChangeEvents();
  // The operation is valid only during the calls; cleared here, a later change of a picture is not
  // taken for a change of the list.
  LastOp = 0;
}

// ---- Pictures ----

void TRastekMView::DropCacheImage(PRKImageInfo Info) {
  // Callers hold gThreadCS, as the display store and the record's pointer change together.
  if (Info->CacheImage == nullptr) return;
  displayStore_->Delete(Info->CacheImage);
  Info->CacheImage = nullptr;
}

void TRastekMView::DropPicture(PRKImageInfo Info) {
  if (Info->Image != nullptr) {
    // The handed-out bitmap belongs to the stored image about to be deleted, so the pointer is
    // forgotten first. Its content is not copied back, unlike in GiveBackBitmap.
    if (handedOut_ != nullptr && Info == Record(selectedImage_)) handedOut_ = nullptr;
    store_->Delete(Info->Image);
    Info->Image = nullptr;
  }
  DropCacheImage(Info);
}

bool TRastekMView::StorePicture(PRKImageInfo Info, TRKBaseBitmap* Bitmap, std::int32_t OriginalWidth,
                                std::int32_t OriginalHeight, const std::function<bool()>& Stopped) {
  // The old picture goes first, so a stopped copy leaves the image empty and not with its former
  // picture.
  DropPicture(Info);
  // The store gives null for a stop as for a picture it cannot hold: the stop is noted here.
  bool stopped = false;
  // The assignment inside the return is meant: it passes the answer on to the store and keeps it
  // for the test below.
  Info->Image = store_->AddRKBitmapUnlessStopped(Bitmap, [&] { return stopped = Stopped(); });
  if (stopped) return false;
  // A picture the store cannot hold (too large for a slot, or no room for the file to grow)
  // fails as a load does, so that it is not loaded again at every painting.
  Info->LoadFailed = Info->Image == nullptr;
  if (Info->Image != nullptr) {
    // Kept apart from the stored size, because Bitmap may already be a thumbnail of a larger
    // picture.
    store_->SetImageOriginalWidth(Info->Image, OriginalWidth);
    store_->SetImageOriginalHeight(Info->Image, OriginalHeight);
  }
  // True says that the copy was not stopped; whether a picture is there shows in Info->Image and
  // LoadFailed.
  return true;
}

TRKThumbSettings TRastekMView::ThumbSettings() const {
  return TRKThumbSettings{StoreType == rktThumb, EnableResamplingOnMinor, ThumbWidth, ThumbHeight, ZoomFilter};
}

// Workers read this copy under the lock, so they do not touch the view's own fields while the
// interface thread changes them.
void TRastekMView::PublishThumbSettings() {
  ThreadCSLock lock(gThreadCS);
  if (!loading_) return;
  loading_->Thumb = ThumbSettings();
  loading_->SetPoolSize(ThreadPoolSize);
}

void TRastekMView::SetRKBitmapEx(std::int32_t Index, TRKBaseBitmap* Bitmap) {
  // The reduction runs before the lock is taken, so the workers are not held up by it. A null
  // result means that the bitmap is stored as it is.
  const std::unique_ptr<TRKBitmap> thumb = ReduceToThumbnail(ThumbSettings(), Bitmap, [] { return false; }).Picture;
  {
    ThreadCSLock lock(gThreadCS);
    // The original size is taken from Bitmap, not from the thumbnail: a 4000 by 3000 picture still
    // reports these values after being reduced. An index outside the list stores nothing.
    if (PRKImageInfo info = Record(Index))
      StorePicture(info, thumb ? thumb.get() : Bitmap, Bitmap->GetWidth(), Bitmap->GetHeight(), [] { return false; });
  }
  // Announced after the lock is released, because the observers run application code.
  if (Index == selectedImage_) {
    handedOut_ = nullptr;
    CallBitmapChangeEvents();
  }
}

void TRastekMView::SetRKBitmap(std::int32_t Index, TRKBaseBitmap* Bitmap) {
  SetRKBitmapEx(Index, Bitmap);
  Update();
}

void TRastekMView::SetImageEx(std::int32_t Index, TBitmap* Bitmap) {
  TRKBitmap wrapper;
  wrapper.EncapsulateTBitmap(Bitmap, false);
  SetRKBitmapEx(Index, &wrapper);
}

void TRastekMView::SetImage(std::int32_t Index, TBitmap* Bitmap) {
  SetImageEx(Index, Bitmap);
  Update();
}

void TRastekMView::SetImageRect(std::int32_t Index, TBitmap* Bitmap, std::int32_t X1, std::int32_t Y1,
                                std::int32_t X2, std::int32_t Y2) {
  // Past the end the call does nothing; a negative index raises the list error in RecordChecked.
  if (Index >= GetImageCount()) return;
  // Both ends of each coordinate are held inside the bitmap.
  const auto limit = [](std::int32_t v, std::int32_t last) { return std::clamp(v, 0, std::max(last, 0)); };
  // In a bitmap 200 wide, X1 = -10 becomes 0 and X2 = 250 becomes 199.
  X1 = limit(X1, Bitmap->Width() - 1);
  X2 = limit(X2, Bitmap->Width() - 1);
  Y1 = limit(Y1, Bitmap->Height() - 1);
  Y2 = limit(Y2, Bitmap->Height() - 1);
  {
    ThreadCSLock lock(gThreadCS);
    PRKImageInfo info = RecordChecked(Index);
    DropPicture(info);
    // Both ends belong to the rectangle, hence the + 1: 0 to 199 is 200 columns. The caller passes
    // the ends in ascending order. The part is stored at its own size, without the thumbnail
    // reduction of SetRKBitmapEx.
    info->Image = store_->AddBitmapRect(Bitmap, X1, Y1, X2 - X1 + 1, Y2 - Y1 + 1);
    info->LoadFailed = info->Image == nullptr;
    if (info->Image != nullptr) {
      // The original size is that of the whole bitmap, not of the rectangle.
      store_->SetImageOriginalWidth(info->Image, Bitmap->Width());
      store_->SetImageOriginalHeight(info->Image, Bitmap->Height());
    }
  }
  if (Index == selectedImage_) {
    handedOut_ = nullptr;
    CallBitmapChangeEvents();
  }
  Update();
}

// False for an index out of range, for an image not loaded yet and for one whose load failed.
bool TRastekMView::HasPicture(std::int32_t Index) const {
  ThreadCSLock lock(gThreadCS);
  const PRKImageInfo info = Record(Index);
  return info != nullptr && info->Image != nullptr;
}

TBitmap* TRastekMView::GetBitmap(std::int32_t Index) {
  PRKImageInfo info = RecordChecked(Index);
  // Loading comes before the lock, since it may read a file and run user events, and neither may
  // happen under gThreadCS.
  if (!HasPicture(Index)) ObtainImageNow(Index);
  ThreadCSLock lock(gThreadCS);
  // Still null when the load brought no picture, so callers have to test the result.
  return info->Image != nullptr ? store_->GetBitmap(info->Image) : nullptr;
}

void TRastekMView::ReleaseBitmap(std::int32_t Index) {
  PRKImageInfo info = RecordChecked(Index);
  ThreadCSLock lock(gThreadCS);
  if (info->Image != nullptr) store_->ReleaseBitmapByImage(info->Image, true);
  // The bitmap's user may have drawn on it, so the scaled copy made from the earlier content is
  // dropped.
  DropCacheImage(info);
}

void TRastekMView::CopyToRKBitmap(std::int32_t Index, TRKBitmap* Bitmap) {
  PRKImageInfo info = RecordChecked(Index);
  if (!HasPicture(Index)) ObtainImageNow(Index);
  ThreadCSLock lock(gThreadCS);
  if (info->Image != nullptr) store_->CopyToRKBitmap(info->Image, Bitmap);
}

void TRastekMView::PrepareSpaceFor(std::int32_t Width, std::int32_t Height, std::int32_t BitCount,
                                   std::int32_t Count) {
  ThreadCSLock lock(gThreadCS);
  store_->PrepareSpaceFor(Width, Height, BitCount, Count);
}

// ---- Per-image attributes ----

namespace {

// A value of the stored picture; 0 out of range and while not loaded.
template <typename Getter>
std::int32_t StoredValue(PRKImageInfo Info, Getter Get) {
  // The lock spans the test and the read, so no worker can drop the picture between them.
  ThreadCSLock lock(gThreadCS);
  return Info != nullptr && Info->Image != nullptr ? Get(Info->Image) : 0;
}

}  // namespace

std::int32_t TRastekMView::GetImageWidth(std::int32_t Index) {
  return StoredValue(Record(Index), [this](auto* image) { return store_->GetImageWidth(image); });
}
std::int32_t TRastekMView::GetImageHeight(std::int32_t Index) {
  return StoredValue(Record(Index), [this](auto* image) { return store_->GetImageHeight(image); });
}
std::int32_t TRastekMView::GetImageBitCount(std::int32_t Index) {
  return StoredValue(Record(Index), [this](auto* image) { return store_->GetImageBitCount(image); });
}
// The size before any reduction; for an image stored as a thumbnail it differs from GetImageWidth.
std::int32_t TRastekMView::GetImageOriginalWidth(std::int32_t Index) {
  return StoredValue(Record(Index), [this](auto* image) { return store_->GetImageOriginalWidth(image); });
}
std::int32_t TRastekMView::GetImageOriginalHeight(std::int32_t Index) {
  return StoredValue(Record(Index), [this](auto* image) { return store_->GetImageOriginalHeight(image); });
}

// The value lives with the stored picture, so it is ignored while none is loaded, and storing a
// new picture replaces it.
void TRastekMView::SetImageOriginalWidth(std::int32_t Index, std::int32_t Value) {
  ThreadCSLock lock(gThreadCS);
  if (PRKImageInfo info = Record(Index); info != nullptr && info->Image != nullptr)
    store_->SetImageOriginalWidth(info->Image, Value);
}
void TRastekMView::SetImageOriginalHeight(std::int32_t Index, std::int32_t Value) {
  ThreadCSLock lock(gThreadCS);
  if (PRKImageInfo info = Record(Index); info != nullptr && info->Image != nullptr)
    store_->SetImageOriginalHeight(info->Image, Value);
}

// 0 is also a valid coordinate, row or column, so these four getters do not tell a bad index from
// the first cell.
std::int32_t TRastekMView::GetImageX(std::int32_t Index) const { return Record(Index) ? Record(Index)->X : 0; }
std::int32_t TRastekMView::GetImageY(std::int32_t Index) const { return Record(Index) ? Record(Index)->Y : 0; }
std::int32_t TRastekMView::GetImageRow(std::int32_t Index) const { return Record(Index) ? Record(Index)->Row : 0; }
std::int32_t TRastekMView::GetImageCol(std::int32_t Index) const { return Record(Index) ? Record(Index)->Col : 0; }

void TRastekMView::SetImageFileName(std::int32_t Index, const AnsiString& Name) {
  ThreadCSLock lock(gThreadCS);
  if (PRKImageInfo info = Record(Index)) {
    info->FileName = Name;
    // A file name and an application ID exclude each other; SetImageID clears the name in turn. A
    // picture already stored stays, and so does LoadFailed.
    info->ID = -1;
  }
}
AnsiString TRastekMView::GetImageFileName(std::int32_t Index) const {
  return Record(Index) ? Record(Index)->FileName : AnsiString();
}

void TRastekMView::SetImageID(std::int32_t Index, std::int32_t Value) {
  ThreadCSLock lock(gThreadCS);
  if (PRKImageInfo info = Record(Index)) {
    info->ID = Value;
    info->FileName.clear();
  }
}
std::int32_t TRastekMView::GetImageID(std::int32_t Index) const { return Record(Index) ? Record(Index)->ID : -1; }

void TRastekMView::SetImageBackground(std::int32_t Index, TColor Color) {
  if (PRKImageInfo info = Record(Index)) {
    {
      // A loader may write the background too. The block ends the lock before Update runs.
      ThreadCSLock lock(gThreadCS);
      info->Background = Color;
    }
    Update();
  }
}
TColor TRastekMView::GetImageBackground(std::int32_t Index) const {
  // A loader may have brought the file's own background.
  ThreadCSLock lock(gThreadCS);
  return Record(Index) ? Record(Index)->Background : 0;
}

void TRastekMView::SetImageDelayTime(std::int32_t Index, std::int32_t Value) {
  if (PRKImageInfo info = Record(Index)) info->DelayTime = Value;
}
std::int32_t TRastekMView::GetImageDelayTime(std::int32_t Index) const {
  return Record(Index) ? Record(Index)->DelayTime : 0;
}

// The caption is part of the record: the pointer survives inserts and moves of images but ends
// with the deletion of its own.
TRKMText* TRastekMView::GetImageTopText(std::int32_t Index) const {
  return Record(Index) ? &Record(Index)->TopText : nullptr;
}
TRKMText* TRastekMView::GetImageBottomText(std::int32_t Index) const {
  return Record(Index) ? &Record(Index)->BottomText : nullptr;
}
TRKMText* TRastekMView::GetImageInfoText(std::int32_t Index) const {
  return Record(Index) ? &Record(Index)->InfoText : nullptr;
}
TIOParamsVals* TRastekMView::GetImageParams(std::int32_t Index) const {
  return Record(Index) ? ownMIO_->GetParams(Index) : nullptr;
}

void TRastekMView::ClearImageCache(std::int32_t Index) {
  PRKImageInfo info = RecordChecked(Index);
  ThreadCSLock lock(gThreadCS);
  DropCacheImage(info);
}

// Only the scaled copies go; the loaded pictures in store_ stay.
void TRastekMView::ClearCache() {
  ThreadCSLock lock(gThreadCS);
  for (auto& info : images_) DropCacheImage(info.get());
}

void TRastekMView::SetImageCacheSize(std::int32_t Value) {
  ThreadCSLock lock(gThreadCS);
  ImageCacheSize = Value;
  // This limit concerns store_ alone; the display store has its own, set by SetDisplayMappedLimit.
  // NewStores applies the kept value to later stores.
  store_->MappedImageLimit = Value;
}

void TRastekMView::SetEnableImageCaching(bool Value) {
  EnableImageCaching = Value;
  // Switching caching on needs no work here; switching it off frees the copies made so far.
  if (!Value) {
    ClearCache();
    Update();
  }
}

void TRastekMView::SetEnableResamplingOnMinor(bool Value) {
  EnableResamplingOnMinor = Value;
  Update();
}

// ---- The selection ----

void TRastekMView::GiveBackBitmap() {
  // Must run while selectedImage_ still names the image the bitmap came from, or the wrong display
  // copy would be dropped below.
  if (handedOut_ == nullptr) return;
  ThreadCSLock lock(gThreadCS);
  store_->ReleaseBitmap(handedOut_, true);
  handedOut_ = nullptr;
  if (PRKImageInfo info = Record(selectedImage_)) DropCacheImage(info);
}

TBitmap* TRastekMView::GetFBitmap() {
  if (selectedImage_ < 0) return nullptr;
  // Fetched once and then kept: repeated calls give the same bitmap until it is given back or its
  // picture is dropped. The first call may load the picture.
  if (handedOut_ == nullptr) handedOut_ = GetBitmap(selectedImage_);
  return handedOut_;
}

// ---- TRKView ----

void TRastekMView::SetBackGround(TColor Color) {
  Background = Color;
  Update();
}

void TRastekMView::LockPaint() { ++PaintLock; }

std::int32_t TRastekMView::UnLockPaint() {
  // Locks nest: after two LockPaint calls the first unlock returns 1 and does not update, the
  // second returns 0 and does. A surplus unlock leaves the count at 0.
  if (PaintLock > 0) --PaintLock;
  if (PaintLock == 0) Update();
  return PaintLock;
}

// Releases a lock without the update, so a caller that changed something has to call Update
// itself.
std::int32_t TRastekMView::NPUnLockPaint() {
  if (PaintLock > 0) --PaintLock;
  return PaintLock;
}
