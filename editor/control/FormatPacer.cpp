/*
 * A condition-variable loop over one mutex-guarded state: Signal raises a flag, the thread lowers
 * it and posts one message, and PutToEnd raises the terminating flag and joins.
 */
#include "editor/control/FormatPacer.h"

#include <condition_variable>
#include <mutex>

struct TlxFormatPacer::State {
  std::mutex mutex;
  std::condition_variable wake;
  bool signalled = false;
  bool terminated = false;
  HWND window = nullptr;
  UINT message = 0;
};

TlxFormatPacer::TlxFormatPacer(HWND window, UINT message) : state_(std::make_shared<State>()) {
  state_->window = window;
  state_->message = message;
  // Started last, when the window and message it reads are already set.
  thread_ = std::thread(&TlxFormatPacer::Run, state_);
}

TlxFormatPacer::~TlxFormatPacer() { PutToEnd(); }

void TlxFormatPacer::Signal() {
  {
    const std::lock_guard lock(state_->mutex);
    state_->signalled = true;
  }
  state_->wake.notify_one();
}

void TlxFormatPacer::PutToEnd() {
  {
    const std::lock_guard lock(state_->mutex);
    state_->window = nullptr;
    state_->terminated = true;
  }
  state_->wake.notify_one();
  // A second call, as from the destructor after an explicit one, finds nothing left to join.
  if (thread_.joinable()) thread_.join();
}

void TlxFormatPacer::Run(std::shared_ptr<State> state) {
  std::unique_lock lock(state->mutex);
  for (;;) {
    // The flags are tested before sleeping, so a signal sent before the thread first waits is not
    // lost.
    state->wake.wait(lock, [&] { return state->signalled || state->terminated; });
    if (state->terminated) return;
    state->signalled = false;
    // Posted under the lock: once PutToEnd has returned, no step is queued any more. A window
    // that no longer exists refuses the message.
    if (state->window) PostMessage(state->window, state->message, 0, 0);
  }
}
