#pragma once
// The platform layer's state folder and the Windows directory inside it.
//
//   PLATFORM_STATE_DIR  the state folder; unset: $XDG_STATE_HOME/tolvane, or
//                       ~/.local/state/tolvane when XDG_STATE_HOME is unset
//
// The state folder holds the service database (services.ini) and the Windows directory
// (windows/), whose SYSTEM32/DRIVERS folder holds the images of the layer's drivers.

#include <string>

#include "platform/rtl/core/WinTypes.h"

std::string PlatformStateFolder();

// Copies the Windows directory (a native path, no trailing '/') and its terminating zero
// into buffer and returns its length; when size is too small, copies nothing and returns
// the size needed, terminating zero included.
UINT GetWindowsDirectoryA(char* buffer, UINT size);
