#pragma once
// A gate that threads wait at until the test opens it: a test orders the steps of its
// threads with gates, never with sleeps.

#include <condition_variable>
#include <mutex>

class Gate {
 public:
  void Open() {
    std::lock_guard<std::mutex> guard(m_);
    open_ = true;
    cv_.notify_all();
  }
  // Returns at once once the gate is open.
  void Pass() {
    std::unique_lock<std::mutex> guard(m_);
    cv_.wait(guard, [this] { return open_; });
  }

 private:
  std::mutex m_;
  std::condition_variable cv_;
  bool open_ = false;
};
