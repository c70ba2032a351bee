#include "imaging/io/component/IOWorkerThreads.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

struct TRKIOWorkerThreads::State {
  mutable std::mutex lock;
  // Told of every turn that ends, which is also every thread that leaves the list.
  mutable std::condition_variable changed;
  std::vector<std::thread::id> listed;
  // Tickets in the order of the calls: the next one to hand out, the one whose call may
  // run, and the first one that AbortQueued left alone.
  std::uint64_t issued = 0;
  std::uint64_t serving = 0;
  std::uint64_t firstNotDropped = 0;
};

TRKIOWorkerThreads::TRKIOWorkerThreads() : state_(std::make_shared<State>()) {}

void TRKIOWorkerThreads::Start(std::function<void()> Call, std::function<void(bool Dropped)> Failed) {
  // The new thread cannot look at the list before it holds its entry: we keep the lock.
  std::lock_guard<std::mutex> guard(state_->lock);
  std::thread thread(&TRKIOWorkerThreads::Run, state_, state_->issued, std::move(Call), std::move(Failed));
  ++state_->issued;
  state_->listed.push_back(thread.get_id());
  thread.detach();
}

void TRKIOWorkerThreads::Run(std::shared_ptr<State> Shared, std::uint64_t Ticket, std::function<void()> Call,
                             std::function<void(bool Dropped)> Failed) {
  bool dropped = false;
  {
    std::unique_lock<std::mutex> guard(Shared->lock);
    Shared->changed.wait(guard, [&] { return Shared->serving == Ticket; });
    dropped = Ticket < Shared->firstNotDropped;
  }
  try {
    if (dropped) {
      Failed(true);
    } else {
      Call();
    }
  } catch (...) {
    try {
      Failed(false);
    } catch (...) {
    }
  }
  // The calls hold the component; nothing of it may be touched once we are delisted.
  Call = nullptr;
  Failed = nullptr;
  std::lock_guard<std::mutex> guard(Shared->lock);
  ++Shared->serving;
  auto& listed = Shared->listed;
  listed.erase(std::find(listed.begin(), listed.end(), std::this_thread::get_id()));
  Shared->changed.notify_all();
}

bool TRKIOWorkerThreads::IsInside() const {
  std::lock_guard<std::mutex> guard(state_->lock);
  const auto& listed = state_->listed;
  return std::find(listed.begin(), listed.end(), std::this_thread::get_id()) != listed.end();
}

std::int32_t TRKIOWorkerThreads::Count() const {
  std::lock_guard<std::mutex> guard(state_->lock);
  return static_cast<std::int32_t>(state_->listed.size());
}

void TRKIOWorkerThreads::AbortQueued() {
  std::lock_guard<std::mutex> guard(state_->lock);
  state_->firstNotDropped = state_->issued;
}

void TRKIOWorkerThreads::Wait() const {
  std::unique_lock<std::mutex> guard(state_->lock);
  state_->changed.wait(guard, [&] { return state_->listed.empty(); });
}
