#pragma once
// Centring of the library's dialog windows, which an embedding program may take over.

#include "platform/ui/app/Messages.h"

using TRKDialogCenterProc = void (*)(HWND window);

// When assigned, every dialog is centred by this procedure instead of by RKCenterWindow's
// own rule. Unassigned at start.
extern TRKDialogCenterProc RKDefDialogCenter;

// Centres a window horizontally and puts it at one third of the free height of the screen,
// without changing its size, its z-order or the active window.
void RKCenterWindow(HWND window);
