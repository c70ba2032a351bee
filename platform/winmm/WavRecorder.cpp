#include "platform/winmm/WavRecorder.h"

#include <pthread.h>

#include <utility>

WavRecorder::WavRecorder(WavFileWriter& file) : file_(file) {
  thread_ = std::thread([this] {
    pthread_setname_np(pthread_self(), "wav recorder");
    Run();
  });
}

WavRecorder::~WavRecorder() {
  {
    std::lock_guard lock(mutex_);
    ending_ = true;
  }
  changed_.notify_all();
  thread_.join();
}

void WavRecorder::Append(std::uint64_t silenceBytes, const void* data, std::size_t bytes) {
  const char* from = static_cast<const char*>(data);
  Chunk chunk{silenceBytes, std::vector<char>(from, from + bytes)};
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [&] { return pendingBytes_ <= kMaxPendingBytes; });
  pendingBytes_ += bytes;
  pending_.push_back(std::move(chunk));
  ++appended_;
  changed_.notify_all();
}

void WavRecorder::Flush() {
  std::unique_lock lock(mutex_);
  const std::uint64_t wanted = appended_;
  changed_.wait(lock, [&] { return written_ >= wanted; });
}

void WavRecorder::Run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [&] { return ending_ || !pending_.empty(); });
    if (pending_.empty()) return;
    Chunk chunk = std::move(pending_.front());
    pending_.pop_front();
    lock.unlock();
    file_.AppendSilence(chunk.silenceBytes);
    file_.Append(chunk.data.data(), chunk.data.size());
    lock.lock();
    pendingBytes_ -= chunk.data.size();
    ++written_;
    changed_.notify_all();
  }
}
