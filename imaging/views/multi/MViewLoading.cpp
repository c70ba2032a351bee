#include "imaging/views/multi/MViewLoading.h"

#include <algorithm>

#include "imaging/io/metadata/IOParamsVals.h"
#include "imaging/model/raster/RKBitmap.h"
#include "imaging/model/support/ThreadLock.h"
#include "platform/rtl/threads/ParallelRows.h"
#include "platform/ui/app/Messages.h"

TRastekMView::Loading::Loading(TRastekMView& View) : view_(View) {
  dispatcher_ = std::thread([this] { Run(); });
}

TRastekMView::Loading::~Loading() {
  {
    ThreadCSUniqueLock lock(gThreadCS);
    terminated_ = true;
    WakeDispatcher();
    work_.notify_all();
  }
  // The dispatcher is gone before the loaders are joined: it starts no loader any more.
  dispatcher_.join();
  {
    ThreadCSUniqueLock lock(gThreadCS);
    AbortAll();
  }
  // A loader finishes its file under the lock, so it is joined with the lock left.
  for (auto& loader : loaders_) loader->Thread.join();
}

bool TRastekMView::Loading::IsQueuedOrLoading(std::uint64_t Uid) const {
  if (std::find(queue_.begin(), queue_.end(), Uid) != queue_.end()) return true;
  return std::any_of(loaders_.begin(), loaders_.end(),
                     [Uid](const auto& loader) { return loader->Tag == kLoading && loader->Uid == Uid; });
}

void TRastekMView::Loading::Enqueue(std::uint64_t Uid) {
  queue_.push_back(Uid);
  // The loaders take requests themselves; the dispatcher only has to start those missing.
  if (loaders_.size() < PoolLimit()) WakeDispatcher();
  // Loaders beyond a pool that shrank rest; those within it must hear of the request.
  work_.notify_all();
}

void TRastekMView::Loading::VisibleAreaChanged() { WakeDispatcher(); }

void TRastekMView::Loading::SetPoolSize(std::int32_t Size) {
  if (Size == poolSize_) return;
  poolSize_ = Size;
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
    if (loader->Tag == kLoading) Abort(*loader);
  }
  // The loaders that run are marked aborted and store nothing; later ones store again.
  storesStopped_ = false;
}

std::int32_t TRastekMView::Loading::PendingCount() const {
  ThreadCSUniqueLock lock(gThreadCS);
  const auto busy =
      std::count_if(loaders_.begin(), loaders_.end(), [](const auto& loader) { return loader->Tag != kFinished; });
  return static_cast<std::int32_t>(queue_.size() + static_cast<std::size_t>(busy));
}

void TRastekMView::Loading::WakeDispatcher() {
  wakeUp_ = true;
  wake_.notify_one();
}

void TRastekMView::Loading::Run() {
  ThreadCSUniqueLock lock(gThreadCS);
  while (!terminated_) {
    AbortHiddenLoads();
    PurgeRequests();
    StartLoaders();
    // The pool's size may have changed: loaders beyond it rest, those within it resume.
    work_.notify_all();
    wake_.wait(lock, [this] { return terminated_ || wakeUp_; });
    wakeUp_ = false;
  }
}

void TRastekMView::Loading::AbortHiddenLoads() {
  for (auto& loader : loaders_) {
    if (loader->Tag != kLoading) continue;
    const PRKImageInfo info = view_.FindUid(loader->Uid);
    if (info == nullptr || !view_.IsVisibleRecord(*info)) Abort(*loader);
  }
}

void TRastekMView::Loading::Abort(Loader& L) {
  L.Tag = kAborted;
  // The load may not have cleared Aborting at its start yet: a stop that stays ends it all
  // the same. The component is the load's alone and goes with it.
  L.IO->StopForGood();
}

void TRastekMView::Loading::StartLoaders() {
  if (queue_.empty()) return;
  while (loaders_.size() < PoolLimit()) {
    try {
      auto loader = std::make_unique<Loader>();
      Loader& L = *loader;
      L.Slot = loaders_.size();
      loaders_.push_back(std::move(loader));
      L.Thread = std::thread([this, &L] { Serve(L); });
    } catch (...) {
      // Threads or memory ran out: the loaders there are take the requests; without any,
      // the requests could never end, and their images fail as a load short of memory does.
      if (!loaders_.empty() && !loaders_.back()->Thread.joinable()) loaders_.pop_back();
      if (loaders_.empty()) FailRequests();
      return;
    }
  }
}

void TRastekMView::Loading::FailRequests() {
  while (!queue_.empty()) {
    FailImage(queue_.front());
    queue_.pop_front();
  }
}

void TRastekMView::Loading::FailImage(std::uint64_t Uid) {
  const PRKImageInfo info = view_.FindUid(Uid);
  if (info == nullptr || info->Image != nullptr) return;
  info->LoadFailed = true;
  // The cell is painted again, now with the failed image's picture.
  PostMessage(view_.Handle(), RKM_PICTURE_ARRIVED, static_cast<WPARAM>(Uid), 0);
}

