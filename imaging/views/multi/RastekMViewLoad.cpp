// Loading pictures: at once on the interface thread, or by asking the background loaders.

#include "imaging/io/component/RastekIO.h"
#include "imaging/io/metadata/IOParamsVals.h"
#include "imaging/model/raster/RKBitmap.h"
#include "imaging/model/support/ThreadLock.h"
#include "imaging/views/multi/MViewLoading.h"
#include "imaging/views/multi/RastekMView.h"
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Canvas.h"
#include "platform/rtl/time/Clock.h"

namespace {

constexpr TColor kWrongImageBlue = 0xFF0000;  // RGB 0, 0, 255
constexpr TColor kWrongImageGray = 0x808080;
constexpr std::int32_t kWrongImageShadow = 3;
constexpr std::int32_t kClearWaitRounds = 10;
constexpr DWORD kClearWaitStepMs = 100;

}  // namespace

bool TRastekMView::ObtainImageNow(std::int32_t Index) {
  const PRKImageInfo info = Record(Index);
  if (info == nullptr) return false;
  if (info->ID >= 0 && OnImageIDRequest) {
    const std::uint64_t uid = info->Uid;
    TBitmap* bitmap = nullptr;
    OnImageIDRequest(this, info->ID, bitmap);
    const std::int32_t index = IndexOf(FindUid(uid));
    if (index < 0) return false;
    if (bitmap != nullptr) {
      SetImageEx(index, bitmap);
      return true;
    }
    // Without an answer the cell shows the wrong-image picture instead of asking again at
    // every painting.
    TRKBitmap wrong;
    DoWrongImage(&wrong, index);
    SetRKBitmapEx(index, &wrong);
    return false;
  }
  if (info->FileName.empty()) return true;
  // A load that failed is not tried again at every painting: the cell shows its failed image.
  if (LoadFailedAt(Index)) {
    MakeWrongPictureForFailedLoad(Index);
    return false;
  }
  return LoadNow(Index, nullptr, info->FileName);
}

bool TRastekMView::LoadNow(std::int32_t Index, TStream* Stream, const AnsiString& FileName) {
  const PRKImageInfo info = Record(Index);
  const std::uint64_t uid = info->Uid;
  const TRKThumbSettings thumb = ThumbSettings();
  // The file is read, and the progress event runs, without the lock: the loaders' workers
  // go on finishing meanwhile.
  TColor background = 0;
  {
    ThreadCSLock lock(gThreadCS);
    background = info->Background;
  }
  TRKBitmap raster;
  ownIO_->SetAttachedRKBitmap(&raster);
  ownIO_->SetReBackground(background);
  ownIO_->OnProgress = OnIOProgress;
  ownIO_->IOParams->JPEG_Scale = thumb.ReduceToThumb ? ioJPEG_AUTOCALC : ioJPEG_FULLSIZE;
  if (thumb.ReduceToThumb) {
    ownIO_->IOParams->Width = thumb.ThumbWidth;
    ownIO_->IOParams->Height = thumb.ThumbHeight;
  }
  try {
    if (Stream != nullptr)
      ownIO_->LoadFromStream(*Stream);
    else
      ownIO_->LoadFromFile(FileName);
  } catch (...) {
    ownIO_->Aborting = true;
  }
  bool loaded = !ownIO_->Aborting;
  if (!loaded) DoWrongImage(&raster, Index);
  // An event above may have changed the list: the image is found again by its Uid.
  std::int32_t index = -1;
  {
    ThreadCSLock lock(gThreadCS);
    if (const PRKImageInfo again = FindUid(uid)) {
      index = IndexOf(again);
      TakeParams(again, *ownIO_->IOParams);
      again->Background = ownIO_->GetReBackground();
    }
  }
  if (index >= 0) {
    SetRKBitmapEx(index, &raster);
    // A picture the store cannot hold is a failed load.
    if (loaded && LoadFailedAt(index)) {
      loaded = false;
      MakeWrongPictureForFailedLoad(index);
    }
    const TIOParamsVals& params = *ownIO_->IOParams;
    // A JPEG decoded at a reduced scale knows the size of the whole photograph.
    if (loaded && params.FileType == 3) {
      SetImageOriginalWidth(index, params.OriginalWidth);
      SetImageOriginalHeight(index, params.OriginalHeight);
    }
  }
  ownIO_->SetAttachedRKBitmap(nullptr);
  return loaded && index >= 0;
}

