#pragma once
// Runs a component's finish-work step on every exit of a scope. An exception from the step
// during unwinding is dropped, so that the first one reaches the caller.

#include <exception>
#include <functional>
#include <utility>

class TFinishWorkGuard {
 public:
  explicit TFinishWorkGuard(std::function<void()> Finish)
      : finish_(std::move(Finish)), unwindingAtStart_(std::uncaught_exceptions()) {}
  ~TFinishWorkGuard() noexcept(false) {
    if (std::uncaught_exceptions() == unwindingAtStart_) {
      finish_();
      return;
    }
    try {
      finish_();
    } catch (...) {  // NOLINT(bugprone-empty-catch): the exception on its way out wins.
    }
  }
  TFinishWorkGuard(const TFinishWorkGuard&) = delete;
  TFinishWorkGuard& operator=(const TFinishWorkGuard&) = delete;

 private:
  std::function<void()> finish_;
  int unwindingAtStart_;
};
