#pragma once
// Dialogs that open in the middle of the screen, whatever their size.

#include "platform/ui/app/Forms.h"
#include "platform/ui/desktop/WinUser.h"

inline void CentreOnScreen(TForm& Form) {
  Form.SetBounds((GetSystemMetrics(SM_CXSCREEN) - Form.Width()) / 2, (GetSystemMetrics(SM_CYSCREEN) - Form.Height()) / 2,
                 Form.Width(), Form.Height());
}
