#pragma once
// Runs a measurement in a forked child process, so that each run starts from a fresh heap
// and what one contender leaves behind cannot slow the next; the result comes back through
// a pipe. A child still running after its limit is killed and gives no result. Exits the
// program when the child fails.

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <type_traits>

// limitSeconds 0: no limit.
template <class Result, class Run>
std::optional<Result> InChildWithin(int limitSeconds, const Run& run) {
  static_assert(std::is_trivially_copyable_v<Result>);
  int fds[2];
  if (pipe(fds) != 0) std::exit(1);
  std::fflush(nullptr);  // nothing buffered is written twice
  const pid_t child = fork();
  if (child < 0) std::exit(1);
  if (child == 0) {
    close(fds[0]);
    const Result r = run();
    if (write(fds[1], &r, sizeof r) != sizeof r) _exit(1);
    _exit(0);
  }
  close(fds[1]);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(limitSeconds);
  bool ready = limitSeconds == 0;
  while (!ready) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    pollfd waiting{fds[0], POLLIN, 0};
    const int polled = poll(&waiting, 1, static_cast<int>(left.count()));
    if (polled < 0 && errno != EINTR) std::exit(1);
    ready = polled > 0;
  }
  if (!ready) {
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    close(fds[0]);
    return std::nullopt;
  }
  Result r{};
  const bool got = read(fds[0], &r, sizeof r) == sizeof r;
  close(fds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  if (!got || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "a measured run failed\n");
    std::exit(1);
  }
  return r;
}

template <class Result, class Run>
Result InChild(const Run& run) {
  return *InChildWithin<Result>(0, run);
}
