#pragma once
// Runs a handler from the interface thread's message loop whenever a descriptor has data to
// read, so that a device can be read bit by bit while the application keeps running.
// Without a descriptor (-1) the handler runs once on every pass of the loop instead, for
// devices that cannot say when they have data. The notifier may be destroyed from inside
// its own handler; the handler is not called again after that.

#include <functional>
#include <memory>

class TReadyNotifier {
 public:
  TReadyNotifier(int Descriptor, std::function<void()> OnReady);
  ~TReadyNotifier();
  TReadyNotifier(const TReadyNotifier&) = delete;
  TReadyNotifier& operator=(const TReadyNotifier&) = delete;

 private:
  struct TState;
  // Calls the handler when the notifier still lives, keeping its state alive meanwhile;
  // true when it still lives afterwards.
  static bool CallIfAlive(const std::weak_ptr<TState>& Alive);
  static void PostPass(std::weak_ptr<TState> Alive);

  std::shared_ptr<TState> state_;
};
