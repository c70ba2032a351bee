#include "imaging/views/multi/MViewLoading.h"

#include <algorithm>

#include "imaging/io/metadata/IOParamsVals.h"
#include "imaging/model/raster/RKBitmap.h"
#include "imaging/model/support/ThreadLock.h"
#include "platform/ui/Messages.h"

using Lock = std::unique_lock<std::recursive_mutex>;

TRastekMView::Loading::Loading(TRastekMView& View) : view_(View) {
  dispatcher_ = std::thread([this] { Run(); });
}

TRastekMView::Loading::~Loading() {
  {
    Lock lock(gThreadCS);
    terminated_ = true;
    WakeDispatcher();
  }
  // The dispatcher is gone before the loaders are freed, so no loader is freed twice.
  dispatcher_.join();
  std::vector<std::unique_ptr<Loader>> left;
  {
    Lock lock(gThreadCS);
    for (auto& loader : loaders_) {
      if (loader->Tag == kLoading) {
        loader->Tag = kAborted;
        loader->IO->Aborting = true;
      }
    }
    left.swap(loaders_);
  }
  // Each loader waits for its worker; its finish step takes the lock, so it is left here.
  left.clear();
}

bool TRastekMView::Loading::IsQueuedOrLoading(std::uint64_t Uid) const {
  if (std::find(queue_.begin(), queue_.end(), Uid) != queue_.end()) return true;
  return std::any_of(loaders_.begin(), loaders_.end(),
                     [Uid](const auto& loader) { return loader->Tag == kLoading && loader->Uid == Uid; });
}

void TRastekMView::Loading::Enqueue(std::uint64_t Uid) {
  queue_.push_back(Uid);
  WakeDispatcher();
}

void TRastekMView::Loading::PurgeRequests() {
  std::erase_if(queue_, [this](std::uint64_t uid) {
    const PRKImageInfo info = view_.FindUid(uid);
    return info == nullptr || !view_.IsVisibleRecord(*info);
  });
}

void TRastekMView::Loading::AbortAll() {
  queue_.clear();
  for (auto& loader : loaders_) {
    if (loader->Tag == kLoading) {
      loader->Tag = kAborted;
      loader->IO->Aborting = true;
    }
  }
}

std::int32_t TRastekMView::Loading::PendingCount() const {
  Lock lock(gThreadCS);
  return static_cast<std::int32_t>(queue_.size() + loaders_.size());
}

void TRastekMView::Loading::WakeDispatcher() {
  wakeUp_ = true;
  wake_.notify_one();
}

void TRastekMView::Loading::Run() {
  Lock lock(gThreadCS);
  while (!terminated_) {
    std::vector<std::unique_ptr<Loader>> finished = PurgeLoaders();
    PurgeRequests();
    const auto poolSize = static_cast<std::size_t>(std::max(PoolSize, 1));
    while (!terminated_ && !queue_.empty() && loaders_.size() < poolSize) StartNext();
    if (!finished.empty()) {
      lock.unlock();
      finished.clear();
      lock.lock();
      continue;
    }
    wake_.wait(lock, [this] { return terminated_ || wakeUp_; });
    wakeUp_ = false;
  }
}

std::vector<std::unique_ptr<TRastekMView::Loading::Loader>> TRastekMView::Loading::PurgeLoaders() {
  std::vector<std::unique_ptr<Loader>> finished;
  for (auto it = loaders_.begin(); it != loaders_.end();) {
    Loader& loader = **it;
    if (loader.Tag == kFinished) {
      finished.push_back(std::move(*it));
      it = loaders_.erase(it);
      continue;
    }
    if (loader.Tag == kLoading) {
      const PRKImageInfo info = view_.FindUid(loader.Uid);
      if (info == nullptr || !view_.IsVisibleRecord(*info)) {
        loader.Tag = kAborted;
        loader.IO->Aborting = true;
      }
    }
    ++it;
  }
  return finished;
}

void TRastekMView::Loading::StartNext() {
  const std::uint64_t uid = queue_.front();
  queue_.pop_front();
  const PRKImageInfo info = view_.FindUid(uid);
  if (info == nullptr || info->FileName.empty() || info->Image != nullptr) return;
  auto loader = std::make_unique<Loader>();
  Loader& L = *loader;
  L.Uid = uid;
  L.Thumb = Thumb;
  L.Raster = std::make_unique<TRKBitmap>();
  L.IO = std::make_unique<TRastekIO>(nullptr);
  L.IO->SetAttachedRKBitmap(L.Raster.get());
  L.IO->SetReBackground(info->Background);
  L.IO->IOParams->JPEG_Scale = L.Thumb.ReduceToThumb ? ioJPEG_AUTOCALC : ioJPEG_FULLSIZE;
  if (L.Thumb.ReduceToThumb) {
    L.IO->IOParams->Width = L.Thumb.ThumbWidth;
    L.IO->IOParams->Height = L.Thumb.ThumbHeight;
  }
  L.IO->OnFinishWork = [this, &L](TObject*) { Finish(L); };
  L.IO->RunAsync = true;
  const AnsiString fileName = info->FileName;
  loaders_.push_back(std::move(loader));
  // Hands the load to the loader's worker and returns at once.
  L.IO->LoadFromFile(fileName);
}

void TRastekMView::Loading::Finish(Loader& L) {
  // The worker is the only thread that touches the raster until Tag says finished; its
  // reduction runs outside the lock so that loaders scale in parallel.
  const bool failed = L.IO->Aborting;
  std::unique_ptr<TRKBitmap> thumb;
  if (!failed) thumb = ReduceToThumbnail(L.Thumb, L.Raster.get());
  TRKBaseBitmap* picture = thumb ? thumb.get() : L.Raster.get();
  std::uint64_t stored = 0;
  HWND window = nullptr;
  {
    Lock lock(gThreadCS);
    const PRKImageInfo info = L.Tag == kLoading ? view_.FindUid(L.Uid) : nullptr;
    // A picture that arrived meanwhile, by a synchronous load or an earlier loader, stays.
    // While a list change is being announced the parameter records are out of step; the
    // picture is then left for a later request, as for an image that went out of sight.
    if (info != nullptr && info->Image == nullptr && !info->LoadFailed && view_.IsVisibleRecord(*info) &&
        view_.TakeParams(info, *L.IO->IOParams)) {
      if (failed) {
        info->LoadFailed = true;
      } else {
        info->Background = L.IO->GetReBackground();
        const TIOParamsVals& params = *L.IO->IOParams;
        const bool jpeg = params.FileType == 3;
        view_.StorePicture(info, picture, jpeg ? params.OriginalWidth : params.Width,
                           jpeg ? params.OriginalHeight : params.Height);
      }
      stored = L.Uid;
      window = view_.Handle();
    }
    L.Tag = kFinished;
    WakeDispatcher();
  }
  if (stored != 0) PostMessage(window, RKM_PICTURE_ARRIVED, static_cast<WPARAM>(stored), 0);
}
