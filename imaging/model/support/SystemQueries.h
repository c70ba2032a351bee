#pragma once
// What the library asks of the system: its version and the processor's MMX support.

#include "platform/rtl/settings/VersionInfo.h"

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

