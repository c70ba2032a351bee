/*
 * Puts an object's own procedure in place of a system file dialog's while the dialog is open.
 * TaskModalDialog records the object in DialogBeingCreated, and the hook that receives
 * WM_INITDIALOG passes the window to Subclass, which swaps the procedures. From then on messages
 * run from MainWndProc through WndProc to a handler, and DefaultHandler forwards to the procedure
 * that was there before. WM_NCDESTROY ends the tie by clearing handle_.
 */
#include "imaging/dialogs/file/RKCommonDialog.h"

#include "imaging/model/ui/WindowCentring.h"
#include "platform/ui/app/Forms.h"
#include "platform/ui/app/HandlerGuard.h"

namespace {

// Dialogs are modal and created one at a time.
TRKCommonDialog* DialogBeingCreated = nullptr;

}  // namespace

TRKCommonDialog::TRKCommonDialog(TComponent* Owner)
    : TComponent(Owner), windowProcInstance_([this](TMessage& Message) { MainWndProc(Message); }) {}

TRKCommonDialog::~TRKCommonDialog() {
  if (DialogBeingCreated == this) DialogBeingCreated = nullptr;
}

BOOL TRKCommonDialog::TaskModalDialog(TDialogFunction DialogFunc, OPENFILENAMEA& DialogData) {
  struct CreationScope {
    ~CreationScope() { DialogBeingCreated = nullptr; }
  } scope;
  // The dialog runs application-modal: the other windows take no input until it returns,
  // and get it back also when the dialog function raises.
  DialogBeingCreated = this;
  return DialogFunc(&DialogData);
}

void TRKCommonDialog::Subclass(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam) {
  TRKCommonDialog* dialog = DialogBeingCreated;
  TFileDialogWindow* window = TFileDialogWindow::Find(Wnd);
  if (!dialog || !window) return;
  dialog->handle_ = Wnd;
  // The old procedure is saved before it is replaced; in the other order DefaultHandler would call
  // back into this object without end.
  dialog->defWndProc_ = window->WindowProc;
  window->WindowProc = dialog->windowProcInstance_;
  // Cleared before the message is sent on, so that a dialog opened from OnShow is not taken for
  // this one. Perform then brings WM_INITDIALOG to the new procedure, which was not yet in place
  // when the message arrived.
  DialogBeingCreated = nullptr;
  window->Perform(Msg, WParam, LParam);
}

std::uintptr_t TRKCommonDialog::OldStyleDialogHook(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam) {
  if (Msg == WM_INITDIALOG && DialogBeingCreated) {
    RKCenterWindow(Wnd);
    Subclass(Wnd, Msg, WParam, LParam);
  }
  return 0;
}

std::uintptr_t TRKCommonDialog::ExplorerDialogHook(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam) {
  if (Msg == WM_INITDIALOG && DialogBeingCreated) {
    Subclass(Wnd, Msg, WParam, LParam);
  } else if (Msg == WM_NOTIFY && reinterpret_cast<const OFNOTIFYA*>(LParam)->hdr.code == CDN_INITDONE) {
    RKCenterWindow(Wnd);
  }
  return 0;
}

void TRKCommonDialog::MainWndProc(TMessage& Message) {
  RunHandler([&] { WndProc(Message); });
}

void TRKCommonDialog::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_INITDIALOG: WMInitDialog(Message); break;
    case WM_DESTROY: WMDestroy(Message); break;
    case WM_NCDESTROY: WMNCDestroy(Message); break;
    case WM_NOTIFY:
      if (reinterpret_cast<const OFNOTIFYA*>(Message.LParam)->hdr.code == CDN_HELP) DoHelp();
      DefaultHandler(Message);
      break;
    default: DefaultHandler(Message); break;
  }
}

void TRKCommonDialog::DefaultHandler(TMessage& Message) {
  if (handle_ && defWndProc_) defWndProc_(Message);
}

bool TRKCommonDialog::MessageHook(TMessage& Message) {
  if (Message.Msg != DialogHelpMessage || HelpContext == 0 || !Application) return false;
  Application->HelpContext(HelpContext);
  return true;
}

void TRKCommonDialog::DoHelp() {
  TMessage help{DialogHelpMessage, 0, 0, 0};
  MessageHook(help);
}

void TRKCommonDialog::WMInitDialog(TMessage& Message) {
  DoShow();
  Message.Result = 0;
}

void TRKCommonDialog::WMDestroy(TMessage& Message) {
  // OnClose comes after the default handling, while Handle() still gives the window; it turns null
  // only at WM_NCDESTROY.
  DefaultHandler(Message);
  DoClose();
}

void TRKCommonDialog::WMNCDestroy(TMessage& Message) {
  // DefaultHandler forwards nothing once handle_ is null, so the message has to go out before the
  // handle is cleared.
  DefaultHandler(Message);
  handle_ = nullptr;
}

void TRKCommonDialog::DoClose() {
  if (OnClose) OnClose(this);
}

void TRKCommonDialog::DoShow() {
  if (OnShow) OnShow(this);
}
