#include "platform/rtl/files/TempFiles.h"

#include <stdlib.h>  // mkstemps
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

#include "platform/rtl/settings/PlatformSettings.h"

namespace {
constexpr const char* kDefaultTempFolder = "/tmp/";
constexpr const char* kUniquePart = "XXXXXX";
constexpr const char* kSuffix = ".tmp";

// The thread of CloseInBackground, started at its first use and joined when the process
// ends, after it closed all it was given. A child forked after its start has a copy of it but
// not its thread: there every file is closed at once, and the copy is never freed, since its
// condition and lock may stay held by the thread the child lacks.
class TBackgroundCloser {
 public:
  TBackgroundCloser() = default;
  TBackgroundCloser(const TBackgroundCloser&) = delete;
  TBackgroundCloser& operator=(const TBackgroundCloser&) = delete;
  ~TBackgroundCloser() {
    {
      std::lock_guard lock(mutex_);
      ending_ = true;
    }
    changed_.notify_all();
    if (thread_.joinable()) thread_.join();
    // Left only by a thread that broke off.
    for (const int fd : pending_) ::close(fd);
  }

  void Close(int fd) {
    if (InOwnProcess()) {
      std::lock_guard lock(mutex_);
      if (!ending_ && !broken_) {
        try {
          if (!thread_.joinable()) {
            thread_ = std::thread([this] { Run(); });
            owner_ = ::getpid();
          }
          pending_.push_back(fd);
          changed_.notify_all();
          return;
        } catch (...) {
          // No thread or no memory for the queue: the caller waits for the close instead.
        }
      }
    }
    ::close(fd);
  }

  void Wait() {
    if (!InOwnProcess()) return;
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return broken_ || (pending_.empty() && !closing_); });
  }

  // False in a child forked after the thread started. Asked before the lock, which the copy
  // may hold for good.
  bool InOwnProcess() const {
    const pid_t owner = owner_;
    return owner == 0 || owner == ::getpid();
  }

 private:
  void Run() {
    try {
      Serve();
    } catch (...) {
      // Only taking the lock can raise. Later descriptors are closed by their callers, those
      // left in the queue when the process ends.
      broken_ = true;
      changed_.notify_all();
    }
  }

  void Serve() {
    std::unique_lock lock(mutex_);
    for (;;) {
      changed_.wait(lock, [this] { return ending_ || !pending_.empty(); });
      if (pending_.empty()) return;
      const int fd = pending_.front();
      pending_.pop_front();
      closing_ = true;
      lock.unlock();
      ::close(fd);
      lock.lock();
      closing_ = false;
      changed_.notify_all();
    }
  }

  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<int> pending_;
  bool closing_ = false;
  bool ending_ = false;
  std::atomic<bool> broken_{false};
  std::thread thread_;
  std::atomic<pid_t> owner_{0};
};

// Set once the closer is gone at the process's end; it stays readable after that, when
// objects made before the closer may still be freed and close their files.
std::atomic<bool> gCloserGone{false};

struct TCloserOwner {
  TBackgroundCloser* closer = new TBackgroundCloser;
  ~TCloserOwner() {
    gCloserGone = true;
    if (closer->InOwnProcess()) delete closer;
  }
};

TBackgroundCloser* Closer() {
  static TCloserOwner owner;
  return gCloserGone ? nullptr : owner.closer;
}
}  // namespace

DWORD GetTempPath(DWORD bufferLength, char* buffer) {
  std::string folder = settings::Setting("TMPDIR");
  if (folder.empty()) folder = kDefaultTempFolder;
  if (folder.back() != '/') folder += '/';
  if (buffer == nullptr || folder.size() + 1 > bufferLength) return static_cast<DWORD>(folder.size() + 1);
  std::memcpy(buffer, folder.c_str(), folder.size() + 1);
  return static_cast<DWORD>(folder.size());
}

UINT GetTempFileName(const char* path, const char* prefix, UINT unique, char* tempFileName) {
  if (tempFileName == nullptr) return 0;
  tempFileName[0] = '\0';
  if (path == nullptr || unique != 0) return 0;
  std::string name = path;
  if (!name.empty() && name.back() != '/') name += '/';
  name += prefix != nullptr ? prefix : "";
  name += kUniquePart;
  name += kSuffix;
  if (name.size() + 1 > MAX_PATH) return 0;
  int fd = ::mkstemps(name.data(), static_cast<int>(std::strlen(kSuffix)));
  if (fd < 0) return 0;
  ::close(fd);
  std::memcpy(tempFileName, name.c_str(), name.size() + 1);
  return 1;
}

void CloseInBackground(int fd) {
  if (TBackgroundCloser* closer = Closer())
    closer->Close(fd);
  else
    ::close(fd);
}

void WaitForBackgroundCloses() {
  if (TBackgroundCloser* closer = Closer()) closer->Wait();
}
