#pragma once
// What the library asks of the system: its version, the processor's MMX support, and the
// window that owns a component.

#include "platform/rtl/Classes.h"
#include "platform/rtl/VersionInfo.h"
#include "platform/ui/Messages.h"

// Each reads the system's version record and is false when it cannot be read; the overloads
// judge a given record.
bool RKIs_Win2000_ME_XP();
bool RKIs_Win2000_ME_XP(const OSVERSIONINFOA& Version);
bool RKIs_XP();
bool RKIs_XP(const OSVERSIONINFOA& Version);
bool RKIs_98();
bool RKIs_98(const OSVERSIONINFOA& Version);

// False on processors other than x86.
bool RKMMXSupported();

// The handle of the first windowed control on the Owner chain from Component on (Component
// itself included); nullptr when there is none. A windowed control has its handle from its
// construction on, so a found control always has one.
HWND RKFindHandle(const TComponent* Component);
