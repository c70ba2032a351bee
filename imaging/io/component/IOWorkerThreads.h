#pragma once
// The worker threads of one I/O component. Every asynchronous call gets a thread of its
// own, listed from its start until its call has returned. The threads take their turns in
// the order the calls were made, so that two calls never work on the component's raster,
// parameters and failure flag at once. The list lives as long as its last thread, so a
// thread can leave it after the component that waited for it has gone.

#include <cstdint>
#include <functional>
#include <memory>

class TRKIOWorkerThreads {
 public:
  TRKIOWorkerThreads();

  // Starts a thread that waits for its turn and runs Call. Failed(true) runs instead when
  // the call was dropped by AbortQueued before its turn came; Failed(false) after Call
  // raised, which is then swallowed (the worker's caller has long returned).
  void Start(std::function<void()> Call, std::function<void(bool Dropped)> Failed);
  // True on one of the listed threads.
  bool IsInside() const;
  std::int32_t Count() const;
  // The calls started so far that have not had their turn yet will not run.
  void AbortQueued();
  // Returns when no thread is listed. Not to be called on a listed thread.
  void Wait() const;

 private:
  struct State;
  static void Run(std::shared_ptr<State> Shared, std::uint64_t Ticket, std::function<void()> Call,
                  std::function<void(bool Dropped)> Failed);

  std::shared_ptr<State> state_;
};