bool TRastekMView::SetImageFromFile(std::int32_t Index, const AnsiString& FileName) {
  if (Index >= GetImageCount()) return false;
  const bool loaded = LoadNow(Index, nullptr, FileName);
  Update();
  return loaded;
}

bool TRastekMView::SetImageFromStream(std::int32_t Index, TStream& Stream) {
  if (Index >= GetImageCount()) return false;
  const bool loaded = LoadNow(Index, &Stream, AnsiString());
  Update();
  return loaded;
}

bool TRastekMView::ObtainImageThreaded(std::int32_t Index) {
  const PRKImageInfo info = Record(Index);
  if (info == nullptr || ThreadPoolSize <= 0) return false;
  if (LoadFailedAt(Index)) {
    MakeWrongPictureForFailedLoad(Index);
    return true;
  }
  ThreadCSLock lock(gThreadCS);
  if (info->Image != nullptr) return true;
  loading_->Thumb = ThumbSettings();
  loading_->SetPoolSize(ThreadPoolSize);
  loading_->PurgeRequests();
  if (loading_->IsQueuedOrLoading(info->Uid)) return true;
  if ((info->ID >= 0 && OnImageIDRequest) || info->FileName.empty()) return false;
  loading_->Enqueue(info->Uid);
  return true;
}

bool TRastekMView::LoadFailedAt(std::int32_t Index) const {
  ThreadCSLock lock(gThreadCS);
  const PRKImageInfo info = Record(Index);
  return info != nullptr && info->LoadFailed;
}

void TRastekMView::MakeWrongPictureForFailedLoad(std::int32_t Index) {
  TRKBitmap wrong;
  DoWrongImage(&wrong, Index);
  SetRKBitmapEx(Index, &wrong);
}

void TRastekMView::ClearThreadsAndRequests() {
  // Only this thread makes and frees the loading, so it is there without the lock.
  if (loading_) loading_->StopStores();
  {
    ThreadCSLock lock(gThreadCS);
    if (loading_) loading_->AbortAll();
  }
  for (std::int32_t round = 0; round < kClearWaitRounds && GetPendingLoadCount() > 0; ++round)
    Sleep(kClearWaitStepMs);
}

std::int32_t TRastekMView::GetPendingLoadCount() const { return loading_ ? loading_->PendingCount() : 0; }

void TRastekMView::DoWrongImage(TRKBitmap* Bitmap, std::int32_t Index) {
  if (OnWrongImage) {
    bool handled = false;
    Bitmap->Allocate(ThumbWidth, ThumbHeight, rk24RGB);
    OnWrongImage(this, Bitmap, Index, handled);
    if (handled) return;
  }
  // A blue bold question mark with a grey shadow, centred on white.
  TBitmap picture;
  picture.SetPixelFormat(pf24bit);
  picture.SetSize(ThumbWidth, ThumbHeight);
  TCanvas& canvas = *picture.Canvas();
  canvas.Brush.Style = bsSolid;
  canvas.Brush.Color = clWhite;
  canvas.FillRect(TRect{0, 0, ThumbWidth, ThumbHeight});
  canvas.Font.Name = "Arial";
  canvas.Font.Size = ThumbHeight;
  canvas.Font.Style = fsBold;
  const std::int32_t w = canvas.TextWidth("?");
  const std::int32_t h = canvas.TextHeight("?");
  canvas.Brush.Style = bsClear;
  canvas.Font.Color = kWrongImageGray;
  canvas.TextOut((ThumbWidth - w) / 2 + kWrongImageShadow, (ThumbHeight - h) / 2 + kWrongImageShadow, "?");
  canvas.Font.Color = kWrongImageBlue;
  canvas.TextOut((ThumbWidth - w) / 2, (ThumbHeight - h) / 2, "?");
  Bitmap->CopyFromTBitmap(&picture);
}
