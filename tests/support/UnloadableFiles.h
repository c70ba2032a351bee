#pragma once
// Paths a load must refuse, made in a private folder: sparse files just past 2 GiB and
// 4 GiB (ftruncate: no gigabytes are written), a directory, and FIFOs with and without a
// writer. A load runs in a child process, so that one that blocks fails its test after a
// generous wait instead of hanging the suite.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <exception>
#include <functional>
#include <string>

#include "tests/support/ToolDir.h"

namespace unloadable {

inline constexpr long long kPast2GiB = (1LL << 31) + 100;
inline constexpr long long kPast4GiB = (1LL << 32) + 100;

// A file of size bytes whose first bytes are head, the rest a hole.
inline bool MakeSparseFile(const std::string& path, const std::string& head, long long size) {
  WriteFile(path, head);
  return ::truncate(path.c_str(), size) == 0;
}

// A FIFO with a writer that has written bytes: the descriptor, open for reading and
// writing so that neither the open nor a reader waits, stands for the writer.
class FifoWithWriter {
 public:
  FifoWithWriter(const std::string& path, const std::string& bytes) {
    if (::mkfifo(path.c_str(), 0600) != 0) return;
    fd_ = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd_ >= 0 && ::write(fd_, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) {
      ::close(fd_);
      fd_ = -1;
    }
  }
  ~FifoWithWriter() {
    if (fd_ >= 0) ::close(fd_);
  }
  FifoWithWriter(const FifoWithWriter&) = delete;
  FifoWithWriter& operator=(const FifoWithWriter&) = delete;
  bool Ready() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

// Runs load in a child process. Returns "raised: " and the message of what it raised,
// "returned: " and what it returned, or "blocked" when it has not ended after a wait far
// longer than any refusal takes.
inline std::string OutcomeInChild(const std::function<std::string()>& load) {
  int out[2];
  if (::pipe(out) != 0) return "no pipe";
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(out[0]);
    std::string outcome;
    try {
      outcome = "returned: " + load();
    } catch (const std::exception& error) {
      outcome = std::string("raised: ") + error.what();
    }
    [[maybe_unused]] const ssize_t n = ::write(out[1], outcome.data(), outcome.size());
    ::_exit(0);
  }
  ::close(out[1]);
  std::string outcome;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  for (;;) {
    pollfd p{out[0], POLLIN, 0};
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0 || ::poll(&p, 1, static_cast<int>(left.count())) <= 0) {
      ::kill(child, SIGKILL);
      outcome = "blocked";
      break;
    }
    char buffer[512];
    const ssize_t n = ::read(out[0], buffer, sizeof buffer);
    if (n <= 0) break;
    outcome.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(out[0]);
  ::waitpid(child, nullptr, 0);
  return outcome;
}

}  // namespace unloadable
