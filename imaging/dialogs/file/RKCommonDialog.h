#pragma once
// The common base of the library's file dialogs: it runs a system file dialog modally and
// takes over the dialog window while it is open, so that the object's own message
// handlers, events and controls work inside it. The descendants build the dialog data and
// the areas they add to the dialog.

#include <cstdint>

#include "imaging/model/support/MsgWords.h"
#include "platform/rtl/objects/Classes.h"
#include "platform/ui/dialogs/FileDialogs.h"

class TRKCommonDialog : public TComponent {
 public:
  explicit TRKCommonDialog(TComponent* Owner);
  ~TRKCommonDialog() override;

  TMsgLanguage MsgLanguage = msSystem;
  // Kept for stored forms; it changes nothing.
  bool Ctl3D = true;
  // The help topic opened when the dialog's Help button is pressed; 0: none.
  std::int32_t HelpContext = 0;
  // The hooked dialog window while it exists, else null.
  HWND Handle() const { return handle_; }
  // The name of the areas' template the descendants hand to the system dialog.
  const char* Template = nullptr;
  TNotifyEvent OnClose;
  TNotifyEvent OnShow;
  bool ShowPlacesBar = true;
  // Show the information area below the file list.
  bool ExtendedDialog = true;

  // One message of the dialog window: to the handler of its number, else DefaultHandler.
  virtual void WndProc(TMessage& Message);
  // The application's messages while the dialog runs; true when consumed (a help request
  // with a help context).
  virtual bool MessageHook(TMessage& Message);
  using TDialogFunction = BOOL (*)(OPENFILENAMEA* DialogData);
  // Runs the dialog function modally with this dialog as the one being created.
  virtual BOOL TaskModalDialog(TDialogFunction DialogFunc, OPENFILENAMEA& DialogData);
  virtual bool Execute() = 0;

  // The window procedure bound to this object: WndProc, with any exception reported by the
  // application and kept from the dialog.
  void MainWndProc(TMessage& Message);
  // The window's procedure from before the object took it over, while the window exists.
  virtual void DefaultHandler(TMessage& Message);

  // The dialog window is taken over at its initialisation: by old-style dialogs after
  // centring it, by Explorer-style ones at once (they centre it when initialisation is done).
  static std::uintptr_t OldStyleDialogHook(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam);
  static std::uintptr_t ExplorerDialogHook(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam);

 protected:
  virtual void DoClose();
  virtual void DoShow();
  // Asked for help by the dialog window.
  void DoHelp();

 private:
  void WMInitDialog(TMessage& Message);
  void WMDestroy(TMessage& Message);
  void WMNCDestroy(TMessage& Message);
  static void Subclass(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam);

  TFileDialogWindow::TWindowProc defWndProc_;
  TFileDialogWindow::TWindowProc windowProcInstance_;
  HWND handle_ = nullptr;
};

// The message the dialog sends its owner when its Help button is pressed.
constexpr UINT DialogHelpMessage = WM_APP + 0x3D01;
