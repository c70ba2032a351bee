#include "platform/winmm/WaveDriver.h"

#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <utility>

#include "platform/rtl/core/WinError.h"
#include "platform/rtl/threads/BoundedWait.h"

namespace {

std::atomic<std::chrono::milliseconds::rep> AnswerLimitMs{WaveDriver::kAnswerLimit.count()};

// The words of what the work being handled raised, as a reason told to the operator.
std::string RaisedReason() {
  try {
    throw;
  } catch (const std::exception& error) {
    return error.what();
  } catch (...) {
    return "unknown failure";
  }
}

}  // namespace

WaveDriver::WaveDriver(WaveStream::Done done, const WAVEFORMATEX& format, std::string device)
    : format_(format), device_(std::move(device)), done_(std::move(done)) {}

WaveDriver::~WaveDriver() { Stop(); }

std::chrono::milliseconds WaveDriver::AnswerLimit() { return std::chrono::milliseconds(AnswerLimitMs.load()); }

void WaveDriver::SetAnswerLimit(std::chrono::milliseconds limit) { AnswerLimitMs = limit.count(); }

std::string WaveDriver::NoAnswer() {
  return "no answer within " + std::to_string(AnswerLimit().count() / 1000) + " s";
}

void WaveDriver::Start() {
  // The thread owns the stream too: one given up still needs it when its call returns.
  thread_ = std::thread([self = shared_from_this()] {
    pthread_setname_np(pthread_self(), "waveout driver");
    self->Run();
  });
}

void WaveDriver::Stop() {
  std::unique_lock lock(mutex_);
  stopping_ = true;
  changed_.notify_all();
  if (!thread_.joinable()) return;
  // The last owner let go on the driver thread itself, which is ending.
  if (thread_.get_id() == std::this_thread::get_id()) {
    thread_.detach();
    return;
  }
  if (!givenUp_ && WaitAtMost(changed_, lock, AnswerLimit(), [&] { return finished_; })) {
    lock.unlock();
    thread_.join();
    return;
  }
  GiveUp(lock);
  thread_.detach();
}

MMRESULT WaveDriver::Write(WAVEHDR* header) {
  {
    std::lock_guard lock(mutex_);
    if (failure_) return TellFailure();
    Entry& entry = queue_.emplace_back(Entry{header, ++lastSerial_, kNotYetFed});
    Queued(entry);
  }
  changed_.notify_all();
  return MMSYSERR_NOERROR;
}

MMRESULT WaveDriver::Reset() {
  std::unique_lock lock(mutex_);
  if (!givenUp_ && !finished_) {
    const std::uint64_t wanted = ++resetsWanted_;
    changed_.notify_all();
    if (!WaitAtMost(changed_, lock, AnswerLimit(), [&] { return resetsDone_ >= wanted || givenUp_ || finished_; }))
      GiveUp(lock);
  }
  ReturnQueued(lock);  // nobody else will, once the driver thread has ended or been given up
  return failure_ && !failureTold_ ? TellFailure() : MMSYSERR_NOERROR;
}

bool WaveDriver::Busy() {
  std::lock_guard lock(mutex_);
  return !queue_.empty() || !returning_.empty();
}

void WaveDriver::Fail(std::unique_lock<std::mutex>& lock, Failure failure) {
  if (!failure_) failure_ = std::move(failure);
  ReturnQueued(lock);
}

MMRESULT WaveDriver::TellFailure() {
  failureTold_ = true;
  SetLastFileErrorText(failure_->device, ERROR_GEN_FAILURE, failure_->reason);
  return failure_->code;
}

// Without the lock: the callback may take its time, and the caller's writes must not wait
// for it. A callback that raises has still had its header; the stream fails, and the headers
// after it are handed out all the same.
void WaveDriver::Deliver(std::unique_lock<std::mutex>& lock, const std::deque<Entry>& entries) {
  if (entries.empty()) return;
  lock.unlock();
  std::optional<std::string> raised;
  for (const Entry& entry : entries) {
    try {
      done_(entry.header);
    } catch (...) {
      if (!raised) raised = RaisedReason();
    }
  }
  lock.lock();
  doneThrough_ = std::max(doneThrough_, entries.back().serial);
  if (raised && !failure_) failure_ = Failure{MMSYSERR_ERROR, device_, *raised};
  changed_.notify_all();
}

void WaveDriver::ReturnQueued(std::unique_lock<std::mutex>& lock) {
  std::deque<Entry> entries;
  entries.swap(returning_);
  entries.insert(entries.end(), queue_.begin(), queue_.end());
  queue_.clear();
  Deliver(lock, entries);
}

void WaveDriver::GiveUp(std::unique_lock<std::mutex>& lock) {
  givenUp_ = true;
  resetsDone_ = resetsWanted_;
  ReturnQueued(lock);
}

void WaveDriver::ReturnAll(std::unique_lock<std::mutex>& lock) {
  const std::uint64_t wanted = resetsWanted_;
  returning_.insert(returning_.end(), queue_.begin(), queue_.end());
  queue_.clear();
  if (!failure_) Restart(lock);
  // Given up meanwhile: the caller has returned the buffers itself.
  if (givenUp_) return;
  ReturnQueued(lock);
  resetsDone_ = wanted;
  changed_.notify_all();
}

void WaveDriver::Run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    try {
      Serve(lock);
      break;
    } catch (...) {
      const std::string reason = RaisedReason();
      // Raised by a call made without the lock.
      if (!lock.owns_lock()) lock.lock();
      if (!failure_) failure_ = Failure{MMSYSERR_ERROR, device_, reason};
    }
  }
  finished_ = true;
  changed_.notify_all();
}

void WaveDriver::Serve(std::unique_lock<std::mutex>& lock) {
  while (!stopping_ && !givenUp_) {
    if (resetsWanted_ != resetsDone_) {
      ReturnAll(lock);
      continue;
    }
    if (failure_) {
      // A failure met while headers were queued (a raise) has not returned them yet.
      ReturnQueued(lock);
      changed_.wait(lock, [&] { return Interrupted(); });
      continue;
    }
    const bool fed = Feed(lock);
    if (Interrupted() || failure_) continue;
    const std::int64_t played = PlayedFrames(lock);
    if (Interrupted() || failure_) continue;
    if (!queue_.empty() && queue_.front().endFrame <= played) {
      const Entry entry = queue_.front();
      lock.unlock();
      std::optional<Failure> failure = Played(entry);
      lock.lock();
      // A reset waits for this thread, so only a give-up can have taken the entry meanwhile;
      // its caller has returned it.
      if (givenUp_) break;
      queue_.pop_front();
      Deliver(lock, {entry});
      if (givenUp_) break;
      if (failure) Fail(lock, std::move(*failure));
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
