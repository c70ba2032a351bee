#include "platform/rtl/threads/ParallelRows.h"

#include "platform/rtl/threads/AllowedProcessors.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace {

constexpr std::int32_t kMaxThreads = 8;
// Fewer rows per thread than this cost more to hand over than they take to do.
constexpr std::int32_t kMinRowsPerThread = 8;
// Blocks per thread, taken one after another by whichever thread is free: a thread the
// system holds back meanwhile delays the call by one small block only.
constexpr std::int32_t kBlocksPerThread = 4;

thread_local bool tSerialRows = false;

using Block = std::function<void(std::int32_t)>;

// Helper threads kept waiting between runs: a view repaints a frame in about a millisecond,
// and starting the threads anew for each would cost a good part of that. The pool is never
// destroyed: its helpers end with the process. Joining them at exit would hang a forked
// child, where the parent's helpers do not exist.
class HelperPool {
 public:
  static HelperPool& Instance() {
    static HelperPool* const pool = new HelperPool;
    return *pool;
  }
  HelperPool(const HelperPool&) = delete;
  HelperPool& operator=(const HelperPool&) = delete;

  // Runs Work(0) .. Work(Blocks - 1) on the caller and at most Threads - 1 helpers (helpers
  // started for a wider run sit this one out), and returns once
  // all are done; false, and nothing run, while another run has the pool (also a run started
  // from inside a block). Work must not throw.
  bool TryRun(std::int32_t Blocks, std::int32_t Threads, const Block& Work) {
    if (busy_.exchange(true)) return false;
    StartHelpers(Threads - 1);
    {
      const std::lock_guard<std::mutex> hold(lock_);
      work_ = &Work;
      ++run_;
      seats_ = Threads - 1;
      next_ = 0;
      blocks_ = Blocks;
      unfinished_ = Blocks;
    }
    wake_.notify_all();
    // The caller takes blocks as well, so the run ends even with no helper to be had.
    std::unique_lock<std::mutex> hold(lock_);
    while (next_ < blocks_) RunOne(hold);
    finished_.wait(hold, [this] { return unfinished_ == 0; });
    work_ = nullptr;
    hold.unlock();
    busy_.store(false);
    return true;
  }

 private:
  HelperPool() = default;
  ~HelperPool() = delete;

  void StartHelpers(std::int32_t Wanted) {
    while (helpers_ < Wanted) {
      try {
        std::thread([this] { Serve(); }).detach();
        ++helpers_;
      } catch (const std::system_error&) {  // no more threads to be had: the others do the blocks
        return;
      }
    }
  }

  // Runs the next block with the lock released meanwhile.
  void RunOne(std::unique_lock<std::mutex>& Hold) {
    const std::int32_t i = next_++;
    const Block& work = *work_;
    Hold.unlock();
    work(i);
    Hold.lock();
    if (--unfinished_ == 0) finished_.notify_all();
  }

  void Serve() {
    std::unique_lock<std::mutex> hold(lock_);
    std::uint64_t joined = 0;
    for (;;) {
      wake_.wait(hold, [&] {
        return work_ != nullptr && next_ < blocks_ && (joined == run_ || seats_ > 0);
      });
      if (joined != run_) {
        joined = run_;
        --seats_;
      }
      RunOne(hold);
    }
  }

  std::atomic<bool> busy_{false};
  std::mutex lock_;
  std::condition_variable wake_;
  std::condition_variable finished_;
  const Block* work_ = nullptr;
  // Runs are numbered from 1, so that a helper that joined none has joined 0.
  std::uint64_t run_ = 0;
  std::int32_t seats_ = 0;
  std::int32_t next_ = 0;
  std::int32_t blocks_ = 0;
  std::int32_t unfinished_ = 0;
  std::int32_t helpers_ = 0;
};

// Threads of their own for a run that finds the pool taken.
void RunOnNewThreads(std::int32_t Blocks, std::int32_t Threads, const Block& Work) {
  std::atomic<std::int32_t> next{0};
  const auto serve = [&] {
    for (std::int32_t i = next++; i < Blocks; i = next++) Work(i);
  };
  std::vector<std::thread> helpers;
  helpers.reserve(static_cast<std::size_t>(Threads - 1));
  for (std::int32_t i = 1; i < Threads; ++i) {
    try {
      helpers.emplace_back(serve);
    } catch (const std::system_error&) {  // no thread to be had: the others take its blocks
      break;
    }
  }
  serve();
  for (std::thread& t : helpers) t.join();
}

}  // namespace

std::int32_t ParallelRowsMaxThreads() {
  return std::min(AllowedProcessors(), kMaxThreads);
}

void ParallelRows(std::int32_t count, const std::function<void(std::int32_t first, std::int32_t last)>& work) {
  if (count <= 0) return;
  const std::int32_t threads = tSerialRows ? 1 : std::clamp(count / kMinRowsPerThread, 1, ParallelRowsMaxThreads());
  if (threads == 1) {
    work(0, count);
    return;
  }
  const std::int32_t blocks = std::clamp(count / kMinRowsPerThread, threads, threads * kBlocksPerThread);
  std::exception_ptr failure;
  std::mutex failureLock;
  const Block block = [&](std::int32_t i) {
    const auto first = static_cast<std::int32_t>(std::int64_t{count} * i / blocks);
    const auto last = static_cast<std::int32_t>(std::int64_t{count} * (i + 1) / blocks);
    try {
      work(first, last);
    } catch (...) {
      const std::lock_guard<std::mutex> hold(failureLock);
      if (!failure) failure = std::current_exception();
    }
  };
  if (!HelperPool::Instance().TryRun(blocks, threads, block)) RunOnNewThreads(blocks, threads, block);
  if (failure) std::rethrow_exception(failure);
}

TSerialRowsScope::TSerialRowsScope() : outer_(tSerialRows) { tSerialRows = true; }

TSerialRowsScope::~TSerialRowsScope() { tSerialRows = outer_; }
