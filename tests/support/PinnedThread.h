#pragma once
// Holds the calling thread to fewer processors for a while, as `taskset` holds a process:
// for tests of code that sizes its work by the processors it may use.

#include <sched.h>

#include <cstdint>

namespace test_threads {

// Pins the calling thread to the first Count processors of its mask for its lifetime;
// Pinned() is false (and nothing changed) when the mask holds fewer.
class TPinnedThread {
 public:
  explicit TPinnedThread(std::int32_t Count) {
    CPU_ZERO(&old_);
    sched_getaffinity(0, sizeof old_, &old_);
    cpu_set_t narrow;
    CPU_ZERO(&narrow);
    std::int32_t taken = 0;
    for (int cpu = 0; cpu < CPU_SETSIZE && taken < Count; ++cpu)
      if (CPU_ISSET(cpu, &old_)) {
        CPU_SET(cpu, &narrow);
        ++taken;
      }
    pinned_ = taken == Count && sched_setaffinity(0, sizeof narrow, &narrow) == 0;
  }
  ~TPinnedThread() { sched_setaffinity(0, sizeof old_, &old_); }
  TPinnedThread(const TPinnedThread&) = delete;
  TPinnedThread& operator=(const TPinnedThread&) = delete;
  bool Pinned() const { return pinned_; }

 private:
  cpu_set_t old_;
  bool pinned_ = false;
};

}  // namespace test_threads
