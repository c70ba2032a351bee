#pragma once
// A reader of a FIFO, as `cat fifo > out &` would be, that is there before the writer comes:
// it opens the FIFO without waiting for a writer and reads, on a thread of its own, until a
// writer has come and gone.

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <thread>

class FifoReader {
 public:
  explicit FifoReader(const std::string& Path)
      : path_(Path), fd_(::open(Path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)), thread_([this] { Run(); }) {}
  ~FifoReader() {
    Stop();
    if (fd_ >= 0) ::close(fd_);
  }
  FifoReader(const FifoReader&) = delete;
  FifoReader& operator=(const FifoReader&) = delete;

  bool Open() const { return fd_ >= 0; }
  // All the writers sent, once they are gone.
  std::string Received() {
    Stop();
    return got_;
  }

 private:
  // Until a writer has come and gone, poll waits (a FIFO never written reports no hang-up).
  void Run() {
    if (fd_ < 0) return;
    char buffer[4096];
    for (;;) {
      pollfd ready{fd_, POLLIN, 0};
      if (::poll(&ready, 1, -1) < 0) {
        if (errno == EINTR) continue;
        return;
      }
      const ssize_t n = ::read(fd_, buffer, sizeof buffer);
      if (n > 0) {
        got_.append(buffer, static_cast<std::size_t>(n));
      } else if (n == 0 || errno != EAGAIN) {
        return;
      }
    }
  }
  // A writer of our own that comes and goes ends the reading when no other ever came.
  void Stop() {
    if (!thread_.joinable()) return;
    const int writer = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (writer >= 0) ::close(writer);
    thread_.join();
  }

  std::string path_;
  int fd_;
  std::string got_;
  std::thread thread_;
};
