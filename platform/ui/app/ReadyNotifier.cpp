#include "platform/ui/app/ReadyNotifier.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QSocketNotifier>

struct TReadyNotifier::TState {
  std::function<void()> OnReady;
  QSocketNotifier* Socket = nullptr;
};

bool TReadyNotifier::CallIfAlive(const std::weak_ptr<TState>& Alive) {
  const std::shared_ptr<TState> state = Alive.lock();
  if (!state) return false;
  state->OnReady();
  // Ours is the last reference when the handler destroyed the notifier.
  return state.use_count() > 1;
}

void TReadyNotifier::PostPass(std::weak_ptr<TState> Alive) {
  QMetaObject::invokeMethod(
      QCoreApplication::instance(),
      [Alive] {
        if (CallIfAlive(Alive)) PostPass(Alive);
      },
      Qt::QueuedConnection);
}

TReadyNotifier::TReadyNotifier(int Descriptor, std::function<void()> OnReady) : state_(std::make_shared<TState>()) {
  state_->OnReady = std::move(OnReady);
  const std::weak_ptr<TState> alive = state_;
  if (Descriptor < 0) {
    PostPass(alive);
    return;
  }
  state_->Socket = new QSocketNotifier(Descriptor, QSocketNotifier::Read);
  QObject::connect(state_->Socket, &QSocketNotifier::activated, [alive] { CallIfAlive(alive); });
}

TReadyNotifier::~TReadyNotifier() {
  if (!state_->Socket) return;
  // Qt may still be inside the socket's signal: the object goes when the loop is back.
  state_->Socket->setEnabled(false);
  state_->Socket->deleteLater();
}
