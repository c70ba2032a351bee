#include <QCoreApplication>

#include <mutex>

#include "platform/rtl/core/HandleTable.h"
#include "platform/rtl/core/WinError.h"
#include "platform/ui/app/WindowRegistry.h"
#include "platform/ui/controls/Controls.h"

namespace {

const QEvent::Type kPostedMessageEvent = static_cast<QEvent::Type>(QEvent::registerEventType());

class PostedMessageEvent : public QEvent {
 public:
  explicit PostedMessageEvent(const TMessage& message) : QEvent(kPostedMessageEvent), message(message) {}
  TMessage message;
};

class Window : public handles::HandleObject {
 public:
  explicit Window(MessageReceiver* receiver) : receiver(receiver) {}
  MessageReceiver* const receiver;
};

handles::HandleTable& Windows() {
  // Outlives the windows that the end of the process destroys.
  static auto* table = new handles::HandleTable(handles::kWindows);
  return *table;
}

// Qt's event queue hands events from thread to thread with futexes that the thread checker
// cannot see. A posted message is queued under this lock, and a receiver passes through it
// before it reads an event, so that the hand-over is visible to the checker too. Filters
// that Qt consults before the receiver, the application's above all, must leave the events
// of message receivers unread.
std::mutex& PostingLock() {
  static auto* lock = new std::mutex;
  return *lock;
}

}  // namespace

bool MessageReceiver::event(QEvent* event) {
  { const std::lock_guard<std::mutex> handedOver(PostingLock()); }
  if (event->type() != kPostedMessageEvent) return QObject::event(event);
  control_->Dispatch(static_cast<PostedMessageEvent*>(event)->message);
  return true;
}

HWND RegisterWindow(MessageReceiver* receiver) {
  return static_cast<HWND>(Windows().Add(std::make_shared<Window>(receiver)));
}

void UnregisterWindow(HWND window) { Windows().Remove<Window>(window); }

TWinControl* FindWindowControl(HWND window) {
  const auto found = Windows().Get<Window>(window);
  return found ? found->receiver->Control() : nullptr;
}

BOOL PostMessage(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
  // Under the table's lock: the window's destruction cannot come between finding its
  // receiver and queuing the message, and destroying the receiver drops what is queued.
  const bool posted = Windows().CallLocked<Window>(window, [&](const Window& found) {
    const std::lock_guard<std::mutex> handingOver(PostingLock());
    QCoreApplication::postEvent(found.receiver, new PostedMessageEvent(TMessage{msg, wParam, lParam, 0}));
  });
  if (!posted) SetLastError(ERROR_INVALID_WINDOW_HANDLE);
  return posted ? 1 : 0;
}
