/*
 * Puts a queue between the callers that append audio and one thread that writes it to the WAV
 * file. Append copies its input into a chunk and queues it; State::Run takes chunks from the front
 * and writes them with the mutex released, so a slow disk does not hold the lock. Flush and the
 * destructor watch the counters and flags that Run updates. One mutex guards this shared state,
 * and one condition variable serves the waits on both sides.
 */
#include "platform/winmm/WavRecorder.h"

#include <pthread.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/rtl/threads/BoundedWait.h"

namespace {

struct Chunk {
  std::uint64_t silenceBytes;
  std::vector<char> data;
};

}  // namespace

struct WavRecorder::State {
  void Run();

  std::shared_ptr<WavFileWriter> file;
  std::mutex mutex;
  std::condition_variable changed;
  std::deque<Chunk> pending;
  std::size_t pendingBytes = 0;
  std::uint64_t appended = 0;  // chunks appended since the start
  std::uint64_t written = 0;   // chunks in the file
  bool ending = false;
  bool ended = false;
  int error = 0;  // errno of the first write that failed
};

WavRecorder::WavRecorder(std::shared_ptr<WavFileWriter> file, std::chrono::milliseconds endLimit)
    : state_(std::make_shared<State>()), endLimit_(endLimit) {
  state_->file = std::move(file);
  // Captures the shared state, not this: a detached thread may outlive the recorder.
  thread_ = std::thread([state = state_] {
    pthread_setname_np(pthread_self(), "wav recorder");
    state->Run();
  });
}

WavRecorder::~WavRecorder() {
  std::unique_lock lock(state_->mutex);
  state_->ending = true;
  state_->changed.notify_all();
  const bool ended = WaitAtMost(state_->changed, lock, endLimit_, [&] { return state_->ended; });
  lock.unlock();
  if (ended) {
    thread_.join();
  } else {
    thread_.detach();
  }
}

int WavRecorder::Append(std::uint64_t silenceBytes, const void* data, std::size_t bytes) {
  const char* from = static_cast<const char*>(data);
  Chunk chunk{silenceBytes, std::vector<char>(from, from + bytes)};
  State& s = *state_;
  std::unique_lock lock(s.mutex);
  // Tested before this chunk is added, so one chunk may carry the total past the limit, and a
  // chunk larger than the limit still gets in. Silence is not counted, as it takes no memory here.
  s.changed.wait(lock, [&] { return s.pendingBytes <= kMaxPendingBytes || s.error != 0; });
  if (s.error != 0) return s.error;
  s.pendingBytes += bytes;
  s.pending.push_back(std::move(chunk));
  ++s.appended;
  s.changed.notify_all();
  return 0;
}

bool WavRecorder::Flush(std::chrono::milliseconds limit) {
  State& s = *state_;
  std::unique_lock lock(s.mutex);
  const std::uint64_t wanted = s.appended;
  return WaitAtMost(s.changed, lock, limit, [&] { return s.written >= wanted || s.error != 0; });
}

void WavRecorder::State::Run() {
  std::unique_lock lock(mutex);
  for (;;) {
    changed.wait(lock, [&] { return ending || !pending.empty(); });
    // Empty here means that ending is set: what was queued before the end is written first.
    if (pending.empty()) break;
    Chunk chunk = std::move(pending.front());
    pending.pop_front();
    lock.unlock();
    file->AppendSilence(chunk.silenceBytes);
    file->Append(chunk.data.data(), chunk.data.size());
    lock.lock();
    pendingBytes -= chunk.data.size();
    ++written;
    if (file->Error() != 0 && error == 0) {
      // Nothing more lands: what waits is let go, and the next append is told.
      error = file->Error();
      written += pending.size();
      pending.clear();
      pendingBytes = 0;
    }
    changed.notify_all();
  }
  ended = true;
  changed.notify_all();
}
