/*
 * Stands in for open, read and close to delay one path and then count what is read from it. An
 * open of the held path waits on the condition variable, goes on to the C library's open and
 * leaves its descriptor in gHeldFd. Reads on that descriptor add to the count until close forgets
 * it. Descriptor and count are atomics, so read and close never take the mutex.
 */
#include "tests/support/HeldOpen.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdarg>
#include <mutex>

namespace {

struct THold {
  std::mutex lock;
  std::condition_variable changed;
  std::string path;
  bool holding = false;
  int waiting = 0;
};

THold& Hold() {
  static THold hold;
  return hold;
}

std::atomic<int> gHeldFd{-1};
std::atomic<std::int64_t> gReadAfterRelease{0};

using TOpen = int (*)(const char*, int, ...);
using TRead = ssize_t (*)(int, void*, size_t);

int HeldOpen(TOpen Next, const char* Name, int Flags, mode_t Mode) {
  THold& hold = Hold();
  bool held = false;
  {
    std::unique_lock<std::mutex> guard(hold.lock);
    // Paths are compared as text, so another spelling of the same file is not held.
    if (hold.holding && Name != nullptr && hold.path == Name) {
      held = true;
      ++hold.waiting;
      hold.changed.notify_all();
      hold.changed.wait(guard, [&] { return !hold.holding; });
      --hold.waiting;
    }
  }
  // Called after the mutex is given up, so a slow open does not block Release or other opens.
  const int fd = Next(Name, Flags, Mode);
  if (held && fd >= 0) gHeldFd = fd;
  return fd;
}

mode_t ModeOf(int Flags, va_list Arguments) {
  return (Flags & (O_CREAT | O_TMPFILE)) != 0 ? static_cast<mode_t>(va_arg(Arguments, int)) : 0;
}

}  // namespace

extern "C" int open(const char* Name, int Flags, ...) {
  va_list arguments;
  va_start(arguments, Flags);
  const mode_t mode = ModeOf(Flags, arguments);
  va_end(arguments);
  static const auto next = reinterpret_cast<TOpen>(dlsym(RTLD_NEXT, "open"));
  return HeldOpen(next, Name, Flags, mode);
}

extern "C" ssize_t read(int Fd, void* Buffer, size_t Count) {
  static const auto next = reinterpret_cast<TRead>(dlsym(RTLD_NEXT, "read"));
  const ssize_t got = next(Fd, Buffer, Count);
  // End of file and errors add nothing: reads returning 4096, 904 and 0 count 5000.
  if (got > 0 && Fd == gHeldFd) gReadAfterRelease += got;
  return got;
}

// The number may be another file's once closed.
extern "C" int close(int Fd) {
  using TClose = int (*)(int);
  static const auto next = reinterpret_cast<TClose>(dlsym(RTLD_NEXT, "close"));
  int held = Fd;
  // Cleared before the real close, after which another thread's open could be given the same
  // number. A failed exchange overwrites its first argument, hence the copy of Fd.
  gHeldFd.compare_exchange_strong(held, -1);
  return next(Fd);
}

namespace held_open {

void Hold(const std::string& Path) {
  // Comes before the lock, since Release takes the same mutex and would deadlock.
  Stop();
  std::lock_guard<std::mutex> guard(::Hold().lock);
  ::Hold().path = Path;
  ::Hold().holding = true;
}

bool AwaitOpen() {
  THold& hold = ::Hold();
  std::unique_lock<std::mutex> guard(hold.lock);
  return hold.changed.wait_for(guard, std::chrono::seconds(15), [&] { return hold.waiting > 0; });
}

void Release() {
  THold& hold = ::Hold();
  std::lock_guard<std::mutex> guard(hold.lock);
  // Zeroed before the waiters can wake, so none of their reads is lost from the count.
  gReadAfterRelease = 0;
  hold.holding = false;
  hold.changed.notify_all();
}

std::int64_t ReadAfterRelease() { return gReadAfterRelease; }

void Stop() {
  // This zeroes the count too, so a test must ask for ReadAfterRelease before it calls Stop.
  Release();
  gHeldFd = -1;
}

}  // namespace held_open
