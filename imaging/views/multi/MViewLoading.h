#pragma once
// The background loading of one multi-image view: the queue of requests, the dispatch
// thread and its loaders. Everything here is guarded by gThreadCS.
//
// The dispatch thread keeps the pool: it drops requests and aborts loads whose images went
// out of sight, and starts loader threads up to the pool's size. It wakes when the view's
// visible area or the pool's size changes and when a request finds loaders missing; a
// request or a finished load needs it no more, which keeps it off the lock while the
// loaders work. Each loader is a thread of its own that lives as long as the view's
// loading and takes the next request itself when it finishes one, so that a busy pool
// never waits for another thread to be scheduled between two files. Both kinds of thread
// sleep on condition variables whose conditions change only under the lock, so no wake-up
// is lost.

#include <algorithm>
#include <atomic>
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
  // A loader's Tag: a load runs for its image, was aborted, or the loader is idle.
  static constexpr std::int32_t kLoading = 0;
  static constexpr std::int32_t kFinished = -1;
  static constexpr std::int32_t kAborted = -2;

  struct Loader {
    std::size_t Slot = 0;
    std::uint64_t Uid = 0;
    std::int32_t Tag = kFinished;
    TRKThumbSettings Thumb;
    std::unique_ptr<TRKBitmap> Raster;
    std::unique_ptr<TRastekIO> IO;
    std::thread Thread;
  };

  explicit Loading(TRastekMView& View);
  // Ends the dispatch thread, aborts the loads that run and joins the loaders.
  ~Loading();
  Loading(const Loading&) = delete;
  Loading& operator=(const Loading&) = delete;

  // gThreadCS held. False when the image is not queued, loading or loaded.
  bool IsQueuedOrLoading(std::uint64_t Uid) const;
  // gThreadCS held.
  void Enqueue(std::uint64_t Uid);
  void PurgeRequests();
  // The view scrolled, was resized or laid out anew; gThreadCS held.
  void VisibleAreaChanged();
  // Asked without gThreadCS, before AbortAll: a loader that holds the lock while it copies
  // a large picture into the store (seconds) stops the copy and stores nothing, so that
  // AbortAll gets the lock within a band of rows. AbortAll ends it.
  void StopStores() { storesStopped_ = true; }
  // Empties the queue and marks the running loaders aborted; gThreadCS held.
  void AbortAll();
  std::int32_t PendingCount() const;
  // The view's settings as of its last request; gThreadCS held.
  TRKThumbSettings Thumb;
  // Loaders are started or resume, or rest, as the pool's size changes; gThreadCS held.
  void SetPoolSize(std::int32_t Size);

 private:
  void Run();
  // Marks the loads of images out of sight aborted.
  void AbortHiddenLoads();
  // Marks a running load aborted and stops it. gThreadCS held.
  void Abort(Loader& L);
  // Starts loaders up to the pool's size; when none can be started, fails the requests.
  void StartLoaders();
  // The images of the queued requests become failed loads; the queue is emptied.
  void FailRequests();
  // The image, unless gone or loaded meanwhile, becomes a failed load and its cell is
  // painted again. gThreadCS held.
  void FailImage(std::uint64_t Uid);
  // A loader thread's life: takes requests until the loading ends.
  void Serve(Loader& L);
  // Sets the loader up for the request at the queue's front, which it pops; false when the
  // request has nothing left to load. gThreadCS held.
  bool Take(Loader& L);
  // After the load, on the loader's thread: stores the picture unless the image went away.
  void Finish(Loader& L);
  // Gives the image its parameters and Picture, or marks it failed when Picture is null or
  // cannot be stored; false when the parameters are out of step or the stores were stopped.
  // gThreadCS held.
  bool Store(Loader& L, PRKImageInfo Info, TRKBaseBitmap* Picture);
  void WakeDispatcher();
  std::size_t PoolLimit() const { return static_cast<std::size_t>(std::max(poolSize_, 1)); }

  TRastekMView& view_;
  std::deque<std::uint64_t> queue_;
  std::vector<std::unique_ptr<Loader>> loaders_;
  std::condition_variable_any wake_;
  // Requests waiting, the pool's size changed, or the loading ends.
  std::condition_variable_any work_;
  bool wakeUp_ = false;
  std::atomic<bool> storesStopped_{false};
  bool terminated_ = false;
  std::int32_t poolSize_ = 5;
  std::thread dispatcher_;
};
