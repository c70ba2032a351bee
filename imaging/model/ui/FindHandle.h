#pragma once
// The window that owns a component.

#include "platform/rtl/objects/Classes.h"
#include "platform/ui/app/Messages.h"

// The handle of the first windowed control on the Owner chain from Component on (Component
// itself included); nullptr when there is none. A windowed control has its handle from its
// construction on, so a found control always has one.
HWND RKFindHandle(const TComponent* Component);
