#include "platform/winmm/WaveDriver.h"

#include <pthread.h>

#include <utility>

WaveDriver::WaveDriver(WaveStream::Done done, const WAVEFORMATEX& format) : format_(format), done_(std::move(done)) {}

WaveDriver::~WaveDriver() { Stop(); }

void WaveDriver::Start() {
  thread_ = std::thread([this] {
    pthread_setname_np(pthread_self(), "waveout driver");
    Run();
  });
}

void WaveDriver::Stop() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  if (thread_.joinable()) thread_.join();
}

MMRESULT WaveDriver::Write(WAVEHDR* header) {
  {
    std::lock_guard lock(mutex_);
    Entry& entry = queue_.emplace_back(Entry{header, ++lastSerial_, kNotYetFed});
    Queued(entry);
  }
  changed_.notify_all();
  return MMSYSERR_NOERROR;
}

void WaveDriver::Reset() {
  std::unique_lock lock(mutex_);
  const std::uint64_t wanted = ++resetsWanted_;
  changed_.notify_all();
  changed_.wait(lock, [&] { return resetsDone_ >= wanted || stopping_; });
}

bool WaveDriver::Busy() {
  std::lock_guard lock(mutex_);
  return !queue_.empty();
}

void WaveDriver::ReturnAll(std::unique_lock<std::mutex>& lock) {
  const std::uint64_t wanted = resetsWanted_;
  Restart();
  std::deque<Entry> returned;
  returned.swap(queue_);
  lock.unlock();
  for (const Entry& entry : returned) {
    Played(entry, true);
    done_(entry.header);
  }
  lock.lock();
  doneThrough_ = lastSerial_;
  resetsDone_ = wanted;
  changed_.notify_all();
}

void WaveDriver::Run() {
  std::unique_lock lock(mutex_);
  while (!stopping_) {
    if (resetsWanted_ != resetsDone_) {
      ReturnAll(lock);
      continue;
    }
    const bool fed = Feed(lock);
    if (Interrupted()) continue;
    const std::int64_t played = PlayedFrames();
    if (!queue_.empty() && queue_.front().endFrame <= played) {
      const Entry entry = queue_.front();
      queue_.pop_front();
      lock.unlock();
      Played(entry, false);
      done_(entry.header);
      lock.lock();
      doneThrough_ = entry.serial;
      changed_.notify_all();
      continue;
    }
    if (fed) continue;
    if (queue_.empty()) {
      changed_.wait(lock, [&] { return Interrupted() || !queue_.empty(); });
    } else {
      WaitForProgress(lock, queue_.front().endFrame - played);
    }
  }
}
