#pragma once
// The background loading of one multi-image view: the queue of requests, the dispatch
// thread and its loaders. Everything here is guarded by gThreadCS.
//
// The dispatch thread sleeps on a condition variable whenever it has nothing to start: the
// queue is empty, or the pool is full. Every request, every finished loader, Clear and
// termination wake it, under the lock, so no wake-up is lost. A finished loader is taken
// out of the list under the lock and freed (joining its worker) after the lock is left.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <thread>
#include <vector>

#include "imaging/io/component/RastekIO.h"
#include "imaging/views/multi/RastekMView.h"
#include "imaging/views/multi/ThumbnailFit.h"

// Posted by a finished loader that stored a picture; wParam is the image's Uid.
constexpr UINT RKM_PICTURE_ARRIVED = WM_USER + 7001;

class TRastekMView::Loading {
 public:
  // A loader's Tag: the load runs for its image, was aborted, or has finished.
  static constexpr std::int32_t kLoading = 0;
  static constexpr std::int32_t kFinished = -1;
  static constexpr std::int32_t kAborted = -2;

  struct Loader {
    std::uint64_t Uid = 0;
    std::int32_t Tag = kLoading;
    TRKThumbSettings Thumb;
    std::unique_ptr<TRKBitmap> Raster;
    std::unique_ptr<TRastekIO> IO;
  };

  explicit Loading(TRastekMView& View);
  // Ends the dispatch thread, then frees the loaders left (each waits for its worker).
  ~Loading();
  Loading(const Loading&) = delete;
  Loading& operator=(const Loading&) = delete;

  // gThreadCS held. False when the image is not queued, loading or loaded.
  bool IsQueuedOrLoading(std::uint64_t Uid) const;
  // gThreadCS held.
  void Enqueue(std::uint64_t Uid);
  void PurgeRequests();
  // Empties the queue and marks the running loaders aborted; gThreadCS held.
  void AbortAll();
  std::int32_t PendingCount() const;
  // The view's settings as of its last request; gThreadCS held.
  TRKThumbSettings Thumb;
  std::int32_t PoolSize = 5;

 private:
  void Run();
  // Takes the finished loaders out of the list and marks the loaders of images out of
  // sight aborted.
  std::vector<std::unique_ptr<Loader>> PurgeLoaders();
  void StartNext();
  // The loader's finish-work event, on its worker thread.
  void Finish(Loader& L);
  void WakeDispatcher();

  TRastekMView& view_;
  std::deque<std::uint64_t> queue_;
  std::vector<std::unique_ptr<Loader>> loaders_;
  std::condition_variable_any wake_;
  bool wakeUp_ = false;
  bool terminated_ = false;
  std::thread dispatcher_;
};