void TRastekMView::Loading::Serve(Loader& L) {
  // The pool's loaders already keep the processors busy.
  const TSerialRowsScope serialRows;
  ThreadCSUniqueLock lock(gThreadCS);
  for (;;) {
    work_.wait(lock, [this, &L] {
      return terminated_ || (!queue_.empty() && L.Slot < PoolLimit());
    });
    if (terminated_) return;
    if (!Take(L)) continue;
    const AnsiString fileName = view_.FindUid(L.Uid)->FileName;
    lock.unlock();
    // Whatever stops the load (a file that does not open, damaged data, memory short)
    // makes it a failed one.
    try {
      L.IO->LoadFromFile(fileName);
    } catch (...) {
      L.IO->Aborting = true;
    }
    Finish(L);
    lock.lock();
  }
}

bool TRastekMView::Loading::Take(Loader& L) {
  const std::uint64_t uid = queue_.front();
  queue_.pop_front();
  const PRKImageInfo info = view_.FindUid(uid);
  if (info == nullptr || info->FileName.empty() || info->Image != nullptr || !view_.IsVisibleRecord(*info))
    return false;
  try {
    L.Raster = std::make_unique<TRKBitmap>();
    L.IO = std::make_unique<TRastekIO>(nullptr);
  } catch (...) {
    L.Raster.reset();
    FailImage(uid);
    return false;
  }
  L.Uid = uid;
  L.Tag = kLoading;
  L.Thumb = Thumb;
  L.IO->SetAttachedRKBitmap(L.Raster.get());
  L.IO->SetReBackground(info->Background);
  L.IO->IOParams->JPEG_Scale = L.Thumb.ReduceToThumb ? ioJPEG_AUTOCALC : ioJPEG_FULLSIZE;
  if (L.Thumb.ReduceToThumb) {
    L.IO->IOParams->Width = L.Thumb.ThumbWidth;
    L.IO->IOParams->Height = L.Thumb.ThumbHeight;
  }
  return true;
}

void TRastekMView::Loading::Finish(Loader& L) {
  // Only this thread touches the raster until the Tag says idle; the reduction runs outside
  // the lock so that loaders scale in parallel. It looks at the load's stop, and a stopped
  // reduction ends as the stopped load does.
  bool failed = L.IO->Aborting;
  std::unique_ptr<TRKBitmap> thumb;
  try {
    if (!failed) {
      TThumbReduction reduced = ReduceToThumbnail(L.Thumb, L.Raster.get(), [&L] { return L.IO->Aborting.load(); });
      failed = reduced.Stopped;
      thumb = std::move(reduced.Picture);
    }
  } catch (...) {
    failed = true;
  }
  TRKBaseBitmap* picture = thumb ? thumb.get() : L.Raster.get();
  std::uint64_t stored = 0;
  HWND window = nullptr;
  std::unique_ptr<TRKBitmap> raster;
  std::unique_ptr<TRastekIO> io;
  {
    ThreadCSUniqueLock lock(gThreadCS);
    const PRKImageInfo info = L.Tag == kLoading ? view_.FindUid(L.Uid) : nullptr;
    // A picture that arrived meanwhile, by a synchronous load or an earlier loader, stays.
    if (info != nullptr && info->Image == nullptr && !info->LoadFailed && view_.IsVisibleRecord(*info) &&
        Store(L, info, failed ? nullptr : picture)) {
      stored = L.Uid;
      window = view_.Handle();
    }
    L.Tag = kFinished;
    raster = std::move(L.Raster);
    io = std::move(L.IO);
  }
  if (stored != 0) PostMessage(window, RKM_PICTURE_ARRIVED, static_cast<WPARAM>(stored), 0);
}

bool TRastekMView::Loading::Store(Loader& L, PRKImageInfo Info, TRKBaseBitmap* Picture) {
  try {
    // While a list change is being announced the parameter records are out of step; the
    // picture is then left for a later request, as for an image that went out of sight.
    if (!view_.TakeParams(Info, *L.IO->IOParams)) return false;
    if (Picture == nullptr) {
      Info->LoadFailed = true;
      return true;
    }
    Info->Background = L.IO->GetReBackground();
    const TIOParamsVals& params = *L.IO->IOParams;
    const bool jpeg = params.FileType == 3;
    // A stopped store leaves the image as an aborted load does.
    return view_.StorePicture(Info, Picture, jpeg ? params.OriginalWidth : params.Width,
                              jpeg ? params.OriginalHeight : params.Height, [this] { return storesStopped_.load(); });
  } catch (...) {
    // The parameters or the copy into the store found no memory.
    Info->LoadFailed = true;
  }
  return true;
}
