#pragma once
// Calls into a library that has no way to stop inside a call (a picture decoder whose one
// call sets up a whole tile for seconds): the calls run on a thread of their own while their
// caller waits, looking at the caller's stop. A stopped caller returns at once and leaves
// the call behind to run on to its end by itself. Until a call left behind has ended, the
// next call waits for it, so that the memory it holds is never asked for twice.

#include <functional>
#include <memory>

// One caller's calls, one after the other on one thread, which keeps what the library's
// memory allocator keeps for it from one call to the next; the thread ends with the caller,
// or once its call left behind has ended.
class StoppableCaller {
 public:
  StoppableCaller();
  ~StoppableCaller();
  StoppableCaller(const StoppableCaller&) = delete;
  StoppableCaller& operator=(const StoppableCaller&) = delete;

  // Runs `work` and waits until it ends, when true is returned (and what it raised is raised
  // here), or until `stopped` holds, when false is returned: `work` then runs on by itself,
  // so everything it uses must be its own (held by what it captured), and the caller's later
  // calls return false at once. `stopped` is called on the caller's thread only, every
  // hundredth of a second or so, also while the call waits for one left behind (and then
  // `work` never starts).
  bool Call(std::function<void()> work, const std::function<bool()>& stopped);

 private:
  struct Worker;
  std::shared_ptr<Worker> worker_;
  bool threadStarted_ = false;
};
