/*
 * Carries window messages posted from any thread to their control through Qt's event queue. A map
 * from handle to receiver, guarded by one mutex, decides whether a window can be posted to.
 * PostMessage wraps the message in an event for that receiver, whose event() later hands it to the
 * control's Dispatch.
 */
#include <QCoreApplication>
#include <map>
#include <mutex>

#include "platform/ui/Controls.h"
#include "platform/ui/WindowRegistry.h"

namespace {

const QEvent::Type kPostedMessageEvent = static_cast<QEvent::Type>(QEvent::registerEventType());

class PostedMessageEvent : public QEvent {
 public:
  explicit PostedMessageEvent(const TMessage& message) : QEvent(kPostedMessageEvent), message(message) {}
  TMessage message;
};

std::mutex& RegistryLock() {
  static std::mutex lock;
  return lock;
}

std::map<HWND, MessageReceiver*>& Windows() {
  static std::map<HWND, MessageReceiver*> windows;
  return windows;
}

}  // namespace

bool MessageReceiver::event(QEvent* event) {
  if (event->type() != kPostedMessageEvent) return QObject::event(event);
  control_->Dispatch(static_cast<PostedMessageEvent*>(event)->message);
  return true;
}

void RegisterWindow(HWND window, MessageReceiver* receiver) {
  std::lock_guard guard(RegistryLock());
  Windows()[window] = receiver;
}

void UnregisterWindow(HWND window) {
  std::lock_guard guard(RegistryLock());
  Windows().erase(window);
}

TWinControl* FindWindowControl(HWND window) {
  std::lock_guard guard(RegistryLock());
  const auto it = Windows().find(window);
  return it == Windows().end() ? nullptr : it->second->Control();
}

BOOL PostMessage(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
  std::lock_guard guard(RegistryLock());
  const auto it = Windows().find(window);
  if (it == Windows().end()) return 0;
  // The lock is still held here, so UnregisterWindow cannot drop the entry between the lookup and
  // the post. Qt takes ownership of the event.
  QCoreApplication::postEvent(it->second, new PostedMessageEvent(TMessage{msg, wParam, lParam, 0}));
  return 1;
}
