#pragma once
// Live windows and the objects that receive their posted messages. A window handle is a
// value of the windows' own handle table, never the control's address, so the handle of a
// destroyed window stays refused even when a new control takes the old one's memory.
// Posting looks a window up under the same lock that its destruction takes, so a message
// posted by another thread while the window goes away is dropped instead of reaching freed
// memory.

#include <QEvent>
#include <QObject>

#include "platform/ui/app/Messages.h"

class TWinControl;

class MessageReceiver : public QObject {
 public:
  explicit MessageReceiver(TWinControl* control) : control_(control) {}
  bool event(QEvent* event) override;
  TWinControl* Control() const { return control_; }

 private:
  TWinControl* control_;
};

// The new window's handle; null when the table has no handle left.
HWND RegisterWindow(MessageReceiver* receiver);
void UnregisterWindow(HWND window);
// The control behind a handle, or null when the window no longer exists. Interface thread only.
TWinControl* FindWindowControl(HWND window);
