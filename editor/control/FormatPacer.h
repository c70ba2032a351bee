#pragma once
// Paces background formatting: a thread that sleeps until the memo signals that formatting
// work is pending and then posts the memo's formatting-step message, so that the step itself
// runs on the interface thread between other messages. The thread touches nothing of the
// memo; what it shares with the memo (the wake-up flag, the window to post to) lives in a
// state that both hold, so neither side can outlive it.

#include <memory>
#include <thread>

#include "platform/ui/app/Messages.h"

class TlxFormatPacer {
 public:
  TlxFormatPacer(HWND window, UINT message);
  // Releases the thread (PutToEnd).
  ~TlxFormatPacer();
  TlxFormatPacer(const TlxFormatPacer&) = delete;
  TlxFormatPacer& operator=(const TlxFormatPacer&) = delete;

  // One more step is wanted; several signals before the thread wakes make one step.
  void Signal();
  // Lets go of the thread: no message is posted after it returns, and the thread has ended.
  // The thread only ever waits for a signal, never for the interface thread, so waiting for
  // it cannot deadlock.
  void PutToEnd();

 private:
  struct State;
  static void Run(std::shared_ptr<State> state);

  std::shared_ptr<State> state_;
  std::thread thread_;
};
